/*
 * Maps key presses to editor actions. An update works out one modifier group from the held keys,
 * walks a table and calls the first row whose group and pressed key both match. The actions queue
 * protocol requests, post events, or call the undo stack, the camera framing and the editor
 * panels. Changing the display mode outlasts its key press: it queues one edit per object and
 * remembers the selection, and a listener puts that selection back once the last of those edits
 * has come through.
 */
#include "viewport/shortcuts/shortcut_key_com.h"

#include <utility>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/commands/animation_com.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/tools/command_keys.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/ui_event.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/cameras/camera_framing.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using Action = void (ShortcutKeyCom::*)();
using Group = ShortcutKeyCom::Group;

// A key may stand in several rows, as V does under Alt and under Shift with Alt, because a row
// answers only to its own group.
struct Shortcut {
    Group group;
    Key key;
    Action action;
};

// In the order in which they are tested.
constexpr Shortcut kShortcuts[] = {
    {Group::ShiftAlt, Key::V, &ShortcutKeyCom::PostStartOfRange},
    {Group::Control, Key::N, &ShortcutKeyCom::OpenNewPainting},
    {Group::Control, Key::S, &ShortcutKeyCom::SaveTestScene},
    {Group::Control, Key::Z, &ShortcutKeyCom::UndoOrRedo},
    {Group::Control, Key::Y, &ShortcutKeyCom::Redo},
    {Group::Alt, Key::Period, &ShortcutKeyCom::NextFrame},
    {Group::Alt, Key::Comma, &ShortcutKeyCom::PreviousFrame},
    {Group::Alt, Key::V, &ShortcutKeyCom::TogglePlay},
    {Group::Shift, Key::Equals, &ShortcutKeyCom::GizmoLarger},
    {Group::Shift, Key::Minus, &ShortcutKeyCom::GizmoSmaller},
    {Group::Plain, Key::S, &ShortcutKeyCom::KeySelection},
    {Group::Plain, Key::Insert, &ShortcutKeyCom::TogglePivotAdjustment},
    {Group::Plain, Key::F, &ShortcutKeyCom::FrameSelection},
    {Group::Plain, Key::Period, &ShortcutKeyCom::NextKey},
    {Group::Plain, Key::Comma, &ShortcutKeyCom::LastKey},
    {Group::Plain, Key::Digit4, &ShortcutKeyCom::ShowWireframe},
    {Group::Plain, Key::Digit5, &ShortcutKeyCom::ShowMaterial},
    {Group::Plain, Key::Digit6, &ShortcutKeyCom::ShowMaterialWireframe},
    {Group::Plain, Key::Digit7, &ShortcutKeyCom::ShowXray},
    {Group::Plain, Key::LeftBracket, &ShortcutKeyCom::UndoCamera},
    {Group::Plain, Key::RightBracket, &ShortcutKeyCom::RedoCamera},
    {Group::Plain, Key::B, &ShortcutKeyCom::ResetHairBones},
};

}  // namespace

// Yields exactly one group, so the tests run from the most specific down: Shift with Alt has to
// come before either alone. Control held with Shift gives Control, but Control with both Shift and
// Alt gives ShiftAlt. Only the left-hand modifiers count.
ShortcutKeyCom::Group ShortcutKeyCom::HeldGroup() {
    const bool alt = CommandKeys::IsHeld(Key::LeftAlt), shift = CommandKeys::IsHeld(Key::LeftShift);
    if (alt && shift) return Group::ShiftAlt;
    if (CommandKeys::IsHeld(Key::LeftControl)) return Group::Control;
    if (alt) return Group::Alt;
    if (shift) return Group::Shift;
    return Group::Plain;
}

// Steps through the sizes 0, 1 and 2 in a ring: up from 2 gives 3, which wraps to 0, and down from
// 0 gives -1, which wraps to 2.
int ShortcutKeyCom::NextSizeType(int current, bool up) {
    const int next = current + (up ? 1 : -1);
    return next >= 3 ? 0 : next < 0 ? 2 : next;
}

// The display mode edits are queued, so the listener is what tells SetDisplayMode's bookkeeping
// that one of them has come through.
void ShortcutKeyCom::OnCreate() { Listen(pb::Command::EditCurSelectNodes, &ShortcutKeyCom::AfterSelectionEdit); }

void ShortcutKeyCom::Update() {
    const Group group = HeldGroup();
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.group != group || !CommandKeys::WasPressed(shortcut.key)) continue;
        (this->*shortcut.action)();
        // One action per update: when two keys of a group go down together, the earlier row wins
        // and the other press is not acted on here.
        return;
    }
}

// ---- Timeline

void ShortcutKeyCom::PostStartOfRange() { EventManager::Post(SHOTCUTKEY_EVENT, std::string(SHOTCUTKEY_KEY_SAV)); }

