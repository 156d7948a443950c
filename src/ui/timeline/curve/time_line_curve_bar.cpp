// The curve editor's tool bar: which channels show and take edits, the frame, the selected keys' value, the scales,
// framing, how keys drag and how handles turn.

#include <cmath>

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/scroll_view.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/curve_drawer.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

// The parameter, not the displayed name, is what the handlers compare against: the toggle named
// "全部显示/选择显示" is recognised in OnBtnClick as "选择显示". Changing a parameter here means changing the
// matching branch there too.
ButtonParams Record(std::string name, ButtonType type, ButtonState state, std::string parameter, std::string_view event,
                    const ButtonViews* views = nullptr, std::string refreshID = {}) {
    ButtonParams parms;
    parms.name = std::move(name);
    parms.type = type;
    parms.beginState = state;
    parms.eventParms = std::move(parameter);
    parms.newEvent = std::string(event);
    // Just the pointer is kept, so the views must outlive the record; RefreshBottom passes the
    // address of a ButtonDefines member or null.
    parms.buttonViews = views;
    parms.refreshID = std::move(refreshID);
    return parms;
}

ButtonState On(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }

std::string StepText(float value) {
    // Four fixed decimals guarantee a decimal point, so stripping zeros cannot eat into a whole
    // number: 20 becomes "20.0000", then "20.", then "20", while 0.5 becomes "0.5". A nonzero
    // value that rounds to nothing at four decimals, such as 0.00004, shows as "0".
    std::string text = fmt::format("{:.4f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

/// The zoom range of the panel, and how far a typed scale of the panel may go.
constexpr float kMinPanelScale = 0.5f, kMaxPanelScale = 2;

}  // namespace

// Builds both bars anew from the present fields instead of altering the buttons in place. A
// handler that changes something shown here without the button itself having been pressed has to
// call this again, as FrameKeys does after choosing a new ystep.
void TimeLineCurve::RefreshBottom() {
    // An empty reference when nothing is selected (currentSelect is -1) or the key has no row; the
    // shown and locked toggles then both start off.
    const Ref<TimeLineButton> selected = [&] {
        const auto found = leftButtonDic.find(currentSelect);
        return found == leftButtonDic.end() ? Ref<TimeLineButton>() : found->second;
    }();
    const bool shown = selected && selected->isShow, locked = selected && selected->isLock;
    const Ref<AnimationCom> service = World::Com<AnimationCom>();
    const AnimModel& model = AnimModel::Instance();
    const ButtonViews* toggles = &ButtonDefines::mainUIToggleColor;

    std::vector<Ref<BaseButtonCombine>> bar1, bar2;
    {
        const ButtonParams parms[] = {
            Record("全部显示/选择显示", ButtonType::SingleToggle, On(service && service->isAll), "选择显示", eventKey,
                   toggles),
            Record("隐藏通道/显示通道", ButtonType::SingleToggle, On(shown), "显示通道", eventKey, toggles),
            Record("解锁通道/锁定通道", ButtonType::SingleToggle, On(locked), "锁定通道", eventKey, toggles),
        };
        bar1.push_back(ManyButton::Create(parms, 3));
    }
    {
        // The text packs three numbers: current frame, first frame, last frame. At frame 12 of a
        // clip running 0 to 60 it reads "12/0/60".
        const ButtonParams parms[] = {
            Record(fmt::format("{}/{}/{}", model.TimeLine_Frame, model.animBeginFrame, model.animEndFrame),
                   ButtonType::ValueButton, ButtonState::Input, "时间", valueKey, nullptr, "时间")};
        bar1.push_back(GroupButton::Create("时间", parms));
    }
    {
        const ButtonParams parms[] = {
            Record(StepText(curValue), ButtonType::InputButton, ButtonState::Input, "数值", inputKey, nullptr, "数值")};
        // Held in a member as well as in the bar, and replaced on each rebuild, so a reference
        // taken earlier no longer names the group that is on screen.
        valueBtn = GroupButton::Create("数值", parms);
        bar1.push_back(valueBtn);
    }
    {
        const ButtonParams parms[] = {
            Record(StepText(ystep), ButtonType::InputButton, ButtonState::Input, "横轴数值", inputKey)};
        bar1.push_back(GroupButton::Create("横轴缩放", parms));
    }
    {
        // The range 1 to 100 matches the clamp that FrameKeys puts on the zoom it posts, so
        // framing does not ask for a scale this field cannot show.
        const ButtonParams parms[] = {Record(fmt::format("{}/1/100", TimeLine::scaleX()), ButtonType::ValueButton,
                                             ButtonState::Input, "竖轴缩放", valueKey, nullptr, "竖轴缩放")};
        scaleXBtn = GroupButton::Create("竖轴缩放", parms);
        bar1.push_back(scaleXBtn);
    }
    {
        const ButtonParams parms[] = {
            Record("框显全部", ButtonType::SingleButton, ButtonState::Enable, "框显全部", eventKey, toggles)};
        bar1.push_back(ManyButton::Create(parms, 3));
    }
    {
        // 单边操作 is the inverse of the controller's isAll: the toggle is lit when isAll is false,
        // and OnBtnClick negates again when it writes the flag back.
        const ButtonParams parms[] = {
            Record("多选通道", ButtonType::SingleToggle, On(isMultiSelect), "多选通道", eventKey, toggles),
            Record("单边操作", ButtonType::SingleToggle, On(controller && !controller->isAll), "单边操作", eventKey,
                   toggles),
        };
        bar2.push_back(ManyButton::Create(parms, 0));
    }
    {
        // All three states derive from moveDir, so at most one button is lit after a rebuild.
        const ButtonParams parms[] = {
            Record("双向", ButtonType::GroupToggle2, On(moveDir == 0), "双向", eventKey, toggles),
            Record("横向", ButtonType::GroupToggle2, On(moveDir == 1), "横向", eventKey, toggles),
            Record("纵向", ButtonType::GroupToggle2, On(moveDir == 2), "纵向", eventKey, toggles),
        };
        bar2.push_back(GroupButton::Create("元素拖动", parms));
    }
    {
        const ButtonParams parms[] = {Record("1", ButtonType::InputButton, ButtonState::Input, "UI缩放", inputKey)};
        bar2.push_back(GroupButton::Create("UI缩放", parms));
    }
    {
        const ButtonParams parms[] = {
            Record("第一帧", ButtonType::SingleButton, ButtonState::Enable, "第一帧", eventKey, toggles),
            Record("最后一帧", ButtonType::SingleButton, ButtonState::Enable, "最后一帧", eventKey, toggles),
        };
        bar2.push_back(ManyButton::Create(parms, 0));
    }
    // A tablet's wider plot takes both bars in one row, when they fit under it.
    const auto width = [](const std::vector<Ref<BaseButtonCombine>>& bar) {
        // Counts a gap after each group, the last one included, so the sum is one gap wider than
        // the groups and the spaces between them. The fit test below therefore errs towards two
        // rows.
        float total = 0;
        for (const Ref<BaseButtonCombine>& combine : bar) total += combine->GetWidth() + ButtonDefines::buttionSpace;
        return total;
    };
    const float room = bottomBtns->GetRect().Size().x;
    if (Kuvo3::KuvoUtils::IsPad() && width(bar1) + width(bar2) <= room) {
        // The second bar's groups move into the first, and the second is then refreshed with an
        // empty span so that it does not keep showing its former buttons.
        bar1.insert(bar1.end(), bar2.begin(), bar2.end());
        bottomBtns2->RefeshButtons(std::span<const Ref<BaseButtonCombine>>());
    } else {
        bottomBtns2->RefeshButtons(bar2);
    }
    bottomBtns->RefeshButtons(bar1);
    bottomBtns->DisableScroll();
}

// Dispatches on the parameter text given in Record. A label that matches no branch is ignored, and
// branches that need the animation service skip that step when there is none.
void TimeLineCurve::OnBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    const Ref<AnimationCom> service = World::Com<AnimationCom>();
    if (label == "选择显示") {
        if (service) service->isAll = isOn;
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    } else if (label == "显示通道") {
        if (currentSelect != -1) ShowOrHideElements(currentSelect, isOn);
    } else if (label == "锁定通道") {
        LockSelected(isOn);
    } else if (label == "框显全部") {
        FrameKeys();
    } else if (label == "多选通道") {
        // Both turning multi-selection on and turning it off start from an empty selection: the
        // list and the single selection are cleared, then each row is unselected and its keys
        // hidden, so no channel stays shown from the mode just left.
        isMultiSelect = isOn;
        multiSelects.clear();
        currentSelect = -1;
        for (const auto& [key, row] : leftButtonDic) {
            if (!row) continue;
            row->OnUnSelected();
            ShowOrHideElements(key, false);
        }
    } else if (label == "单边操作") {
        controller->isAll = !isOn;
    } else if (label == "双向" || label == "横向" || label == "纵向") {
        // A report of a button going off is ignored; otherwise the button being left could
        // overwrite the direction just chosen.
        if (isOn) moveDir = label == "双向" ? 0 : label == "横向" ? 1 : 2;
    } else if (label == "第一帧") {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, AnimModel::Instance().animBeginFrame);
    } else if (label == "最后一帧") {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, AnimModel::Instance().animEndFrame);
    } else if (label == "撤销") {
        // Undo replaces the animation nodes, so the panel is asked to refresh afterwards; the rows
        // and points would otherwise still show the keys from before.
        if (service) service->UndoKey();
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    } else if (label == "重做") {
        if (service) service->RedoKey();
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

// Sets the lock on the selected row and on the key points it stands for. A channel row covers one
// point list, while a group row covers the channels and rows beneath it. With no selected row
// nothing changes.
void TimeLineCurve::LockSelected(bool isOn) {
    const auto found = leftButtonDic.find(currentSelect);
    if (found == leftButtonDic.end() || !found->second) return;
    TimeLineButton& row = *found->second;
    row.isLock = isOn;
    if (!row.isGroup) {
        // For a channel row, savedName is itself the key into curveElementDic. It is looked up
        // with find, so a channel without points does not gain an empty entry.
        if (const auto points = curveElementDic.find(row.savedName); points != curveElementDic.end()) {
            for (const Ref<TimeLineCurveElement>& point : points->second) {
                if (point) point->SetIsLock(isOn);
            }
        }
    } else {
        // The closing separator keeps the match to whole parts of the key: "0%%root%%" matches
        // "0%%root%%x" but not "0%%root2%%x", and "1%%" does not match keys of object 10.
        const std::string prefix = row.savedName + "%%";
        for (const auto& [key, points] : curveElementDic) {
            if (!key.starts_with(prefix)) continue;
            for (const Ref<TimeLineCurveElement>& point : points) {
                if (point) point->SetIsLock(isOn);
            }
        }
        // Rows below the group carry their own flag, which RefreshBottom reads when one of them is
        // selected, so it has to follow the group's. The group's own name lacks the trailing
        // separator and is not matched here; its flag was set above.
        for (const auto& [key, other] : leftButtonDic) {
            if (other && other->savedName.starts_with(prefix)) other->isLock = isOn;
        }
    }
    controller->Hide();
    drawer->UpdateData(GetScaleRatio());
}

// Picks a centre value, a row step and a frame range, then applies them. One selected key is
// framed with its neighbours; several selected keys, or with no selection the shown keys, are
// framed together.
void TimeLineCurve::FrameKeys() {
    const AnimModel& model = AnimModel::Instance();
    float lo = static_cast<float>(model.animBeginFrame), hi = static_cast<float>(model.animEndFrame);
    float c = 0, step = 1;
    int target = 0;
    const bool anySelected = curElement || !multiSelectElements.empty();
    if (anySelected && !isMultiSelectElements && curElement) {
        const int f = curElement->frame;
        const auto& list = curveElementDic[curElement->eventParms];
        if (list.size() <= 1) {
            // A lone key has no neighbours to measure against, so it gets two frames on either
            // side: a key at frame 12 gives 10 to 14.
            lo = static_cast<float>(f - 2);
            hi = static_cast<float>(f + 2);
        } else {
            // Finds the nearest key on each side, falling back to the clip's ends where there is
            // none. With keys at 5, 12 and 30 and the one at 12 selected, the range becomes 5 to
            // 30.
            float below = lo, above = hi;
            for (const Ref<TimeLineCurveElement>& point : list) {
                if (!point) continue;
                const float frame = static_cast<float>(point->frame);
                if (point->frame < f && frame > below) below = frame;
                if (point->frame > f && frame < above) above = frame;
            }
            lo = below;
            hi = above;
        }
        c = curElement->value;
        // The step is the power of ten with as many digits as the rounded-up magnitude: 37.2 gives
        // 38, two digits, step 10; 0 gives one digit, step 1. The magnitude is thus less than ten
        // steps, which keeps the key within ten rows of the zero line.
        step = std::pow(10.0f, static_cast<float>(std::to_string(static_cast<int>(std::ceil(std::abs(c)))).size()) - 1);
        target = f;
    } else {
        float top = -1000000, bottom = 1000000;
        bool any = false;
        const auto take = [&](const TimeLineCurveElement& point) {
            // Hidden points affect neither range. If no point is shown, any stays false and the
            // sentinels above are not used: the centre remains 0 and the step 1.
            if (!point.isShow) return;
            any = true;
            // The range began as the clip's own, so keys can widen it but not narrow it.
            lo = std::min(lo, static_cast<float>(point.frame));
            hi = std::max(hi, static_cast<float>(point.frame));
            top = std::max(top, point.value);
            bottom = std::min(bottom, point.value);
        };
        if (anySelected) {
            for (const Ref<TimeLineCurveElement>& point : multiSelectElements) {
                if (point) take(*point);
            }
        } else {
            for (const auto& [key, points] : curveElementDic) {
                for (const Ref<TimeLineCurveElement>& point : points) {
                    if (point) take(*point);
                }
            }
        }
        if (any) {
            c = (bottom + top) / 2;
            step = std::pow(10.0f, static_cast<float>(std::to_string(static_cast<int>(std::ceil(c))).size()) - 1);
        }
        target = static_cast<int>((lo + hi) / 2);
    }
    // The step is stored before ResizeRight, the same order as in SetYStep, and the scroll
    // position follows, computed from that same step.
    ystep = step;
    ResizeRight();
    // The rows run from -100 to 100, which is 200 steps, so value 0 sits at 0.5. For 37.2 with
    // step 10 the position is 37.2 / 2000 + 0.5, about 0.519.
    scrollRect->SetNormalizedPosition(1, c / (step * 200) + 0.5f);
    const float span = std::abs(hi - lo);
    // The fitted zoom is inversely proportional to the number of frames, less a tenth so the outer
    // keys do not touch the edges. A span of zero would divide by zero, so it takes the largest
    // zoom directly.
    const float zoom = span == 0 ? 100 : std::clamp(originwidth / TimeLine::frameWidth / span * 0.9f, 1.0f, 100.0f);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE2, static_cast<int>(zoom));
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, target);
    RefreshBottom();
}

