// The timeline panel's three button rows, and what each button does.

#include <chrono>
#include <cmath>

#include "actor/rig/ik/ik_component.h"
#include "animation/commands/animation_com.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/io/preferences.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/time_line_curve_calls.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/kuvo_icon_utils.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

using KeyOp = pb::AnimationKeyOperation;

AnimModel& Model() { return AnimModel::Instance(); }

// Fills the fields that the buttons share. With no `parameter` the name doubles as the event's
// parameter, so a handler gets the caption itself; a button whose face is an icon or a value
// passes its own, as play does with an empty name and "暂停/播放".
ButtonParams Record(std::string name, ButtonType type, ButtonState state, std::string_view event,
                    std::string parameter = {}) {
    ButtonParams button;
    // Reads `name` before the next statement moves it away; the other way round the handlers could
    // get an emptied string.
    button.eventParms = parameter.empty() ? name : parameter;
    button.name = std::move(name);
    button.type = type;
    button.beginState = state;
    button.newEvent = std::string(event);
    return button;
}

ButtonParams Plain(std::string name, std::string_view event = TimeLine::evtKey.text) {
    return Record(std::move(name), ButtonType::SingleButton, ButtonState::Enable, event);
}

// `on` sets the starting state alone; later changes reach the handlers as `isOn`.
ButtonParams Toggle(std::string name, bool on, std::string_view event = TimeLine::evtKey.text,
                    std::string parameter = {}) {
    ButtonParams button = Record(std::move(name), ButtonType::SingleToggle,
                                 on ? ButtonState::Selected : ButtonState::UnSelected, event, std::move(parameter));
    button.buttonViews = &ButtonDefines::mainUIToggleColor;
    return button;
}

// One key tool. The label is at once the caption and what the handlers search by, so it must match
// the button's text exactly.
struct KeyTool {
    std::string_view label;
    KeyOp::Opertype type;
    int tangent;  ///< As `AnimTangentMode`; 0 for the tools that are no tangent mode.
};

// The tangent entries become buttons in this order. The first five have tangent 0 and are placed
// by name in `RefreshButtons`: "添加Key" in the main row, the other four at the head of the tool
// row.
constexpr KeyTool kKeyTools[] = {
    {"添加Key", KeyOp::Add, 0},   {"复制帧", KeyOp::Copy, 0}, {"剪切帧", KeyOp::Cut, 0},  {"粘贴帧", KeyOp::Paste, 0},
    {"删除帧", KeyOp::Delete, 0}, {"自动", KeyOp::AUTO, 1},   {"样条", KeyOp::SPLINE, 2}, {"钳制", KeyOp::CLAMPED, 3},
    {"线性", KeyOp::LINEAR, 4},   {"平坦", KeyOp::FLAT, 5},   {"阶跃", KeyOp::STEP, 6},   {"高原", KeyOp::PLATEAU, 7},
};

// The result points into the constant table, so it may be kept. Null means the label is no key
// tool, which `OnBtnClick` uses as its test.
const KeyTool* FindKeyTool(std::string_view label) {
    for (const KeyTool& tool : kKeyTools) {
        if (tool.label == label) return &tool;
    }
    return nullptr;
}

/// The key operation of a key tool's label; any other text gives `AUTO`.
KeyOp::Opertype StrToOperType(std::string_view label) {
    const KeyTool* tool = FindKeyTool(label);
    return tool ? tool->type : KeyOp::AUTO;
}

/// The selection's targets; an eye bone brings the other eye, so that key tools always act on both.
std::vector<Shared<ObjTranInfo>> Targets() {
    // With no selection service the list is empty and the key tools do nothing. Entries are
    // filtered for a transform only, so callers test `archiveBase` themselves before using it.
    std::vector<Shared<ObjTranInfo>> targets;
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return targets;
    for (const Shared<ObjTranInfo>& entry : ObjSelectCom::Entries(selection->selectTranList)) {
        if (!entry || !entry->transform) continue;
        targets.push_back(entry);
        // The eye rule needs a bone entry with an archive, as the rig is looked up below the
        // archive's object. Where a check from here on fails, the entry stays in the list without
        // a partner.
        if (entry->objType != ObjType::FK || !entry->archiveBase) continue;
        const Ref<IKComponent> ik = entry->archiveBase->GetObject().GetComponentInChildren<IKComponent>();
        if (!ik) continue;
        const BonePath bone = ik->GetBindingNode(entry->transform);
        if (bone != BonePath::LeftEye && bone != BonePath::RightEye) continue;
        const Ref<Transform> other =
            ik->GetBindingNode(bone == BonePath::LeftEye ? BonePath::RightEye : BonePath::LeftEye);
        if (other) targets.push_back(MakeShared<ObjTranInfo>(*other, ObjType::FK));
    }
    return targets;
}