void ShortcutKeyCom::StepFrame(int by) {
    // The new frame is posted rather than written to AnimModel here: at frame 12 a step of -1
    // posts 11.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, AnimModel::Instance().TimeLine_Frame + by);
}

Ref<TimelineRuler> ShortcutKeyCom::Timeline() {
    // The panel is kept between presses and looked up again while the reference is empty, so a
    // ruler that appears later is still found. Callers have to expect none.
    if (!timeline) timeline = FindEditorPanel<TimelineRuler>();
    return timeline;
}

void ShortcutKeyCom::TogglePlay() {
    if (const Ref<TimelineRuler> ruler = Timeline()) ruler->PlayOnTimelineUI(!AnimModel::Instance().isPlaying);
}

void ShortcutKeyCom::NextKey() {
    if (const Ref<TimelineRuler> ruler = Timeline()) ruler->NextKey();
}

void ShortcutKeyCom::LastKey() {
    if (const Ref<TimelineRuler> ruler = Timeline()) ruler->LastKey();
}

// Queues a key at the current frame for each selected transform on each layer being edited. It
// works on its own list, so the eye added below never enters the selection.
void ShortcutKeyCom::KeySelection() {
    Log("ShortcutKeyFrame : S");
    std::vector<Shared<ObjTranInfo>> list;
    for (const Shared<ObjTranInfo>& info : World::Com<ObjSelectCom>()->selectTranList) {
        if (info->transform) list.push_back(info);
    }
    // The eyes are keyed together.
    for (size_t i = 0, count = list.size(); i < count; ++i) {
        // The count was taken before the loop, so eyes appended here are not visited themselves.
        // Otherwise the left eye would add the right, the right would add the left, and the loop
        // would not end.
        if (list[i]->objType != ObjType::FK) continue;
        const Ref<FKBone> bone = list[i]->transform->GetComponent<FKBone>();
        if (!bone || (bone->bonePath != BonePath::RightEye && bone->bonePath != BonePath::LeftEye)) continue;
        const Ref<IKComponent> rig = bone->GetComponentInParent<IKComponent>(Inactive::Include);
        if (!rig) continue;
        const Ref<Transform> other =
            rig->GetBindingNode(bone->bonePath == BonePath::RightEye ? BonePath::LeftEye : BonePath::RightEye);
        if (other) list.push_back(MakeShared<ObjTranInfo>(*other, ObjType::FK));
    }
    const std::vector<int> layers = World::Com<AnimationCom>()->editingLayers;
    for (const Shared<ObjTranInfo>& item : list) {
        if (!item->transform) continue;
        const Ref<ArchiveBase> archive = item->transform->GetComponentInParent<ArchiveBase>(Inactive::Include);
        if (!archive) continue;
        for (const int layer : layers) {
            pb::AnimationKeyOperation key;
            key.set_index(archive->index);
            key.set_layerindex(layer);
            // The path is relative to the archive that owns the transform, and goes with that
            // archive's index: together they name the node to key.
            key.set_path(AnimTools::GetRelativePath(*item->transform, archive->GetTransform()));
            key.set_type(pb::AnimationKeyOperation::Add);
            key.set_beginframe(AnimModel::Instance().TimeLine_Frame);
            key.set_endframe(AnimModel::Instance().TimeLine_Frame);
            ProtocalTools::QueueProtocal(pb::Command::AnimationKeyOperation, key);
        }
    }
    // Reached even when the list was empty, so a refresh is scheduled whether or not a key was
    // queued.
    GlobalTimeCom::RunOnce(std::string("TIMELINE_REFRESH_SHORTCUTKEY"), 100,
                           [] { EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true); });
}

// ---- Gizmo and view

void ShortcutKeyCom::ChangeSize(bool up) {
    pb::OptSublineSizeType request;
    request.set_opertype(pb::OptSublineSizeType::SetData);
    request.set_stype(static_cast<pb::OptSublineSizeType::SublineSizeType>(
        NextSizeType(World::Com<ModelSublineCom>()->sublineSize.sizeType, up)));
    ProtocalTools::QueueProtocal(pb::Command::OptSublineSizeType, request);
    if (const Ref<BottomMenus> menus = FindEditorPanel<BottomMenus>()) menus->RefreshMainBomUISettingInfoCtrlSize();
}

void ShortcutKeyCom::TogglePivotAdjustment() {
    pb::EditSublineInfo request;
    request.set_opertype(pb::EditSublineInfo::SetIsAdjAxis);
    // The request carries the wanted state, the opposite of the present one, and not a bare
    // toggle.
    request.set_optbool(!World::Com<ModelSublineCom>()->isChangeAxis);
    ProtocalTools::QueueProtocal(pb::Command::EditSublineInfo, request);
    if (const Ref<BottomMenus> menus = FindEditorPanel<BottomMenus>()) menus->RefreshMainBomUIPos();
}

