/*
 * Aims a figure's eyes with two square pads, keys the result and keeps the controls in step with
 * the rig. The template is built first, and creation then finds its parts by path and connects
 * them. A press or drag becomes a place on the pad, then fractions from 0 to 1 that go to the rig;
 * showing the rig's state runs the same conversion backwards. The pads are mirrored, as when
 * facing the figure: the left pad turns its right eye. In the rig's calls `true` therefore means
 * the right pad and the figure's left eye.
 */
#include "ui/posing/control_panel_eye_view.h"

#include "actor/rig/fk/fk_componet.h"
#include "animation/curves/anim_chanel.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/vocabulary/obj_type.h"
#include "core/events/event_manager.h"
#include "core/events/triggers.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/type_name.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/style/style.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

constexpr float kPad = 220;
constexpr float kDot = 36;
// One channel stands for the whole set when asking whether a key exists, since `OnKeyBtnClick`
// writes all of `kChannels` together.
constexpr std::string_view kKeyChannel = "set_actor_eye_angle_rx";

// The channels of one eye bone, in the order in which they are keyed.
constexpr ANIM_CHANEL kChannels[] = {
    ANIM_CHANEL::set_actor_eye_angle_lx, ANIM_CHANEL::set_actor_eye_angle_ly, ANIM_CHANEL::set_actor_eye_angle_rx,
    ANIM_CHANEL::set_actor_eye_angle_ry, ANIM_CHANEL::set_actor_eye_pos_x,    ANIM_CHANEL::set_actor_eye_pos_y,
    ANIM_CHANEL::set_actor_eye_pos_z,
};

SceneObject& AddPad(SceneObject& right, const std::string& name, const std::string& dot, float x) {
    SceneObject& pad = Style::AddRect(right, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 40}, {kPad, kPad});
    Style::AddCellBackground(pad, ButtonDefines::enableColor, Style::kCellRadius);
    // Cross hairs mark straight ahead.
    Style::AddCellBackground(Style::AddRect(pad, "h", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 2}),
                             Style::kRingColor, 0);
    Style::AddCellBackground(Style::AddRect(pad, "v", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {2, 0}),
                             Style::kRingColor, 0);
    SceneObject& point = Style::AddRect(pad, dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {kDot, kDot});
    // A corner radius of half the size turns the square into a disc. It lets the pointer through,
    // so that a press on the dot still reaches the pad, which carries the triggers.
    Style::AddCellBackground(point, ControlPanelBaseButton::selectedColorPink, kDot / 2);
    point.GetComponent<Picture>()->catchesPointer = false;
    return pad;
}

SceneObject& AddTextButton(SceneObject& right, const std::string& name, const std::string& label, Vec2 at) {
    SceneObject& cell = Style::AddRect(right, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {150, 56});
    Style::AddCellBackground(cell, ButtonDefines::unSelectAColor, Style::kCellRadius);
    Style::AddLabel(Style::AddFill(cell, "Text", 6), label, 20).catchesPointer = false;
    return cell;
}

Ref<Toggle> AddToggle(SceneObject& right, const std::string& name, const std::string& label, Vec2 at) {
    SceneObject& cell = AddTextButton(right, name, label, at);
    // Under the label, so that it stays legible while on.
    SceneObject& on = Style::AddFill(cell, "on");
    on.GetTransform().SetSiblingIndex(0);
    Style::AddCellBackground(on, Style::kAccent, Style::kCellRadius);
    on.GetComponent<Picture>()->catchesPointer = false;
    // The toggle sits on the cell itself and uses the accent fill as its mark, so the fill shows
    // the on state.
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    toggle->SetMark(on.GetComponent<Picture>());
    return toggle;
}

Ref<AnimCom> AnimationOf(const Ref<FKComponet>& fk) { return fk ? fk->GetComponentInParent<AnimCom>() : nullptr; }

// Key queries for both eyes go through this bone. It is null without a rig, without a left eye, or
// when that eye has no bone.
Ref<Transform> LeftEyeBone(const Ref<FKComponet>& fk) { return fk && fk->leftEye ? fk->leftEye->eye : nullptr; }

}  // namespace