void TimeLineCurve::OnValueChanged(int value, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    if (label == "时间") {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, value);
    } else if (label == "竖轴缩放") {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE2, value);
    }
}

void TimeLineCurve::OnInputChanged(const std::string& text, const std::any& parameter) {
    const std::string label = StringParameter(parameter);
    // Foreign labels leave before the parse, so text from another field cannot raise the "not a
    // number" tip here.
    if (label != "数值" && label != "横轴数值" && label != "UI缩放") return;
    const std::optional<float> number = platform::TryParse<float>(text);
    if (!number) {
        EventManager::Tips(fmt::format("“{}”不是数字", text));
        // Puts the last good value back in place of the rejected text; no key has been touched
        // yet.
        if (label == "数值") RefreshValueField(curValue);
        return;
    }
    if (label == "数值") {
        // A press on the field reports what it shows before any drag has changed it.
        if (*number == curValue && !Input::Pointers().empty()) return;
        SetSelectedValue(*number);
    } else if (label == "横轴数值") {
        if (*number <= 0) {
            EventManager::Tips("间隔须大于0");
            RefreshBottom();
            return;
        }
        SetYStep(*number);
    } else {
        // An out-of-range scale is applied at the nearest limit rather than refused: typing 3
        // posts 2 and shows the tip.
        const float scale = std::clamp(*number, kMinPanelScale, kMaxPanelScale);
        if (scale != *number) EventManager::Tips(fmt::format("缩放限于{}到{}", kMinPanelScale, kMaxPanelScale));
        EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE_ALL, scale);
    }
}