void ShortcutKeyCom::FrameSelection() {
    // With nothing selected the key frames what the picture shows, where a host's framing of everything also takes
    // in the lights.
    if (World::Com<ObjSelectCom>()->selectTranList.empty()) return CameraFraming::FrameWhatIsDrawn();
    pb::UpdateBoxShow request;
    request.set_stype(pb::UpdateBoxShow::Auto);
    ProtocalTools::QueueProtocal(pb::Command::UpdateBoxShow, request);
}

void ShortcutKeyCom::SetDisplayMode(int mode) {
    // Keys pressed before the edits of the last one have run give back the selection that was there before them all.
    const bool isFirst = displayModeEdits_.empty();
    Ring::Get().Execute<ArchiveBase>([this, mode](ArchiveBase& archive) {
        // Lights, cameras and prefabs get no edit and no entry in displayModeEdits_. The return
        // leaves only this archive's turn, and the others still follow.
        if (dynamic_cast<ArchiveLight*>(&archive) || dynamic_cast<ArchiveCamera*>(&archive) ||
            dynamic_cast<ArchivePrefab*>(&archive)) {
            return;
        }
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optvalue(static_cast<float>(mode));
        request.set_optindex(archive.index);
        ProtocalTools::QueueProtocal(pb::Command::EditCurSelectNodes, request);
        // Entries are added in the order of the queued requests, which AfterSelectionEdit relies
        // on. The value is read back from the message, so that its float comparison can be exact.
        displayModeEdits_.push_back({archive.index, request.optvalue()});
    });
    // Nothing is kept when no object took an edit, since no last edit would come to restore it.
    if (isFirst && !displayModeEdits_.empty()) keptSelection_ = World::Com<ObjSelectCom>()->selectTranList;
}

void ShortcutKeyCom::AfterSelectionEdit(const pb::EditCurSelectNodes& request, CommandSource source) {
    // Edits from another source or of another kind pass by without using up an entry.
    if (displayModeEdits_.empty() || source != CommandSource::Engine ||
        request.opertype() != pb::EditCurSelectNodes::SetVisualEffect) {
        return;
    }
    const DisplayModeEdit& next = displayModeEdits_.front();
    // Only the front entry is compared. With objects 1 and 2 and two quick presses, four entries
    // wait, and the selection returns after object 2's second edit, not after its first.
    if (request.optindex() != next.object || request.optvalue() != next.mode) return;
    displayModeEdits_.pop_front();
    if (!displayModeEdits_.empty()) return;

    // The service is made after the channel box, so the edit has already run and made its object the selection.
    ObjSelectCom& selecting = *World::Com<ObjSelectCom>();
    // The exchange also empties keptSelection_, so the old entries are not held on to until the
    // next change of mode.
    selecting.selectTranList = std::exchange(keptSelection_, {});
    // An object may have gone while the edits waited. Its entry is dropped before UpdateOBB works
    // on the list.
    std::erase_if(selecting.selectTranList, [](const Shared<ObjTranInfo>& info) { return !info->transform; });
    selecting.UpdateOBB();
}

void ShortcutKeyCom::UndoOrRedo() {
    // Control outranks Shift in the groups, so Ctrl+Shift+Z arrives here too.
    if (CommandKeys::IsHeld(Key::LeftShift)) return Redo();
    World::Com<OperStackCom>()->Undo();
}

void ShortcutKeyCom::Redo() { World::Com<OperStackCom>()->Redo(); }

// The camera id is read at the press, so after a switch of camera the same key acts on the new
// one.
void ShortcutKeyCom::UndoCamera() { World::Com<OperStackCom>()->UndoCamera(World::Com<CameraCom>()->curVCameraId); }

void ShortcutKeyCom::RedoCamera() { World::Com<OperStackCom>()->RedoCamera(World::Com<CameraCom>()->curVCameraId); }

// ---- Test harness

void ShortcutKeyCom::OpenNewPainting() {
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    if (!harness) return;
    // As for the editor's own new work, the work on screen gives way only once the user has said what becomes of its
    // unsaved changes.
    harness->ReplaceWorkThen("新建插画", [harness] {
        // The callback may run long after the key press, once the user has answered, so the
        // harness is tested again.
        if (!harness) return;
        // The painting has to be prepared before the reset is posted, because the reload is what
        // opens it. Its size is the screen's at this moment, not at the key press.
        harness->SetOpenPaintingMsgByRestart(Screen::Get().size.x, Screen::Get().size.y);
        EventManager::Post(MainEvent::SCENE_RESET);
    });
}

void ShortcutKeyCom::SaveTestScene() {
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->SaveKuvoScene();
}

// Re-fitting rebuilds the hair's cloth of every figure: a developer's key, never a user's.
void ShortcutKeyCom::ResetHairBones() {
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    // Debug mode is asked for at each press, so switching it takes effect on the next one.
    if (harness && harness->ShowDebugPannel()) harness->ResetHairBone();
}

}  // namespace Kuvo3