/// The stop picture while playing, else the play picture.
std::string PlayIconBytes() {
    const Bytes& icon = TimeLineCom::isPlaying() ? KuvoIconUtils::StopIcon() : KuvoIconUtils::PlayIcon();
    return std::string(icon.begin(), icon.end());
}

}  // namespace

// ---- The rows

void TimeLine::RefreshButtons() {
    // Rebuilds both rows from scratch out of the present state. The extra row is dealt with last:
    // open with the clip tools while a clip is edited, otherwise closed, so whatever it held
    // before is put away.
    if (!group1 || !group3) return;
    std::vector<ButtonParams> main;
    main.push_back(Plain("最前一帧"));
    main.push_back(Plain("后退一帧"));
    // The face has no text, so the parameter tells the handler which button it is, and the same
    // text as `refreshID` lets `UpdatePlayUI` change the icon without rebuilding the row.
    ButtonParams play = Record("", ButtonType::SingleButton, ButtonState::UnSelected, evtKey.text, "暂停/播放");
    play.refreshID = "暂停/播放";
    play.imageBytes = PlayIconBytes();
    // Records the icon just made; `UpdatePlayUI` then leaves it alone until playback really starts
    // or stops.
    playShown_ = TimeLineCom::isPlaying();
    play.imageAutoSize = true;
    main.push_back(play);
    main.push_back(Plain("前进一帧"));
    main.push_back(Plain("最后一帧"));
    main.push_back(Record("K帧工具", ButtonType::ExtendToggle, ButtonState::UnSelected, evtKey.text));
    // One slot, two uses. The clip tools begin as selected because the end of this method opens
    // their row; the preferences begin unselected to match a closed one.
    if (isEditingAnimationClip()) {
        main.push_back(Record("编辑工具", ButtonType::ExtendToggle, ButtonState::Selected, evtKey.text));
    } else {
        main.push_back(Record("偏好设置", ButtonType::ExtendToggle, ButtonState::UnSelected, evtKey.text));
    }
    main.push_back(Record("播放帧率", ButtonType::ExtendToggle, ButtonState::UnSelected, evtKey.text));
    main.push_back(Plain("面板样式"));
    main.push_back(Plain("上一Key"));
    main.push_back(Plain("添加Key"));
    main.push_back(Plain("下一Key"));
    // The text packs the value and its two limits: frame 12 in a range of 0 to 120 gives
    // "12/0/120". A changed range therefore makes the text stale even if the frame stays, and
    // `SetRange` renews it.
    ButtonParams frame = Record(fmt::format("{}/{}/{}", curFrame(), beginFrame(), endFrame()), ButtonType::ValueButton,
                                ButtonState::Input, valueKey.text, "跳帧");
    frame.refreshID = "跳帧";
    main.push_back(frame);
    main.push_back(Plain("关闭"));
    if (!KuvoUtils::IsPad()) main.push_back(Record("", ButtonType::EmptyButton, ButtonState::Disable, ""));
    group1->RefeshButtons(main);

    std::vector<ButtonParams> tools;
    for (const char* label : {"剪切帧", "复制帧", "粘贴帧", "删除帧"}) tools.push_back(Plain(label));
    tools.push_back(Toggle("多选", false));
    // Lists the tangent modes only. While `oldTangentMode` is still 0 no button starts selected,
    // as entries with tangent 0 are skipped.
    for (const KeyTool& tool : kKeyTools) {
        if (tool.tangent == 0) continue;
        ButtonParams mode =
            Record(std::string(tool.label), ButtonType::GroupToggle2,
                   tool.tangent == oldTangentMode ? ButtonState::Selected : ButtonState::UnSelected, evtKey.text);
        mode.buttonViews = &ButtonDefines::mainUIToggleColor;
        tools.push_back(mode);
    }
    group3->RefeshButtons(tools);

    if (isEditingAnimationClip()) {
        ShowExtraRow("编辑工具");
    } else if (extraGroup) {
        ShowExtraGroup(false);
    }
}