// The object names given here are the paths that `OnCreate` looks up, so a rename has to be made
// in both places.
void ControlPanelEyeView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    SceneObject& right = Style::AddFill(view, "right");
    // Centres lie at x -126 and 126: half a pad of 110 plus 16, which leaves 32 between the pads.
    AddPad(right, "leftEyeBg", "leftEyeRect", -(kPad / 2 + 16));
    AddPad(right, "rightEyeBg", "rightEyeRect", kPad / 2 + 16);
    // The title for the right eye stands over the left pad, because that pad turns the figure's
    // right eye. Its y is 40 + 110 + 24 = 174, just above the pad's upper edge.
    Style::AddLabel(Style::AddRect(right, "rightTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {-(kPad / 2 + 16), 40 + kPad / 2 + 24}, {kPad, 32}),
                    "右眼", Style::kSmallTextSize);
    Style::AddLabel(Style::AddRect(right, "leftTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {kPad / 2 + 16, 40 + kPad / 2 + 24}, {kPad, 32}),
                    "左眼", Style::kSmallTextSize);

    AddToggle(right, "lookatCameraTog", "看向镜头", {-160, -140});
    AddToggle(right, "synchGazeTog", "同步视线", {0, -140});
    AddTextButton(right, "resetBtn", "重置", {160, -140}).AddComponent<Button>();
    AddTextButton(right, "rightKeyBtn", "K帧", {-80, -210}).AddComponent<Button>();
    AddTextButton(right, "toFaceBtn", "返回表情", {80, -210}).AddComponent<Button>();
    // Last, so that it finds all of its parts as it is made.
    view.AddComponent<ControlPanelEyeView>();
}

void ControlPanelEyeView::OnCreate() {
    // The key has to be in place before the base runs, which registers the listener and
    // initialises the buttons with it.
    eventKey = viewEventKey;
    ControlPanelBaseView::OnCreate();
    // A missing part is logged and left null rather than stopping the creation; the methods below
    // therefore check their parts before use.
    const auto find = [&]<class Part>(std::string_view path, Ref<Part>& part) {
        const Ref<Transform> found = GetTransform().Find(path);
        part = found ? found->GetObject().GetComponent<Part>() : nullptr;
        if (!part) LogError("The eye view has no {} at \"{}\"", TypeName<Part>(), path);
    };
    find("right/lookatCameraTog", lookatCameraTog);
    find("right/synchGazeTog", synchGazeTog);
    find("right/toFaceBtn", toFaceBtn);
    find("right/resetBtn", resetBtn);
    find("right/rightKeyBtn", rightKeyBtn);
    // The same object is looked up twice: once for its button and once for its picture, whose
    // colour shows the key state.
    find("right/rightKeyBtn", rightKeyImage);
    find("right/leftEyeBg/leftEyeRect", leftEyeRect);
    find("right/rightEyeBg/rightEyeRect", rightEyeRect);
    // Half the pad's width is the dot's reach from the centre, 110 for the template's pad of 220.
    // It is measured on the left pad alone and used for both pads and both axes, so the pads have
    // to be square and equally large.
    if (leftEyeRect) maxDis = leftEyeRect->Parent()->Size().x / 2;
    AddEvt();
}

void ControlPanelEyeView::OnDestroy() {
    // The view may be destroyed while it is shown, so the listener that `Show` added is removed
    // here as well as in `Hide`.
    EventManager::RemoveEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                      &ControlPanelEyeView::UpdateKeyState);
    ControlPanelBaseView::OnDestroy();
}