// In multi-selection the list decides, even if curElement is set; otherwise the single current key
// is edited. With no key selected nothing is saved or sent.
void TimeLineCurve::SetSelectedValue(float value) {
    const std::vector<Ref<TimeLineCurveElement>> points =
        isMultiSelectElements ? multiSelectElements
                              : (curElement ? std::vector{curElement} : std::vector<Ref<TimeLineCurveElement>>{});
    if (points.empty()) return;
    // One undo step for everything this edit changes, taken before it changes anything: once per press that drags
    // the field, or per run of typing.
    if (!std::exchange(valueEditSaved_, true)) SaveUndo();
    for (const Ref<TimeLineCurveElement>& point : points) {
        if (!point) continue;
        // The point must take the value before SendCurve runs, since the message reads it from the
        // point. Its x is kept and its own frame is passed, so the key changes height without
        // moving in time.
        point->value = value;
        point->SetPosition({point->Position().x, YFromValue(value)});
        SendCurve(*point, point->frame, false, false);
    }
    oldValue = value;
    curValue = value;
    // One redraw after the loop covers all the moved points.
    drawer->UpdateData(GetScaleRatio());
}

void TimeLineCurve::SetYStep(float value) {
    // Written as a negated comparison so that NaN is turned away together with zero and negatives;
    // infinity needs the second test. OnInputChanged's own check lets NaN through, so this is
    // where it stops.
    if (!(value > 0) || !std::isfinite(value)) return;
    ystep = value;
    ResizeRight();
}