// Fills the extra row with the widgets that belong to `label`. A label without a row returns
// before anything is shown, so the row stays as it was.
void TimeLine::ShowExtraRow(const std::string& label) {
    if (!extraGroup) return;
    std::vector<Ref<BaseButtonCombine>> widgets;
    const auto run = [&widgets](const std::vector<ButtonParams>& records) {
        widgets.push_back(ManyButton::Create(records, 1, {}, {}, true));
    };
    if (label == "K帧工具") {
        run(std::vector<ButtonParams>{Plain("修正帧")});
    } else if (label == "多选") {
        std::vector<ButtonParams> modes;
        const char* names[] = {"无", "位移", "缩放"};
        // The index is the mode number itself, 0 none, 1 move, 2 scale, and must agree with what
        // `OnBtnClick2` hands to `SwitchMultiSelectMode` for the same names.
        for (int i = 0; i < 3; ++i) {
            modes.push_back(Record(
                names[i], ButtonType::GroupToggle,
                i == controller->multiSelectActMode ? ButtonState::Selected : ButtonState::UnSelected, evtKey2.text));
        }
        widgets.push_back(GroupButton::Create("操作模式", modes));
    } else if (label == "播放帧率") {
        std::vector<ButtonParams> rates;
        // The parameter gets a prefix, as in "播放帧率_30", since a bare "30" would not tell
        // `OnBtnClick2` what it is; that handler splits at the underscore.
        for (const int rate : {24, 30, 60}) {
            rates.push_back(
                Record(std::to_string(rate), ButtonType::GroupToggle,
                       rate == TimeLineController::frameRate() ? ButtonState::Selected : ButtonState::UnSelected,
                       evtKey2.text, fmt::format("播放帧率_{}", rate)));
        }
        widgets.push_back(GroupButton::Create("播放帧率", rates));
        run(std::vector<ButtonParams>{Toggle("所有帧", TimeLineController::isRealTime(), evtKey2.text)});
    } else if (label == "偏好设置") {
        // Read from the model each time the row opens. Each title is also the event's parameter,
        // so it must equal the text that `OnValueChanged` compares.
        const std::pair<const char*, int> values[] = {{"动画开始", Model().animBeginFrame},
                                                      {"动画结束", Model().animEndFrame},
                                                      {"播放开始", Model().animPlayFrame},
                                                      {"播放结束", Model().animStopFrame}};
        for (const auto& [title, value] : values) {
            // Uses the same three-part text as the frame field, with fixed limits: a value of 24
            // gives "24/0/100000". That one end may not pass the other is checked later, in the
            // handler.
            const ButtonParams field = Record(fmt::format("{}/0/100000", value), ButtonType::ValueButton,
                                              ButtonState::Input, valueKey.text, title);
            widgets.push_back(GroupButton::Create(title, std::vector<ButtonParams>{field}));
        }
        ButtonParams capture = Plain("拍屏");
        run(std::vector<ButtonParams>{Toggle("自动K帧", Model().isAuto), Toggle("智能播放", controller->isSmartPlay),
                                      capture, Toggle("显示全身", CurveCalls::ShowsFullBody(curve))});
    } else if (label == "编辑工具") {
        run(std::vector<ButtonParams>{Plain("复原", evtKey3.text), Plain("保存", evtKey3.text),
                                      Plain("退出", evtKey3.text)});
    } else {
        return;
    }
    // A row is made on its first showing, so it shows before it is filled.
    ShowExtraGroup(true);
    extraGroup->RefeshButtons(widgets);
}

void TimeLine::UpdatePlayUI() {
    if (!IsShowing() || !group1) return;
    // An empty `playShown_` equals neither true nor false, so the first call without a recorded
    // icon goes on to set one.
    if (playShown_ == TimeLineCom::isPlaying()) return;
    playShown_ = TimeLineCom::isPlaying();
    ButtonParams icon;
    icon.imageBytes = PlayIconBytes();
    group1->RefeshButtonByID("暂停/播放", icon);
}