void ControlPanelEyeView::AddEvt() {
    if (lookatCameraTog) lookatCameraTog->changed.Add(this, &ControlPanelEyeView::OnLookAtCameraTogChange);
    if (synchGazeTog) synchGazeTog->changed.Add(this, &ControlPanelEyeView::OnSynchGazeTogChange);
    if (toFaceBtn) toFaceBtn->clicked.Add(this, &ControlPanelEyeView::OnToFaceBtnClick);
    if (resetBtn) resetBtn->clicked.Add(this, &ControlPanelEyeView::OnResetBtnClick);
    if (rightKeyBtn) rightKeyBtn->clicked.Add(this, &ControlPanelEyeView::OnKeyBtnClick);
    for (const bool leftPad : {true, false}) {
        const Ref<RectTransform> dot = leftPad ? leftEyeRect : rightEyeRect;
        if (!dot) continue;
        const Ref<Transform> pad = dot->GetTransform().Parent();
        const auto at = [](const UiEvent& event) { return static_cast<const PointerEvent&>(event).position; };
        // The triggers sit on the pad and not on the dot, so a press anywhere on the pad moves the
        // dot there. `leftPad` is captured by value, as the loop variable is gone by the time an
        // event arrives.
        EventManager::AddTrigger(TriggerType::PointerDown, pad, [this, leftPad, at](const UiEvent& event) {
            leftPad ? StartLeftSet(at(event)) : StartRightSet(at(event));
        });
        EventManager::AddTrigger(TriggerType::Drag, pad, [this, leftPad, at](const UiEvent& event) {
            leftPad ? SetLeftEyePos(at(event)) : SetRightEyePos(at(event));
        });
        EventManager::AddTrigger(TriggerType::EndDrag, pad, [this](const UiEvent&) { OnEndDrag(); });
    }
}

void ControlPanelEyeView::Show() {
    ControlPanelBaseView::Show();
    // The main view shows it again on every change of figure: it listens once however often it is shown.
    EventManager::RemoveEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                      &ControlPanelEyeView::UpdateKeyState);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                   &ControlPanelEyeView::UpdateKeyState);
    // Key changes are not heard while the view is hidden, so the colour is brought up to date at
    // once.
    UpdateKeyState();
}

void ControlPanelEyeView::Hide() {
    ControlPanelBaseView::Hide();
    EventManager::RemoveEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                      &ControlPanelEyeView::UpdateKeyState);
}

void ControlPanelEyeView::UpdateUI() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!selected) {
        SetUIActive(false);
        return;
    }
    fKComponet = selected->GetComponentInChildren<FKComponet>(Inactive::Include);
    const bool shown = fKComponet && fKComponet->hasEye;
    SetUIActive(shown);
    // Runs before the return for a figure without eyes, so that the key colour belongs to the
    // newly bound rig in either case.
    UpdateKeyState();
    if (!shown) return;
    // Both toggles are set silently, because their handlers would write back to the rig, and the
    // one for synchronised gaze would also move a dot.
    if (lookatCameraTog) lookatCameraTog->SetOnSilently(fKComponet->lookAtCamera);
    if (synchGazeTog) synchGazeTog->SetOnSilently(fKComponet->synchGaze);
    UpdateAnchoredPos();
}

void ControlPanelEyeView::SetUIActive(bool isShow) {
    // The button back to the expression view is not in this list, so it stays available when the
    // figure has no eyes.
    for (const Ref<Component>& part :
         std::initializer_list<Ref<Component>>{lookatCameraTog, synchGazeTog, rightKeyBtn, resetBtn}) {
        if (part) part->GetObject().SetActive(isShow);
    }
    for (const Ref<RectTransform>& dot : {leftEyeRect, rightEyeRect}) {
        // The dot's parent is its pad, so hiding the parent takes background, cross hairs and dot
        // away together.
        if (dot) dot->GetTransform().Parent()->GetObject().SetActive(isShow);
    }
}

// Maps 0 to 1 onto the pad's width and height: with a reach of 110, fraction 0 gives -110, 0.5 the
// centre and 0.75 gives 55. Values outside the range are held at the edge.
Vec2 ControlPanelEyeView::DotFor(Vec2 fractions) const {
    return {2 * maxDis * Clamp(fractions.x, 0.0f, 1.0f) - maxDis, 2 * maxDis * Clamp(fractions.y, 0.0f, 1.0f) - maxDis};
}

