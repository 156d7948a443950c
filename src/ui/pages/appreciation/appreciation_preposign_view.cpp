/*
 * Runs the rows shown while a preset is viewed: a top row of shot controls, a bottom row of menus,
 * and the rows of shot types and shots that open from it. OnInitBtnClick sorts the preset's shots
 * by type into dataDic and builds both main rows; taps arrive through events and are told apart by
 * label or payload. Playing a shot goes round a loop: PlayPose queues a command, a short timer
 * posts UpdateUI, and OnPlayPose redraws from the current shot that PreposingCom holds. The
 * selection, kept in oldSelect, decides between actor controls and shot controls.
 */
#include "ui/pages/appreciation/appreciation_preposign_view.h"

#include <algorithm>

#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/staging/preposing_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/events/model_event.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "scene/cameras/archive_camera.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

namespace {

using Frame = pb::DIYFrame;

using PageRows::Clicks;
using PageRows::Labelled;

void Queue(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
}

Ref<PreposingCom> Presets() { return World::Com<PreposingCom>(); }

/// The engine rebuilds the viewed scene over a few frames before it ends the viewing; the editing rows come back then.
/// A rebuild that has not ended within five seconds leaves the rows as they are.
void EditOnceCreated() {
    static const std::string key = "AppreciationPreposignView_ToCreate";
    World::Com<GlobalTimeCom>()->AddTimer(key, GlobalTimeCom::TimerMinInterval_ms, 100, [](int) {
        const Ref<AppreciationModeCom> mode = World::Com<AppreciationModeCom>();
        // A missing mode component counts as a viewing that has ended, so the editing rows come
        // back then too.
        if (mode && mode->isAppreciationPreMode) return;
        World::Com<GlobalTimeCom>()->RemoveTimerByKey(key);
        if (const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>()) manager->AfterCreating();
    });
}

}  // namespace

const std::vector<std::pair<AppreciationPreposignView::FrameType, std::string>>&
AppreciationPreposignView::ftNameDic() {
    // A vector of pairs, not a map, because its order is the order of the type buttons under "分镜".
    static const std::vector<std::pair<FrameType, std::string>> names = {
        {Frame::Static, "静态分镜"},
        {Frame::Noted, "注解分镜"},
        {Frame::Animated, "动画分镜"},
        {Frame::Interaction, "互动分镜"},
    };
    return names;
}

AppreciationPreposignView::AppreciationPreposignView() { Listen(true); }

AppreciationPreposignView::~AppreciationPreposignView() { Listen(false); }

bool AppreciationPreposignView::Viewing() {
    const Ref<AppreciationModeCom> mode = World::Com<AppreciationModeCom>();
    return mode && mode->isAppreciationPreMode;
}

// The constructor and destructor both come through here, so a subscription added to this list is
// also undone when the view goes. One made elsewhere would leave the event manager calling a
// destroyed view. The listeners live as long as the view does, not just while a preset is viewed,
// which is why OnPlayPose, ReSize and OnCameraSelectType ask Viewing() first.
void AppreciationPreposignView::Listen(bool on) {
    EventManager::Listen(on, EventKey<>{initKey}, this, &AppreciationPreposignView::OnInitBtnClick);
    EventManager::Listen(on, EventKey<>{UpdateUI}, this, &AppreciationPreposignView::OnPlayPose);
    EventManager::Listen(on, Clicks(topKey), this, &AppreciationPreposignView::OnTopBtnClick);
    EventManager::Listen(on, Clicks(bottomKey), this, &AppreciationPreposignView::OnBottomBtnClick);
    EventManager::Listen(on, Clicks(bottomSubKey), this, &AppreciationPreposignView::OnBottomSubBtnClick);
    EventManager::Listen(on, Clicks(bottomFrameClick), this, &AppreciationPreposignView::OnBottomFrameBtnClick);
    EventManager::Listen(on, MODEL_EVENT::CHANGE_ORIENTATION, this, &AppreciationPreposignView::ReSize);
    EventManager::Listen(on, MODEL_EVENT::SELECT_TYPE, this, &AppreciationPreposignView::OnCameraSelectType);
}

// The shots that share the current shot's type, in the preset's order; null without a preset or
// when that type has no shots. The pointer leads into dataDic, so it must not be kept past the
// next OnInitBtnClick, which clears the map.
const std::vector<pb::DIYFrame>* AppreciationPreposignView::CurrentShots() const {
    const Ref<PreposingCom> presets = Presets();
    if (!presets || !presets->curPre) return nullptr;
    const auto found = dataDic.find(presets->curFrame.ftype());
    return found == dataDic.end() ? nullptr : &found->second;
}

// ---- Building