void TimeLineCurve::SaveUndo() {
    Log("SAVEUNDO");
    // The step holds the layer of every object whose keys are about to change, which need not be the selection's.
    std::vector<std::pair<int, int>> layers;
    // Several selected keys on one layer add the same pair repeatedly; the list is passed on
    // without removing duplicates.
    for (const Ref<TimeLineCurveElement>& point : SelectedPoints()) layers.emplace_back(point->objIndex, point->layer);
    // With no key selected, or none of the pairs animated, this returns false and the service's
    // own SaveUndo takes the step instead.
    if (SaveUndoOf(layers)) return;
    if (const Ref<AnimationCom> service = World::Com<AnimationCom>()) service->SaveUndo();
}

bool TimeLineCurve::SaveUndoOf(const std::vector<std::pair<int, int>>& layers) {
    const Ref<AnimationCom> service = World::Com<AnimationCom>();
    return service && service->AddUnDoOf(layers);
}

// Sends the whole key, not a difference: value and both tangents come from the point as it is now,
// so callers update the point first.
void TimeLineCurve::SendCurve(const TimeLineCurveElement& point, int frame, bool isSetTangent, bool queued) const {
    pb::AnimationCurveOperation message;
    // The key is found by its present frame, while the time below says where it should go. The two
    // agree for a pure value edit and differ for a move.
    message.set_frameindex(point.frame);
    message.set_index(point.objIndex);
    message.set_path(point.path);
    message.set_channel(point.channel);
    message.set_layerindex(point.layer);
    pb::AnimationCurveData& data = *message.mutable_data();
    // Frames become time by dividing by the rate: frame 45 at a rate of 30 gives 1.5. The cast
    // keeps the fraction even if both are whole numbers.
    data.set_time(static_cast<float>(frame) / point.frameRate);
    data.set_outtangent(point.outTangent);
    data.set_intangent(point.inTangent);
    data.set_value(point.value);
    data.set_issettangent(isSetTangent);
    // A queued edit is packed as a command and handed to the bridge; otherwise the service is
    // called directly, and without a service the edit is dropped.
    if (queued) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AnimationCurveOperation, message));
    } else if (const Ref<AnimationCom> service = World::Com<AnimationCom>()) {
        service->CurveOperation(message);
    }
}

}  // namespace KuvoLab
