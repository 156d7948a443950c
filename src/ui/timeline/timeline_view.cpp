/*
 * Edits and plays keyframe animation on the selected object. Selection events choose an
 * `AnimationCtrl` and a target; the buttons then key, delete or play through that controller at
 * the frame the ruler names. Controllers and target are kept in the shared `AnimModel`, while the
 * view holds the play time in seconds and the current controller. Playback is a routine that moves
 * the controllers and the ruler together, and dragging the ruler stops it. `Init` must have run
 * before the ruler is used, and events are bound from `OnShow` to `OnHide`. The second half builds
 * the template and connects its controls to these methods.
 */
#include "ui/timeline/timeline_view.h"

#include <algorithm>
#include <cmath>

#include "animation/curves/anim_event.h"
#include "animation/tools/animation_ctrl.h"
#include "common/models/anim_model.h"
#include "common/models/data_model.h"
#include "common/tools/time_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "platform/animation/animation_clip.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/runtime/clock.h"
#include "ui/editor_keys.h"
#include "ui/timeline/track_control.h"
#include "ui/widgets/style/style.h"
#include "viewport/bones/bone_point.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace KuvoLab {

namespace {

// Does nothing when the scene has no bone component, so callers need no check of their own.
void ShowBoneOverlay() {
    if (const Ref<OptModelIkCom> bones = OptModelIkCom::Get()) bones->SetActive(true);
}

}  // namespace

// ---- The view

void TimelineView::BindEvent() {
    BaseView::BindEvent();
    // Sets the flag and tests its former value in one step, so a second call adds no second set of
    // listeners. UnbindEvents uses the same flag the other way round.
    if (std::exchange(bound_, true)) return;
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TARGET, this, &TimelineView::OnTargetSelcect);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_BONE_IK, this, &TimelineView::OnSelectBoneOrIK);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_OBJECT, this, &TimelineView::OnTargetSelcect);
    EventManager::AddEventListener(AnimateEvent::GIZMO_CHANGE, this, &TimelineView::OnGizmoChange);
}

// Has to name the same keys and methods as BindEvent. A listener added there and left out here
// would still be called while the view is hidden.
void TimelineView::UnbindEvents() {
    if (!std::exchange(bound_, false)) return;
    EventManager::RemoveEventListener(MODEL_EVENT::SELECT_TARGET, this, &TimelineView::OnTargetSelcect);
    EventManager::RemoveEventListener(MODEL_EVENT::SELECT_BONE_IK, this, &TimelineView::OnSelectBoneOrIK);
    EventManager::RemoveEventListener(MODEL_EVENT::SELECT_OBJECT, this, &TimelineView::OnTargetSelcect);
    EventManager::RemoveEventListener(AnimateEvent::GIZMO_CHANGE, this, &TimelineView::OnGizmoChange);
}

void TimelineView::Init() {
    BaseView::Init();
    // Seconds per frame: at 24 frames a second, 1 / 24 or about 0.0417. It is computed once here,
    // so a later change of frameRate() does not reach a view that is already initialised.
    thresold = 1.0f / static_cast<float>(frameRate());
    if (!timeControl) throw Error("The template {} lacks its ruler", TemplatePath("TimelineView"));
    timeControl->Init();
    // A drag and playback would both move the ruler, so playback ends first. BtnPlay is called
    // directly as well as the toggle being switched off, so stopping does not depend on the toggle
    // reporting its change.
    timeControl->onStartDrag = [this](const PointerEvent&) {
        if (playToggle) playToggle->SetOn(false);
        BtnPlay(false);
        EventManager::Post(AnimEvent::START_DRAG);
    };
    // Carries the ruler's position over to the play time, so playback continues from where the
    // drag left it, and to the shared model for others to read.
    timeControl->onDrag = [this](const PointerEvent&) {
        playTime = timeControl->currentTime * thresold;
        AnimModel::Instance().TimeLine_Frame = timeControl->currentFrame;
        // Frames count from 0 inside and from 1 on screen, so index 23 is shown as 24. The text is
        // set silently so that it does not count as an edit by the user.
        if (curFrameInput) curFrameInput->SetTextSilently(std::to_string(timeControl->currentFrame + 1));
    };
    timeControl->onEndDrag = [this](const PointerEvent&) {
        playTime = timeControl->currentTime * thresold;
        ShowBoneOverlay();
        EventManager::Post(AnimEvent::END_DRAG);
    };
}