// ---- Handlers

void TimeLine::OnBtnClick(bool isOn, const std::any& parameter) {
    // Dispatches on the caption, so renaming a button means changing it here as well as where the
    // row is built. Most branches fall through to the delayed refresh at the end; closing, a key
    // tool switched off and an unknown label return before it.
    const std::string label = StringParameter(parameter);
    Log("TimeLine ButtonClick:{}", label);
    if (label == "最前一帧") {
        UpdateFrame(beginFrame());
    } else if (label == "最后一帧") {
        UpdateFrame(endFrame());
    } else if (label == "后退一帧") {
        controller->LastFrame();
    } else if (label == "前进一帧") {
        controller->NextFrame();
    } else if (label == "上一Key") {
        controller->LastKey();
    } else if (label == "下一Key") {
        controller->NextKey();
    } else if (label == "暂停/播放") {
        // The icon is taken from the state after the call, not from what was asked for:
        // `PlayOnTimelineUI` turns down a start during a bake or a recording, and the play icon
        // then stays.
        const bool was = TimeLineCom::isPlaying();
        controller->PlayOnTimelineUI(!was);
        UpdatePlayUI();
    } else if (label == "面板样式") {
        NextMode();
    } else if (label == "K帧工具" || label == "偏好设置" || label == "播放帧率" || label == "编辑工具") {
        if (isOn) {
            ShowExtraRow(label);
        } else if (extraGroup) {
            ShowExtraGroup(false);
        }
    } else if (label == "多选") {
        // The mode changes before the row opens or closes, and the arrows appear or vanish with
        // it. Closing the row from another button does not end multi-select.
        controller->SwitchSelectMode(isOn);
        if (isOn) {
            ShowExtraRow(label);
        } else if (extraGroup) {
            ShowExtraGroup(false);
        }
    } else if (label == "修正帧") {
        // The fix rewrites base-layer keys of the selection: one undo step puts them all back, and a frame that needed
        // no fix takes none.
        std::vector<std::pair<int, int>> layers;
        for (const Shared<ObjTranInfo>& target : Targets()) {
            if (target->archiveBase) layers.emplace_back(target->archiveBase->index, 0);
        }
        AnimationCom::Get()->AddUnDoOf(layers, AnimTools::FixCurrentFrame);
    } else if (label == "智能播放") {
        controller->isSmartPlay = isOn;
    } else if (label == "自动K帧") {
        Model().isAuto = isOn;
        // The switch holds for every animation that hears the key events, not only the selection's: an object chosen
        // later, while the panel is closed, is not bound again and would keep the state it had.
        for (const Ref<AnimCom>& animation : SceneObject::FindAll<AnimCom>(Inactive::Include)) {
            if (animation->isListen) animation->SetAutoRecord(isOn);
        }
        AnimationCom::Get()->CheckAnimation(true);
    } else if (label == "显示全身") {
        CurveCalls::SetShowFullBody(curve, isOn);
        Preferences::SetInt(CurveCalls::kFullBodyPreference, isOn ? 1 : 0);
    } else if (label == "拍屏") {
        ToggleRecording();
    } else if (label == "关闭") {
        Hide();
        return;
    } else if (FindKeyTool(label)) {
        // Tangent buttons are toggles, and being switched off is not a command. Without this check
        // leaving a mode could apply it once more over the whole range.
        if (!isOn) return;
        KeyOperation(label);
    } else {
        return;
    }
    // A new request under the same key replaces one still waiting, so a burst of clicks ends in a
    // single refresh of the overview and the channel box.
    GlobalTimeCom::RunOnce(std::string("CHANNEL_BOX_UPDATE_SELECT000"), 50, [] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
    });
}

namespace {

/// What the clipboard of the key tools holds: the length of the range last copied or cut, so that a paste at the
/// playhead fills as many frames again.
struct KeyClipboard {
    int length = 0;
};

// Returns a reference, so the copy and cut branch writes through it and the paste branch reads the
// same value, one per engine.
int& CopiedLength() { return EngineLocal<KeyClipboard>().length; }

}  // namespace