void AppreciationPreposignView::OnInitBtnClick() {
    // The rows follow the selection as it stands now, not one that an earlier viewing ended with.
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // Without a selection component the rows fall back to the shot controls.
    oldSelect = selection ? selection->SelectedKind() : ObjType::None;
    dataDic.clear();
    const Ref<PreposingCom> presets = Presets();
    if (presets && presets->curPre) {
        for (const pb::DIYFrame& frame : presets->curPre->frames()) dataDic[frame.ftype()].push_back(frame);
    }
    // This comes before UpdateTopUI, which reads the index to work out its fillers; dataDic has to
    // be filled by then as well, since the shot count decides which buttons appear.
    UpdateTopRightIndex();
    UpdateTopUI();
    UpdateBttomUI();
}

void AppreciationPreposignView::UpdateTopRightIndex() {
    const Vec2Int screen = platform::Screen::Get().size;
    const bool portrait = screen.x < screen.y;
    // Columns kept out of the filler count in UpdateTopUI: 3 on a pad held upright, 1 on other
    // upright screens, 4 in landscape. A square screen counts as landscape.
    startRightTopBtnIndex = portrait ? (Kuvo3::KuvoUtils::IsPad() ? 3 : 1) : 4;
}

void AppreciationPreposignView::UpdateTopUI() {
    btns.clear();
    btns.push_back(Labelled("退出", ButtonType::ExtendToggle, ButtonState::Enable, topKey));
    const auto single = [&](const char* label, ButtonState state = ButtonState::UnSelected) {
        btns.push_back(Labelled(label, ButtonType::SingleButton, state, topKey));
    };
    if (oldSelect == ObjType::Actor) {
        single("回退");
        single("重做");
    } else if (const Ref<PreposingCom> presets = Presets()) {
        const std::vector<pb::DIYFrame>* shots = CurrentShots();
        // "随机分镜" and "下一分镜" need a second shot of the same type to go to; PlayFrame refuses fewer
        // than two in the same way.
        const bool more = shots && shots->size() > 1;
        switch (presets->curFrame.ftype()) {
            case Frame::Static:
                if (more) single("随机分镜");
                break;
            case Frame::Noted: single("3D注解"); break;
            // The label names the present state, not what a tap will do: "播放动画" shows while the
            // animation plays, and its route in OnTopBtnClick pauses it.
            case Frame::Animated: single(TimeLineCom::isPlaying() ? "播放动画" : "暂停动画"); break;
            // A hint rather than a control: it is disabled, and OnTopBtnClick has no route for it.
            case Frame::Interaction: single("互动点击", ButtonState::Disable); break;
            default: break;
        }
        if (more) single("下一分镜");
    }
    if (btns.size() > 1) {
        const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
        const float width = manager && manager->_labView
                                ? manager->_labView->GetObject().GetOrAddComponent<RectTransform>()->Size().x
                                : 0;
        const int w = static_cast<int>(width / (ButtonDefines::buttionWidth + ButtonDefines::buttionSpace));
        Log("UpdateTopUI {}  {}  {}", width, w, startRightTopBtnIndex);
        // Fillers after "退出" push the shot controls to the right end of the row.
        for (int count = startRightTopBtnIndex + static_cast<int>(btns.size()); count < w; ++count) {
            btns.insert(btns.begin() + 1, Labelled("Empty", ButtonType::EmptyButton, ButtonState::Disable, topKey));
        }
    }
    // The event carries a copy of btns, so the same member can be cleared and filled again for the
    // next row.
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, std::any(btns));
}

void AppreciationPreposignView::UpdateBttomUI() {
    btns.clear();
    if (oldSelect == ObjType::Actor) {
        for (const char* label : {"控制", "动作", "手势", "表情", "材质", "外观", "保存分镜"}) {
            btns.push_back(Labelled(label, ButtonType::ExtendToggle, ButtonState::Disable, bottomKey));
        }
    } else {
        // Of this row just "分镜" and "创作模式" can be tapped, and those are the two labels that
        // OnBottomBtnClick answers.
        btns.push_back(Labelled("分镜", ButtonType::ExtendToggle, ButtonState::UnSelected, bottomKey));
        for (const char* label : {"时间", "相机", "灯光", "辅助"}) {
            btns.push_back(Labelled(label, ButtonType::ExtendToggle, ButtonState::Disable, bottomKey));
        }
        btns.push_back(Labelled("创作模式", ButtonType::SingleButton, ButtonState::UnSelected, bottomKey));
    }
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, std::any(btns));
}