// Starts from a clean state each time. Selecting nothing disables the key buttons and posts the
// request to scan the scene's animations; the time fields are filled last from the ruler's values.
void TimelineView::OnShow() {
    BindEvent();
    BaseView::OnShow();
    playTime = 0;
    ClearData(true);
    OnTargetSelcect(nullptr);
    SyncTimeSetting();
}

void TimelineView::OnHide() {
    BaseView::OnHide();
    ClearData(true);
    UnbindEvents();
    if (timeControl) timeControl->SetTips("");
    // ClearData drops the playing flag, but the routine itself is stopped here, so it does not
    // wake once more for a hidden view.
    if (playCoro.IsRunning()) playCoro.Stop();
    playCoro = {};
}

// Only announces the toggle's state. The view does not show or hide itself here.
void TimelineView::BtnClose(bool isOn) { EventManager::Post(AnimateEvent::OPEN_ANIMATE_VIEW, isOn); }

void TimelineView::StepTo(int frame) {
    // Keeps the frame on the ruler: with 100 ticks, 120 becomes 99 and -1 becomes 0. The inner max
    // covers an empty ruler, whose upper limit would otherwise be -1, below the lower one.
    frame = std::clamp(frame, 0, std::max(TrackControl::rulerCount() - 1, 0));
    timeControl->SetFrameIndex(frame);
    for (const Ref<AnimationCtrl>& controller : AnimModel::Instance().animCtrl) {
        if (controller) controller->PlayInTime(static_cast<float>(frame), false);
    }
}

void TimelineView::BtnLast() { StepTo(timeControl->currentFrame - 1); }
void TimelineView::BtnNext() { StepTo(timeControl->currentFrame + 1); }

// Empties the shared controller list and target and leaves both actor and IK mode. `ctrl` is not
// touched, so a caller that changes the selection has to set it. With `isStop` false the playing
// state survives, and playback goes on with whatever controllers are listed next.
void TimelineView::ClearData(bool isStop) {
    if (timeControl) timeControl->ResetLine();
    ShowBoneOverlay();
    AnimModel& model = AnimModel::Instance();
    model.animCtrl.clear();
    model.animTarget = nullptr;
    if (timeControl) timeControl->SetTips("");
    isActor = isIkMode = false;
    if (isStop) {
        if (playToggle) playToggle->SetOn(false);
        isPlaying = false;
    }
    // Automatic keying ends with each clearing, so a newly selected object is not keyed by a gizmo
    // move until it is switched on again.
    isAuto = false;
}

void TimelineView::OnTargetSelcect(Ref<Transform> target) {
    Log("选择了物体{}", target ? target->GetObject().name : std::string("null"));
    ShowBoneOverlay();
    // Must come before the new controller and target are stored, since it empties both places.
    ClearData(false);
    if (!target) {
        // With nothing selected there is nothing to key: drop the controller, disable both key
        // buttons and ask for a scan of the scene.
        ctrl = nullptr;
        if (Key) Key->interactable = false;
        if (KeyAll) KeyAll->interactable = false;
        EventManager::Post(AnimateEvent::SCAN_SCENE_ANIMATION);
        return;
    }
    // The search starts at the root, so picking any part of an object finds the controller of the
    // whole.
    const Ref<Transform> root(target->Root());
    ctrl = root->GetObject().GetComponentInChildren<AnimationCtrl>();
    if (!ctrl) ctrl = root->GetObject().GetComponent<AnimationCtrl>();
    if (ctrl) AnimModel::Instance().animCtrl.push_back(ctrl);
    AnimModel::Instance().animTarget = target;
    // Enabled even if no controller was found, because ValidateControl can add one when the first
    // key is set.
    if (KeyAll) KeyAll->interactable = true;
    if (Key) Key->interactable = true;
}