// The inverse of `DotFor`: (55, -110) becomes (0.75, 0). It does not clamp, so the caller has to
// pass a place within the pad, and `maxDis` must not be zero.
Vec2 ControlPanelEyeView::FractionsFor(Vec2 dot) const {
    return {(dot.x + maxDis) / (2 * maxDis), (dot.y + maxDis) / (2 * maxDis)};
}

void ControlPanelEyeView::UpdateAnchoredPos() {
    if (!fKComponet || !leftEyeRect || !rightEyeRect) return;
    rightEyeRect->SetAnchoredPosition(DotFor(fKComponet->GetEyeCtrlAngle(true)));
    leftEyeRect->SetAnchoredPosition(DotFor(fKComponet->GetEyeCtrlAngle(false)));
}

void ControlPanelEyeView::StartSet(bool leftPad, Vec2 screenPoint) {
    if (!fKComponet) return;
    // The left pad turns the figure's right eye, and only by rotating it.
    const std::optional<EyeAimCst>& eye = leftPad ? fKComponet->rightEye : fKComponet->leftEye;
    // An eye without a bone skips the selection, but the press still goes on to set the gizmo and
    // move the dot.
    if (eye && eye->eye) {
        if (const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>())
            selection->OnOptSelect(*eye->eye, ObjType::FK, {pb::SublineOptMode::Move, pb::SublineOptMode::Scale}, true,
                                   false);
    }
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>())
        gizmo->SetOptType(pb::SublineOptMode::Rotate, true);
    // The press itself aims the eye, before any drag follows.
    SetEyePos(leftPad, screenPoint);
}

void ControlPanelEyeView::SetEyePos(bool leftPad, Vec2 screenPoint) {
    if (!fKComponet) return;
    const Ref<RectTransform> dot = leftPad ? leftEyeRect : rightEyeRect;
    const Ref<RectTransform> other = leftPad ? rightEyeRect : leftEyeRect;
    if (!dot) return;
    // The local point counts from the pad's pivot. The template puts that pivot in the middle,
    // where the dot is anchored too, so the result can be used directly as the dot's position. A
    // point that cannot be converted changes nothing.
    const std::optional<Vec2> local = ScreenToLocalPoint(*dot->Parent(), screenPoint);
    if (!local) return;
    // A square, not a circle: each axis stops at the pad's edge.
    const Vec2 place{Clamp(local->x, -maxDis, maxDis), Clamp(local->y, -maxDis, maxDis)};
    dot->SetAnchoredPosition(place);
    const Vec2 fractions = FractionsFor(place);
    // For a press at (150, -55) the place is (110, -55) and the fractions are (1, 0.25).
    fKComponet->SetEyeCtrlAngle(!leftPad, fractions.x, fractions.y);
    // With synchronised gaze only the other dot is moved here; the rig gets a single call, for the
    // pad being dragged.
    if (fKComponet->synchGaze && other) other->SetAnchoredPosition(place);
    // Remembers the pad moved last, which `OnSynchGazeTogChange` takes as the one to copy from.
    optLeft = leftPad;
}

void ControlPanelEyeView::StartLeftSet(Vec2 screenPoint) { StartSet(true, screenPoint); }
void ControlPanelEyeView::SetLeftEyePos(Vec2 screenPoint) { SetEyePos(true, screenPoint); }
void ControlPanelEyeView::StartRightSet(Vec2 screenPoint) { StartSet(false, screenPoint); }
void ControlPanelEyeView::SetRightEyePos(Vec2 screenPoint) { SetEyePos(false, screenPoint); }

void ControlPanelEyeView::OnEndDrag() {
    // Automatic keying applies only when the query below already reports a key; otherwise the drag
    // leaves the animation untouched. The left eye is required because the query is made on its
    // bone.
    if (!AnimModel::Instance().isAuto || !fKComponet || !fKComponet->leftEye) return;
    const Ref<AnimCom> animation = AnimationOf(fKComponet);
    if (animation && animation->GetKeyIsInAnimFrame(0, std::string(kKeyChannel), LeftEyeBone(fKComponet)).first)
        OnKeyBtnClick();
}