void TimeLine::KeyOperation(const std::string& label) {
    // Takes one of two routes: to the keys selected in the curve editor if there are some, else to
    // a frame range of each selected object on each layer being edited. The views follow later, in
    // the delayed step at the end.
    const KeyOp::Opertype type = StrToOperType(label);
    const KeyTool* tool = FindKeyTool(label);
    const bool isTangent = tool && tool->tangent != 0;
    if (CurveCalls::HasSelect(curve)) {
        CurveCalls::SendSelectedKeyInfo(curve, type);
    } else {
        auto [first, last] = controller->GetSelectedFrame();
        // The length is the distance between the ends: copying 10 to 20 stores 10, and a paste at
        // 30 then fills 30 to 40. Copying a single frame stores 0, and its paste stays on one
        // frame.
        if (type == KeyOp::Copy || type == KeyOp::Cut) CopiedLength() = last - first;
        // A paste at one frame takes the copied range's length: pasting onto a single frame would squeeze every
        // copied key into it.
        if (type == KeyOp::Paste && first == last) last = first + CopiedLength();
        AnimationCom& animation = *AnimationCom::Get();
        for (const Shared<ObjTranInfo>& target : Targets()) {
            if (!target->transform || !target->archiveBase) continue;
            // Loops over a copy of the layer list, so the loop holds even if handling a request
            // changes `editingLayers`.
            for (const int layer : std::vector<int>(animation.editingLayers)) {
                KeyOp request;
                request.set_index(target->archiveBase->index);
                request.set_layerindex(layer);
                request.set_path(AnimTools::GetRelativePath(*target->transform, target->archiveBase->GetTransform()));
                request.set_type(type);
                // A tangent mode goes to the whole animation, the other tools to the chosen
                // frames. With the playhead at 12 in a range of 0 to 120, "线性" sends 0 to 120 and
                // "删除帧" sends 12 to 12.
                const bool wholeRange = isTangent;
                request.set_beginframe(wholeRange ? beginFrame() : first);
                request.set_endframe(wholeRange ? endFrame() : last);
                request.set_neettosaveundo(type != KeyOp::Copy && type != KeyOp::Cut);
                NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationKeyOperation, request));
            }
        }
    }
    const Ref<TimeLine> self = this;
    const std::string tool_label = label;
    // Runs after the requests have gone out. The panel can be gone by then, hence the test of
    // `self`. The controller's range move uses the same key, so the two share one pending refresh.
    GlobalTimeCom::RunOnce(std::string("TIMELINE_REFRESH"), 100, [self, tool_label] {
        if (!self) return;
        const KeyTool& done = *FindKeyTool(tool_label);
        // These three change which frames hold keys, so the marks are read anew. A cut merely dims
        // the marks in its range, further down, and a copy changes nothing on screen.
        if (done.type == KeyOp::Paste || done.type == KeyOp::Add || done.type == KeyOp::Delete) {
            self->RefreshElements(true);
        }
        if (done.tangent != 0) {
            self->oldTangentMode = done.tangent;
            if (self->CurveShows()) CurveCalls::RefreshData(self->curve);
        }
        if (done.type == KeyOp::Delete) EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
        if (done.type == KeyOp::Cut) self->controller->UpdateCutFrame();
    });
}

void TimeLine::ToggleRecording() {
    // A running player would tick between the filmed frames; the recorder poses each frame itself.
    AnimationCom& animation = *AnimationCom::Get();
    // Applies only when the toggle is about to start a recording; ending one leaves playback as it
    // is.
    if (!animation.isRecording && Model().isPlaying) controller->PlayOnTimelineUI(false);
    animation.ToggleTimeLineRecording();
}

void TimeLine::OnBtnClick2(bool isOn, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    // For the modes and rates only the choice switched on counts. "所有帧" stands alone, so switching
    // it off carries meaning too.
    if (!isOn && label != "所有帧") return;
    const size_t split = label.find('_');
    if (split != std::string::npos) {
        if (label.substr(0, split) != "播放帧率") return;
        const std::string rate = label.substr(split + 1);
        // Any text other than "60" or "30" ends up as 24.
        TimeLineController::frameRate() = rate == "60" ? 60 : rate == "30" ? 30 : 24;
        return;
    }
    if (label == "无") controller->SwitchMultiSelectMode(0);
    if (label == "位移") controller->SwitchMultiSelectMode(1);
    if (label == "缩放") controller->SwitchMultiSelectMode(2);
    if (label == "所有帧") TimeLineController::isRealTime() = isOn;
}