// Narrows the target to the bone or IK handle selected last. If no bone is recorded, the current
// controller's own object becomes the target.
void TimelineView::OnSelectBoneOrIK(bool isSelect) {
    AnimModel& model = AnimModel::Instance();
    model.animTarget = nullptr;
    timeControl->ResetLine();
    if (isSelect) {
        const Ref<OptModelIkCom> bones = OptModelIkCom::Get();
        const Shared<BonePoint> last = bones ? bones->lastSelectBone : nullptr;
        if (last) {
            // Anything other than FK counts as IK. The two kinds move different transforms:
            // optTran for IK, tran for FK.
            isIkMode = last->optType != OptType::FK;
            model.animTarget = isIkMode ? last->optTran : last->tran;
            isActor = true;
        } else if (ctrl) {
            model.animTarget = Ref<Transform>(ctrl->GetTransform());
        }
        if (model.animTarget) {
            const Ref<Transform> root(model.animTarget->Root());
            // The bone may belong to another object than before, so the controller is looked up
            // again from the bone's root. It can come back null, and ValidateControl deals with
            // that.
            ctrl = root->GetObject().GetComponentInChildren<AnimationCtrl>();
        }
        if (Key) Key->interactable = true;
        if (KeyAll) KeyAll->interactable = true;
    } else if (Key) {
        // Only the single key needs a selected bone. KeyAll works on the controller's hierarchy
        // and stays as it is.
        Key->interactable = false;
    }
    Log("当前状态1{}:{}", ctrl ? ctrl->GetObject().name : "null",
        model.animTarget ? model.animTarget->GetObject().name : "null");
}

// Called first by each method that keys or deletes. It makes sure there is a controller and a
// target, and creates the controller if need be; on false it has logged an error and the caller
// must stop.
bool TimelineView::ValidateControl() {
    AnimModel& model = AnimModel::Instance();
    Log("当前状态3{}:{}", ctrl ? ctrl->GetObject().name : "null",
        model.animTarget ? model.animTarget->GetObject().name : "null");
    if (model.animTarget && !ctrl) {
        // Looks on the target itself, then in the whole object from its root, and only then adds a
        // new controller to the target, so an existing one is reused.
        ctrl = model.animTarget->GetObject().GetComponent<AnimationCtrl>();
        if (!ctrl) ctrl = Ref<Transform>(model.animTarget->Root())->GetObject().GetComponentInChildren<AnimationCtrl>();
        if (!ctrl) ctrl = model.animTarget->GetObject().AddComponent<AnimationCtrl>();
        // The controller may sit on another object than the target, so the target is moved to the
        // controller's own transform. Listing the controller afterwards lets playback reach it.
        model.animTarget = Ref<Transform>(ctrl->GetTransform());
        model.animCtrl.push_back(ctrl);
        ctrl->InitAnimation();
    }
    if (ctrl && model.animTarget) return true;
    LogError("场景无可K对象或者无选择K对象");
    return false;
}

// Shows the clip's length after keys have changed. It leaves the text alone if the label, the
// controller or its clip is absent.
void TimelineView::ShowClipLength() {
    if (timeControl->timeLength && ctrl && ctrl->_clip) {
        timeControl->timeLength->SetText(TimeTools::sec_to_hms(ctrl->_clip->Length()));
    }
}