void ControlPanelEyeView::OnSynchGazeTogChange(bool isOn) {
    Log("OnSynchGazeTogChange {}", isOn ? "True" : "False");
    if (!fKComponet) return;
    fKComponet->synchGaze = isOn;
    // Switching off only clears the flag, and both dots stay where they are. Switching on lines up
    // the two dots at once, without waiting for the next drag.
    if (!isOn || !leftEyeRect || !rightEyeRect) return;
    const Ref<RectTransform> from = optLeft ? leftEyeRect : rightEyeRect;
    const Ref<RectTransform> to = optLeft ? rightEyeRect : leftEyeRect;
    to->SetAnchoredPosition(from->AnchoredPosition());
    // Both dots now stand at the same place, so the right one's fractions serve for either eye. A
    // shared place of (55, 0) sends (0.75, 0.5).
    const Vec2 fractions = FractionsFor(rightEyeRect->AnchoredPosition());
    fKComponet->SetEyeCtrlAngle(true, fractions.x, fractions.y);
}

void ControlPanelEyeView::OnLookAtCameraTogChange(bool isOn) {
    Log("OnLookAtCameraTogChange {}", isOn ? "True" : "False");
    if (fKComponet) fKComponet->lookAtCamera = isOn;
}

void ControlPanelEyeView::OnResetBtnClick() {
    if (lookatCameraTog) lookatCameraTog->SetOn(false);
    if (!fKComponet) return;
    // Cleared directly as well, so that the reset does not depend on the toggle being there.
    fKComponet->lookAtCamera = false;
    // The centre of the pad corresponds to fractions of 0.5 on both axes. The setting for
    // synchronised gaze is not touched by a reset.
    if (leftEyeRect) leftEyeRect->SetAnchoredPosition({0, 0});
    if (rightEyeRect) rightEyeRect->SetAnchoredPosition({0, 0});
    fKComponet->ResetEyeCtrl();
}

void ControlPanelEyeView::OnToFaceBtnClick() {
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换至表情")));
}

void ControlPanelEyeView::OnKeyBtnClick() {
    if (fKComponet) {
        const Vec3 target = fKComponet->GetEyeCtrlPos();
        const Vec2 left = fKComponet->GetEyeCtrlAngle(true);
        const Vec2 right = fKComponet->GetEyeCtrlAngle(false);
        // The order has to match `kChannels` entry by entry, since the loop pairs them by index:
        // two angles for the left eye, two for the right, then the three coordinates of the
        // position.
        const float values[] = {left.x, left.y, right.x, right.y, target.x, target.y, target.z};
        // Each eye bone receives the full set, including the other eye's angles, which makes
        // fourteen keys when both eyes exist. An absent eye or bone is skipped.
        for (const std::optional<EyeAimCst>* eye : {&fKComponet->leftEye, &fKComponet->rightEye}) {
            if (!*eye || !(*eye)->eye) continue;
            for (size_t i = 0; i < std::size(kChannels); ++i) {
                const std::any value = values[i];
                AnimCom::AddExtraKey(0, (*eye)->eye, nullptr, kChannels[i], std::span(&value, 1));
            }
        }
        // The colour is refreshed by a delayed call. It holds a `Ref` to the view and tests it
        // first, because the view may be gone by then.
        GlobalTimeCom::RunOnce(std::string("ControlPanelEyeView_OnKeyBtnClick"), 50, [view = Ref(this)] {
            if (view) view->UpdateKeyState();
        });
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void ControlPanelEyeView::UpdateKeyState() {
    if (!rightKeyImage) return;
    // Without a rig or an animation the colour helper is still called, with null for what is
    // missing, so the button does not keep the colour of an earlier figure.
    const Ref<AnimCom> animation = AnimationOf(fKComponet);
    rightKeyImage->color =
        KuvoUiUtils::GetColor(animation ? animation.Get() : nullptr, std::string(kKeyChannel), LeftEyeBone(fKComponet));
}

}  // namespace KuvoLab