std::vector<ButtonParams> AppreciationPreposignView::ShotButtons(FrameType type) const {
    std::vector<ButtonParams> shots;
    const auto found = dataDic.find(type);
    if (found == dataDic.end()) return shots;
    const Ref<PreposingCom> presets = Presets();
    const std::string current = presets ? presets->curFrame.fname() : std::string();
    for (size_t i = 0; i < found->second.size(); ++i) {
        const std::string& name = found->second[i].fname();
        ButtonParams parms =
            Labelled(name, ButtonType::GroupToggle, name == current ? ButtonState::Selected : ButtonState::UnSelected,
                     bottomFrameClick);
        parms.buttonViews = &ButtonDefines::mainUIHugeButton;
        // The position keeps the ids of two shots with one name apart. OnPlayPose calls this
        // method again to find the buttons already on screen, so the id must depend on nothing
        // that changes between the two calls.
        parms.refreshID = fmt::format("DIYFrameItem_{}_{}", name, i);
        shots.push_back(std::move(parms));
    }
    return shots;
}

// ---- Clicks

void AppreciationPreposignView::OnTopBtnClick(bool, const std::any& parameter) {
    const Ref<PreposingCom> presets = Presets();
    if (!presets || !presets->curPre) return;
    const std::string label = PageRows::Text(parameter);
    PageRows::TappedFeedback(label);
    using Page = AppreciationPreposignView;
    // The table is static and shared by every instance, so each route is handed the page as an
    // argument instead of capturing it.
    static constexpr PageRows::LabelRoute<Page> kRoutes[] = {
        {"播放动画",
         [](Page& page) {
             KuvoPlayUtils::Pause();
             page.UpdateTopUI();
         }},
        {"暂停动画",
         [](Page& page) {
             KuvoPlayUtils::Play();
             page.UpdateTopUI();
         }},
        {"回退",
         [](Page&) {
             if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->Undo();
         }},
        {"重做",
         [](Page&) {
             if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->Redo();
         }},
        {"3D注解", [](Page& page) { page.ShowNextNote(); }},
        {"退出",
         [](Page&) {
             KuvoPlayUtils::Pause();
             pb::AppreciatePreposingOperation quit;
             quit.set_opertype(pb::AppreciatePreposingOperation::Quit);
             Queue(pb::Command::AppreciatePreposingOperation, quit);
             // Once the mode is over, the user is back where the viewing began: on the start screen.
             GlobalTimeCom::RunOnce("AppreciationPreposignView_ToOpenUI", 50, [] {
                 // The manager is looked up when the timer fires, not captured at the tap, as it
                 // may be gone by then.
                 if (const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>()) {
                     manager->AfterViewing();
                 }
             });
         }},
        {"下一分镜",
         [](Page& page) {
             // The index is first brought in line with the shot on screen, or the step would start
             // from an older one. With shots 0 to 2 and shot 2 showing, it becomes 3, which
             // PlayFrame wraps to 0.
             page.FollowShotOnShow();
             ++page.frameIndex;
             page.PlayFrame(false);
         }},
        {"随机分镜",
         [](Page& page) {
             page.FollowShotOnShow();
             page.PlayFrame(true);
         }},
    };
    if (const auto* route = PageRows::FindRoute(kRoutes, label)) route->run(*this);
}

void AppreciationPreposignView::ShowNextNote() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const Ref<ArchiveCamera> camera = cameras ? cameras->curArchive : Ref<ArchiveCamera>();
    std::vector<std::string> titles;
    if (camera) {
        for (const auto& entry : camera->cameraNode().notes()) titles.push_back(entry.key());
    }
    if (titles.empty()) {
        PageRows::Feedback("当前分镜没有注解");
        return;
    }
    std::string title = titles.front();
    if (titles.size() > 1) {
        // The note shown last is left out of the draw, so a tap brings up a different one: with
        // "a", "b" and "c" and "b" shown last, it falls on "a" or "c". A title kept from another
        // camera is simply not found. A lone note skips this and is selected again on each tap.
        std::erase(titles, curPlayNodeTitle);
        title = titles[std::uniform_int_distribution<size_t>(0, titles.size() - 1)(random_)];
    }
    curPlayNodeTitle = title;
    pb::OperNote3D note;
    note.set_opertype(pb::OperNote3D::Select);
    // The camera exists here: without one there are no titles, and the method has already
    // returned.
    note.set_cameraindex(camera->cameraIndex);
    note.set_title(title);
    Queue(pb::Command::OperNote3D, note);
}

void AppreciationPreposignView::FollowShotOnShow() {
    // A shot tapped in the row, or the one a preset opens on, counts as the last one played.
    const std::vector<pb::DIYFrame>* shots = CurrentShots();
    if (!shots) return;
    const std::string& shown = Presets()->curFrame.fname();
    const auto found = std::ranges::find(*shots, shown, &pb::DIYFrame::fname);
    // A shown shot that is not in the list leaves the index as it was; PlayFrame brings it back
    // into range if it is too high.
    if (found != shots->end()) frameIndex = static_cast<int>(found - shots->begin());
}