// Keys the target at the current frame and, for an actor, the extra transforms its bone's
// configuration lists. The ruler gets one mark for the frame, however many transforms were keyed.
void TimelineView::BtnKey() {
    if (!ValidateControl()) return;
    AnimModel& model = AnimModel::Instance();
    // A controller that is not legacy gets a new clip before anything is recorded, so this has to
    // precede the first OnKeyFrame.
    if (!ctrl->isLegacy) ctrl->CreateNewClip();
    // Read once, so that the target, its extras and the mark on the ruler all use the same frame.
    const int frame = timeControl->currentFrame;
    ctrl->OnKeyFrame(model.animTarget, frame);
    int count = 1;
    if (isActor) {
        const Ref<OptModelIkCom> bones = OptModelIkCom::Get();
        const Shared<BonePoint> last = bones ? bones->lastSelectBone : nullptr;
        std::string name;
        if (last) {
            // The enum value indexes its own table of names, and the name is the key into the IK
            // configurations. IK handles and FK bones use different enums, hence the two branches.
            name = isIkMode ? std::string(At(NamesOf(last->ikType), static_cast<size_t>(last->ikType)))
                            : std::string(At(NamesOf(last->fkPath), static_cast<size_t>(last->fkPath)));
        }
        const ikconfig* config = DataModel::Instance().GetIkConfig(name);
        if (!config) return;
        for (const std::string& extra : config->extra_iks) {
            // A listed name with no matching transform under the controller is skipped and not
            // counted. Two found extras make the count 3, and the tip reads 30.
            if (const Ref<Transform> found = ctrl->GetTransform().Find(extra)) {
                ctrl->OnKeyFrame(found, frame);
                ++count;
            }
        }
    }
    timeControl->AddKeyUI(frame);
    ShowClipLength();
    timeControl->SetTips(fmt::format("添加动画通道:{}", count * 10));
}

// Keys the controller's object and everything active below it at the current frame, parents before
// children.
void TimelineView::BtnAllKey() {
    if (!ValidateControl()) return;
    int count = 0;
    // A std::function because the lambda has to call itself by name. It captures locals by
    // reference, which holds since it is used only within this call.
    const std::function<void(Transform&)> keyAll = [&](Transform& at) {
        ctrl->OnKeyFrame(Ref<Transform>(at), timeControl->currentFrame);
        ++count;
        for (const Ref<Transform>& child : at.Children()) {
            // An inactive child is skipped together with its whole branch, even if objects inside
            // that branch are switched on themselves.
            if (child->GetObject().IsActiveInHierarchy()) keyAll(*child);
        }
    };
    keyAll(ctrl->GetTransform());
    timeControl->SetTips(fmt::format("添加通道数量:{}", count * 9));
}

void TimelineView::OnGizmoChange() {
    // A gizmo change sets keys only in automatic mode, and then for the whole hierarchy and not
    // just the object that was moved.
    if (isAuto) BtnAllKey();
}

void TimelineView::BtnDelKey() { DeleteKey(); }

void TimelineView::DeleteKey() {
    if (!ValidateControl()) return;
    const int frame = timeControl->currentFrame;
    // Removes the target's key at the ruler's current frame. The ruler mark and the shown clip
    // length are updated afterwards, once the clip has changed.
    ctrl->DeleteKey(AnimModel::Instance().animTarget, frame);
    if (isIkMode) {
        const Ref<OptModelIkCom> bones = OptModelIkCom::Get();
        const Shared<BonePoint> last = bones ? bones->lastSelectBone : nullptr;
        if (!last || !DataModel::Instance().GetFkConfig(At(NamesOf(last->fkPath), static_cast<size_t>(last->fkPath)))) {
            return;
        }
    }
    timeControl->RemoveKeyUI(frame);
    ShowClipLength();
    timeControl->SetTips("删除动画通道:10");
}

// Called by the toggle and at the start of a ruler drag. The flag is set first because PlayClip
// checks it as soon as it starts.
void TimelineView::BtnPlay(bool isPlay) {
    isPlaying = isPlay;
    if (isPlay) {
        for (const Ref<AnimationCtrl>& controller : AnimModel::Instance().animCtrl) {
            // A static setting shared by all controllers, so with several in the list the last
            // one's legacy flag is what remains.
            if (controller) AnimationCtrl::SetAnimationIK(controller->isLegacy);
        }
        Log("创建播放");
        // Two routines would each add to playTime and play at double speed, so the old one ends
        // before a new one starts.
        if (playCoro.IsRunning()) playCoro.Stop();
        playCoro = StartRoutine(PlayClip());
        return;
    }
    // With nothing running there is nothing to restore, so a repeated stop goes no further than
    // the flag.
    if (!playCoro.IsRunning()) return;
    playCoro.Stop();
    playCoro = {};
    // Playback may have switched IK off, depending on the controllers. Stopping switches it on
    // again and brings the bone overlay back for editing.
    AnimationCtrl::SetAnimationIK(true);
    ShowBoneOverlay();
}