void TimeLine::OnBtnClick3(bool /*isOn*/, const std::any& parameter) {
    // Sends the clip command at once and leaves the panel's own reaction to a delayed step. Saving
    // needs none, since the keys shown are already the ones saved.
    const std::string label = StringParameter(parameter);
    pb::TimelineClipOperation request;
    if (label == "保存") {
        request.set_opertype(pb::TimelineClipOperation::Save);
    } else if (label == "复原") {
        request.set_opertype(pb::TimelineClipOperation::Revert);
    } else if (label == "退出") {
        request.set_opertype(pb::TimelineClipOperation::EndEdit);
    } else {
        return;
    }
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::TimelineClipOperation, request));
    const Ref<TimeLine> self = this;
    if (label == "退出") {
        // A key of its own: a key tool pressed just after cannot replace the return to the tracks.
        GlobalTimeCom::RunOnce(std::string("TIMELINE_EDIT_END"), 50, [self] {
            if (self) self->EditClip(false);
        });
    } else if (label == "复原") {
        // The reverted keys replace the shown ones, whose nodes are gone.
        GlobalTimeCom::RunOnce(std::string("TIMELINE_REVERT"), 50, [self] {
            if (!self) return;
            self->RefreshElements(true);
            self->UpdateFrame(curFrame());
        });
    }
}

void TimeLine::SetRange(const std::string& label, int value) {
    // Any label but "动画开始" is taken as the end, so callers must pass one of the two. Equal ends
    // are accepted and give a range of one frame; a crossing value shows a tip and changes
    // nothing.
    AnimModel& model = Model();
    const int frame = curFrame();
    if (label == "动画开始") {
        if (value > model.animEndFrame) {
            EventManager::Post(UIEvent::SHOW_TIPS, std::string("动画开始不能晚于动画结束"));
            return;
        }
        model.animBeginFrame = value;
        controller->SetBeginFrame(value);
    } else {
        if (value < model.animBeginFrame) {
            EventManager::Post(UIEvent::SHOW_TIPS, std::string("动画结束不能早于动画开始"));
            return;
        }
        model.animEndFrame = value;
        controller->SetEndFrame(value);
    }
    if (CurveShows()) CurveCalls::RefreshRight(curve);
    if (TrackShows()) track->Resize();
    // A current frame left outside comes to the range's nearer end, and the scene is posed there, as a key set next
    // takes what it shows.
    const int inside = std::clamp(frame, model.animBeginFrame, model.animEndFrame);
    // With the frame at 100 and the end moved from 120 to 60, `inside` is 60 and the scene is
    // posed there. The checks above keep begin at or below end, which `std::clamp` requires.
    if (inside != frame) {
        UpdateFrame(inside);
    } else {
        ShowFrameField();
    }
}

void TimeLine::OnValueChanged(int value, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    AnimModel& model = Model();
    if (label == "动画开始" || label == "动画结束") {
        SetRange(label, value);
    } else if (label == "播放开始") {
        // The play range is checked against its own other end, and it changes no tick, so neither
        // the editors nor the current frame need to follow.
        if (value > model.animStopFrame) {
            EventManager::Post(UIEvent::SHOW_TIPS, std::string("播放开始不能晚于播放结束"));
            return;
        }
        model.animPlayFrame = value;
        controller->SetPlayFrame(value);
    } else if (label == "播放结束") {
        if (value < model.animPlayFrame) {
            EventManager::Post(UIEvent::SHOW_TIPS, std::string("播放结束不能早于播放开始"));
            return;
        }
        model.animStopFrame = value;
        controller->SetStopFrame(value);
    } else if (label == "跳帧") {
        // A bake or a recording poses the scene frame by frame, and a jump in between would
        // disturb it, so the typed value is dropped.
        if (TimelineBusy()) return;
        UpdateFrame(value);
        // A typed jump ends with the same two events as a scrub, so listeners treat both alike.
        // They come after `UpdateFrame`, when the new frame is in place.
        EventManager::Post(AnimEvent::END_DRAG);
        EventManager::Post(AnimEvent::GLOBAL_END_DRAG);
    }
}

}  // namespace KuvoLab