void AppreciationPreposignView::PlayFrame(bool isRandom) {
    const std::vector<pb::DIYFrame>* shots = CurrentShots();
    if (!shots || shots->size() < 2) return;
    const int count = static_cast<int>(shots->size());
    // Catches both the step past the last shot and an index left over from a type with more shots.
    if (frameIndex >= count) frameIndex = 0;
    if (isRandom) {
        std::uniform_int_distribution<int> pick(0, count - 1);
        int next = frameIndex;
        while (next == frameIndex) next = pick(random_);
        frameIndex = next;
    }
    PlayPose(At(*shots, frameIndex).fname());
}

void AppreciationPreposignView::PlayPose(const std::string& fName) {
    const Ref<PreposingCom> presets = Presets();
    if (!presets || !presets->curPre) return;
    pb::PreposingOperation play;
    play.set_opertype(pb::PreposingOperation::PlayPose);
    play.set_pid(presets->curPre->pid());
    play.set_fname(fName);
    Queue(pb::Command::PreposingOperation, play);
    // Nothing else says when a shot has been staged: the rows follow once the command has run.
    GlobalTimeCom::RunOnce("AppreciationPreposignView_PlayPose", 50, [] { EventManager::Post(EventKey<>{UpdateUI}); });
}

void AppreciationPreposignView::OnBottomBtnClick(bool on, const std::any& parameter) {
    // The row goes before anything else, so a button switched off just closes it and one switched
    // on starts from an empty place.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    if (!on) return;
    const std::string label = PageRows::Text(parameter);
    PageRows::TappedFeedback(label);
    if (label == "分镜") {
        btns.clear();
        for (const auto& [type, name] : ftNameDic()) {
            // The payload is the shot type itself, not the label, and OnBottomSubBtnClick casts it
            // back to FrameType.
            btns.push_back(
                PageRows::Button(name, ButtonType::ExtendToggle, ButtonState::UnSelected, bottomSubKey, type));
        }
        for (int i = 0; i < 2; ++i) {
            btns.push_back(Labelled("Empty", ButtonType::EmptyButton, ButtonState::Disable, bottomSubKey));
        }
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 1, std::any(btns));
    } else if (label == "创作模式") {
        KuvoPlayUtils::Pause();
        pb::AppreciatePreposingOperation create;
        create.set_opertype(pb::AppreciatePreposingOperation::ToCreate);
        Queue(pb::Command::AppreciatePreposingOperation, create);
        EditOnceCreated();
    }
}

void AppreciationPreposignView::OnBottomSubBtnClick(bool on, const std::any& parameter) {
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 2);
    if (!on) return;
    const auto* type = std::any_cast<FrameType>(&parameter);
    // The pointer form of any_cast gives null, not an exception, for a payload of another type,
    // and such a tap ends here.
    if (!type) return;
    const auto named = std::ranges::find(ftNameDic(), *type, &std::pair<FrameType, std::string>::first);
    PageRows::TappedFeedback(named != ftNameDic().end() ? named->second : pb::DIYFrame::FrameType_Name(*type));
    std::vector<ButtonParams> shots = ShotButtons(*type);
    // A type without shots opens no row; the one from the type tapped before has already been
    // removed above.
    if (!shots.empty()) EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 2, std::any(std::move(shots)));
}

void AppreciationPreposignView::OnBottomFrameBtnClick(bool, const std::any& parameter) {
    // The payload is the shot's name. frameIndex is left alone here, since FollowShotOnShow finds
    // the shot again before the next step.
    PlayPose(PageRows::Text(parameter));
}

void AppreciationPreposignView::OnPlayPose() {
    if (!Viewing()) return;
    UpdateTopUI();
    const Ref<PreposingCom> presets = Presets();
    if (!presets) return;
    // Every shot of the type gets its state, not just the new one, so that the button selected
    // before is also unselected. Updating by id leaves the row itself in place.
    for (const ButtonParams& shot : ShotButtons(presets->curFrame.ftype())) {
        ButtonParams state;
        state.beginState = shot.beginState;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, 2, shot.refreshID, state);
    }
}

void AppreciationPreposignView::ReSize(bool) {
    if (!Viewing()) return;
    // The index depends on the screen's orientation, so it is renewed before the top row is laid
    // out. The bottom row has no fillers and needs no rebuilding.
    UpdateTopRightIndex();
    UpdateTopUI();
}

void AppreciationPreposignView::OnCameraSelectType(ObjType kind) {
    // An unchanged kind would rebuild both rows to no effect. OnInitBtnClick sets oldSelect at the
    // start of a viewing, so the comparison is with what the rows show.
    if (!Viewing() || kind == oldSelect) return;
    oldSelect = kind;
    UpdateTopUI();
    UpdateBttomUI();
}

}  // namespace KuvoLab