// Advances playTime by one fixed step per turn and applies it to the controllers and the ruler. It
// has no end of its own: it loops over the play range until isPlaying is false or the routine is
// stopped.
Routine TimelineView::PlayClip() {
    if (!isPlaying) co_return;
    playTime += platform::Clock::kFixedStep;
    co_await NextFixedStep();
    while (true) {
        // Converts the end point from frames to seconds: at 24 frames a second, an end point of 48
        // is 2 s. Only a time beyond that jumps back to the start point, so the end itself is
        // still shown. The points are read each turn, so edits take effect during playback.
        if (playTime > thresold * static_cast<float>(timeControl->endPoint)) {
            playTime = thresold * static_cast<float>(timeControl->startPoint);
        }
        // The list is read anew each step, so a selection change during playback moves on to the
        // new controllers.
        for (const Ref<AnimationCtrl>& controller : AnimModel::Instance().animCtrl) {
            if (controller) controller->PlayInTime(playTime, false);
        }
        // The cast cuts off the fraction: 0.1 s at 24 frames a second is 2.4 frames, shown as
        // frame 2.
        timeControl->SetFrameIndex(static_cast<int>(playTime / thresold));
        if (!isPlaying) co_return;
        playTime += platform::Clock::kFixedStep;
        co_await NextFixedStep();
    }
}

// Writes the ruler's four time values back into their fields, in the form Shown gives them, and
// then lets the ruler update. Called after each accepted edit, so a corrected value replaces what
// was typed.
void TimelineView::SyncTimeSetting() {
    const std::pair<Ref<TextInput>, int> fields[] = {{startTimeInput, timeControl->startTime},
                                                     {endTimeInput, timeControl->endTime},
                                                     {startPointInput, timeControl->startPoint},
                                                     {endPointInput, timeControl->endPoint}};
    for (const auto& [field, value] : fields) {
        // Set silently, since a reported change here could lead back into OnTimeSetting.
        if (field) field->SetTextSilently(std::to_string(TrackControl::Shown(value)));
    }
    timeControl->UpdateData();
}

// Handles all the number fields. Which one was edited is told by its object's name, "0" to "4",
// given by the loop in BuildTimelineView; names there and branches here have to change together.
void TimelineView::OnTimeSetting(const TextInput& input) {
    const std::string& name = input.GetObject().name;
    const std::optional<int> typed = platform::TryParse<int>(input.GetText());
    // Text that is not a whole number, such as an empty field, leaves every setting as it was.
    if (!typed) return;
    // The sign is dropped, so -5 counts as 5. A 1 then becomes 0, the first position; larger
    // numbers are kept as typed.
    int v = std::abs(*typed);
    if (v == 1) v = 0;
    if (name == "0") {
        timeControl->startTime = v;
    } else if (name == "1") {
        timeControl->SetTimelineLength(v);
    } else if (name == "2") {
        timeControl->startPoint = v;
    } else if (name == "3") {
        timeControl->endPoint = v;
    } else if (name == "4") {
        // Turns the shown number into an index and keeps it on the ruler: 10 becomes 9, both 0 and
        // 1 become 0, and with 100 ticks 500 becomes 99.
        timeControl->SetFrameIndex(std::min(std::max(v, 1) - 1, std::max(TrackControl::rulerCount() - 1, 0)));
    }
    SyncTimeSetting();
}

// ---- The template

namespace {

RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

// Adds a 140 by 40 label centred on `position` as counted from the anchor. It ignores the pointer,
// so it does not block controls behind it.
Text& AddText(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, std::string text) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, {140, 40});
    Text& label = Style::AddLabel(object, std::move(text), Style::kSmallTextSize);
    label.catchesPointer = false;
    return label;
}

// Adds a labelled cell with a Button or Toggle to a row. `index` is the slot from the left: slot 2
// starts at 3 * kGap + 2 * kCell. Two controls with the same index would lie on top of each other.
template <class Control>
Ref<Control> AddControl(SceneObject& row, std::string name, int index, std::string label) {
    const float step = Style::kCell + Style::kGap;
    SceneObject& cell =
        Style::AddRect(row, std::move(name), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                       {Style::kGap + step * static_cast<float>(index), 0}, {Style::kCell, Style::kCell});
    Style::AddCellBackground(cell, ButtonDefines::unSelectAColor);
    Style::AddLabel(Style::AddFill(cell, "text", 4), std::move(label), Style::kSmallTextSize).catchesPointer = false;
    return cell.AddComponent<Control>();
}

// Builds the view from the top down: buttons, ruler strip, then settings, with the ruler's texts
// along the foot. The view component is added early, because the callbacks and fields below refer
// to it.
void BuildTimelineView(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetOffsets({Style::kGap, 420}, {-Style::kGap, 420 + 3 * (Style::kCell + Style::kGap) + 60});
    Style::AddPanelFrame(root);
    const Ref<TimelineView> view = root.AddComponent<TimelineView>();

    SceneObject& buttons =
        Style::AddRect(root, "buttons", {0, 1}, {1, 1}, {0.5f, 1}, {0, -Style::kGap}, {0, Style::kCell});
    // Close, last, next, delete and auto are needed only to attach their callbacks, so they stay
    // local. The view keeps the play toggle and the two key buttons because it changes them later.
    Ref<Toggle> close = AddControl<Toggle>(buttons, "close", 0, "关闭");
    view->playToggle = AddControl<Toggle>(buttons, "play", 1, "播放");
    Ref<Button> last = AddControl<Button>(buttons, "last", 2, "上一帧");
    Ref<Button> next = AddControl<Button>(buttons, "next", 3, "下一帧");
    view->Key = AddControl<Button>(buttons, "key", 4, "K帧");
    view->KeyAll = AddControl<Button>(buttons, "keyAll", 5, "全部K帧");
    Ref<Button> remove = AddControl<Button>(buttons, "delKey", 6, "删除帧");
    Ref<Toggle> automatic = AddControl<Toggle>(buttons, "auto", 7, "自动K帧");
    // Copied into each callback below, which tests it before the call, so a press does nothing
    // once the reference is empty.
    const Ref<TimelineView> self = view;
    close->changed.Add([self](bool on) {
        if (self) self->BtnClose(on);
    });
    view->playToggle->changed.Add([self](bool on) {
        if (self) self->BtnPlay(on);
    });
    last->clicked.Add([self] {
        if (self) self->BtnLast();
    });
    next->clicked.Add([self] {
        if (self) self->BtnNext();
    });
    view->Key->clicked.Add([self] {
        if (self) self->BtnKey();
    });
    view->KeyAll->clicked.Add([self] {
        if (self) self->BtnAllKey();
    });
    remove->clicked.Add([self] {
        if (self) self->BtnDelKey();
    });
    automatic->changed.Add([self](bool on) {
        if (self) self->ToggleAuto(on);
    });

    // The ruler: ticks slide under the mark in the middle.
    SceneObject& strip = Style::AddRect(root, "timeline", {0, 1}, {1, 1}, {0.5f, 1},
                                        {0, -2 * Style::kGap - Style::kCell}, {-2 * Style::kGap, Style::kCell});
    Style::AddCellBackground(strip, Color{0, 0, 0, 0.3f});
    // The content slides sideways past the strip's ends, so it has to be clipped there.
    strip.AddComponent<RectMask>();
    SceneObject& content = Style::AddRect(strip, "content", {0, 0}, {0, 1}, {0, 0.5f}, {}, {1, 0});
    SceneObject& tick = Style::AddRect(content, "0", {0, 0}, {0, 0}, {0.5f, 0}, {}, {1, 20});
    tick.AddComponent<RawImage>()->color = TrackControl::tenthTickColor;
    // Attached to the strip and not to the sliding content, so it stays in the middle as the
    // ruler's reading point.
    SceneObject& mark = Style::AddRect(strip, "mark", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {3, 0});
    mark.AddComponent<RawImage>()->color = Style::kAccent;
    // The mark lies across the strip and would otherwise take presses meant for dragging the
    // ruler.
    mark.GetComponent<RawImage>()->catchesPointer = false;
    const Ref<TrackControl> ruler = strip.AddComponent<TrackControl>();
    ruler->timeline = RectOf(strip);
    ruler->content = RectOf(content);
    // Init throws if this is not set, and most of the view's methods use it unchecked.
    view->timeControl = ruler;

    // The settings: start time, length, play points and the frame, each field named by its number.
    SceneObject& settings =
        Style::AddRect(root, "settings", {0, 0}, {1, 0}, {0.5f, 0}, {0, Style::kGap + 40}, {0, Style::kCell});
    const char* titles[] = {"开始", "长度", "起点", "终点", "当前帧"};
    // Titles, fields and the object names "0" to "4" share one order. Moving an entry means moving
    // its title and its branch in OnTimeSetting too.
    Ref<TextInput>* fields[] = {&view->startTimeInput, &view->endTimeInput, &view->startPointInput,
                                &view->endPointInput, &view->curFrameInput};
    for (int i = 0; i < 5; ++i) {
        // Each setting takes two cells, title and input, so the third one (i = 2) starts at kGap +
        // 4 * (kCell + kGap).
        const float x = Style::kGap + static_cast<float>(i) * 2 * (Style::kCell + Style::kGap);
        SceneObject& title = Style::AddRect(settings, fmt::format("title{}", i), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                                            {x, 0}, {Style::kCell, Style::kCell});
        Style::AddLabel(title, titles[i], Style::kSmallTextSize).catchesPointer = false;
        SceneObject& field = Style::AddRect(settings, std::to_string(i), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                                            {x + Style::kCell + Style::kGap, 0}, {Style::kCell, Style::kCell});
        Style::AddCellBackground(field, ButtonDefines::unSelectAColor);
        SceneObject& shown = Style::AddFill(field, "Text", 6);
        const Ref<TextInput> input = field.AddComponent<TextInput>();
        input->label = Style::AddLabel(shown, "", Style::kSmallTextSize);
        input->content = TextInput::Content::Integer;
        // The text passed along is ignored: OnTimeSetting gets the input itself, because it needs
        // the object's name as well as its text.
        input->editEnded.Add([self, raw = Ref<TextInput>(input)](const std::string&) {
            if (self && raw) self->OnTimeSetting(*raw);
        });
        *fields[i] = input;
    }
    // The ruler writes its own read-outs, so these labels are stored in the ruler and not in the
    // view.
    ruler->curFrameText = AddText(root, "curFrameText", {0.5f, 0}, {0, 20}, "1f").GetComponent<Text>();
    ruler->during = AddText(root, "during", {0, 0}, {90, 20}, "").GetComponent<Text>();
    ruler->frames = AddText(root, "frames", {1, 0}, {-90, 20}, "").GetComponent<Text>();
    ruler->timeLength = AddText(root, "timeLength", {0.75f, 0}, {0, 20}, "").GetComponent<Text>();
}

}  // namespace

// Has to run before the view is created from its path, and the path must be formed by the same
// TemplatePath call.
void RegisterTimelineViewTemplate() {
    Resources::RegisterTemplate(BaseView::TemplatePath("TimelineView"), BuildTimelineView);
}

namespace {

/// What `TimelineView` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct TimelineViewState {
    int frameRate = 24;
};

}  // namespace

// Returns a reference, so assigning to it changes the rate for the whole engine. Views take it
// over in Init, so set it before then.
int& TimelineView::frameRate() { return EngineLocal<TimelineViewState>().frameRate; }

}  // namespace KuvoLab
