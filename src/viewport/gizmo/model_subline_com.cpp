/*
 * Holds the state of the transform gizmo (target, pivot, mode, space, style and size) and changes
 * it on host commands and keys. Enabling it hooks it into pointer input, picking and line drawing;
 * disabling it drops the target. `SetTarget` stores the refused modes, the pivot and the owning
 * archive, from which later calls work out whether the gizmo reacts, which axes are locked and
 * which magnet applies. Each frame `Update` looks for the nearest axis and reads the keys, and
 * `LateUpdate` renews the axes and lines. Commands that change the transform space or the axis
 * adjustment also leave an undo step.
 */
#include "viewport/gizmo/model_subline_com.h"

#include <algorithm>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/tools/command_keys.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "platform/graphics/material.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "posing/channel_box/channel_box_com.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

// The list names the modes that are not allowed, so an empty one refuses nothing.
bool Refuses(const std::vector<pb::SublineOptMode>& list, pb::SublineOptMode mode) {
    return std::ranges::find(list, mode) != list.end();
}

/// Whether the target is a rig's control or bone that a locked layer holds. The figure's own record knows nothing of
/// it, and the gizmo may still be on the handle that was picked before its layer was locked.
bool IsHandleLockedByItsLayer(const Transform& target) {
    // One object may carry several bone components, and a single locked one is enough to lock the
    // handle.
    if (const Ref<IKCtrl> control = target.GetComponent<IKCtrl>(); control && control->lockInDisplayer) return true;
    return std::ranges::any_of(target.GetComponents<FKBone>(),
                               [](const Ref<FKBone>& bone) { return bone && bone->lockInDisplayer; });
}

}  // namespace

// Throws when there is no view camera, which is why the frame steps and `SetOptType` ask `HasView`
// before they touch the lines or the nearest axis.
Camera& ModelSublineCom::myCamera() const {
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera) throw Error("The gizmo has no view camera");
    return *camera;
}

// Vertex moving comes first and needs no archive. Axis adjustment has its own switch and type, so
// while it is on, an object with `ismagnetism` set but `ismagnetismaxis` unset gets None.
pb::TranInfo::MagnetismType ModelSublineCom::magnetismType() const {
    if (isVertexMove) return pb::TranInfo::Vertex;
    if (!targetArchive) return pb::TranInfo::None;
    const pb::TranInfo& info = *targetArchive->tranInfo;
    if (isChangeAxis) return info.ismagnetismaxis() ? info.magnetismaxistype() : pb::TranInfo::None;
    return info.ismagnetism() ? info.magnetismtype() : pb::TranInfo::None;
}

// ---- Switching on and off

void ModelSublineCom::OnCreate() {
    lineMaterial = MakeShared<Material>("Custom/Lines");
    Listen(pb::Command::SetSublineOptMode, &ModelSublineCom::OnSetSublineOptMode);
    Listen(pb::Command::SetSublineTransformSpace, &ModelSublineCom::OnSetSublineTransformSpace);
    Listen(pb::Command::OptSublineControllerStyle, &ModelSublineCom::OnOptSublineControllerStyle);
    Listen(pb::Command::OptSublineSizeType, &ModelSublineCom::OnOptSublineSizeType);
    Listen(pb::Command::EditSublineInfo, &ModelSublineCom::OnEditSublineInfo);
}

void ModelSublineCom::OnEnable() {
    InputCom& input = *World::Com<InputCom>();
    // The callback is kept beyond this call, so it tests its reference before each use; an empty
    // one counts as not hit.
    input.RegistCtrlLayer(CtrlLayer::Subline,
                          [self = Ref(this)](Vec3 pointer) { return self && self->IsSelect(pointer); });
    World::Com<CameraCom>()->RegistGLRenderLayer(GLRenderLayer::MODEL_SUBLINE,
                                                 [self = Ref(this)](Camera& camera, ImmediateBatch& batch) {
                                                     if (self) self->RenderObject(camera, batch);
                                                 });
    input.onOneTouchBeginEvt.Add(this, &ModelSublineCom::onOneTouchBegin);
    input.onClickDownEvt.Add(this, &ModelSublineCom::onClickDownEvt);
    input.onClickUpEvt.Add(this, &ModelSublineCom::onClickUpEvt);
}

void ModelSublineCom::OnDisable() {
    // Enabling needs both components to be present, but here either may be missing, so each is
    // tested before its handlers are taken out.
    if (const Ref<CameraCom> cameras = World::Com<CameraCom>())
        cameras->RemoveGLRenderLayer(GLRenderLayer::MODEL_SUBLINE);
    if (const Ref<InputCom> input = World::Com<InputCom>()) {
        input->onOneTouchBeginEvt.RemoveAll(this);
        input->onClickDownEvt.RemoveAll(this);
        input->onClickUpEvt.RemoveAll(this);
    }
    SetTarget(nullptr, {}, true, false);
}

// ---- Target and mode

void ModelSublineCom::SetTarget(Ref<Transform> target, std::vector<pb::SublineOptMode> list, bool updatePos,
                                bool vertexMove) {
    // Kept beyond this call, because `SetOptType` checks every later mode against it. With only
    // Scale refused, switching to Scale turns `interactable` off and switching back to Move turns
    // it on again.
    lockOptTypes = std::move(list);
    isVertexMove = vertexMove;
    isUpdatePos = updatePos;
    targetObj = target;
    curObj = target;
    interactableIgnoreColor = true;
    if (!target) return;
    Log("添加选中：{}", target->GetObject().name);
    // Reads `targetObj` and `isUpdatePos`, so both must be set by now. With `updatePos` false the
    // pivot stays where it was.
    UpdatePivotPoint();
    targetArchive = target->GetComponentInParent<ArchiveBase>(Inactive::Include);
    interactable = !Refuses(lockOptTypes, transformType);
}

// `isNotice` tells the host of a change that it did not ask for, as with the mode keys; the
// command handler passes false, so a host's own request is not echoed back.
void ModelSublineCom::SetOptType(pb::SublineOptMode mode, bool isNotice) {
    transformType = mode;
    interactable = !Refuses(lockOptTypes, mode);
    if (isNotice) {
        pb::SetSublineOptMode notice;
        notice.set_mode(mode);
        ProtocalTools::SendProtocal(pb::Command::SetSublineOptMode, notice);
    }
    if (HasView()) SetLines();
}

void ModelSublineCom::UpdatePivotPoint() {
    if (targetObj && isUpdatePos) pivotPoint = targetObj->Position();
}

// Applying the limits may shift the object, so the pivot is read again once the two are 1e-5 or
// more apart (1e-10 is that distance squared). Smaller differences leave the pivot as it is.
void ModelSublineCom::CheckLock(Transform& transform, pb::SublineOptMode mode) {
    World::Com<ChannelBoxCom>()->UpdateTransformByLimit(transform, mode);
    if (LengthSquared(transform.Position() - pivotPoint) >= 1e-10f) UpdatePivotPoint();
}

// Without a target every axis counts as locked. A lock on the whole object outranks the channels,
// which are asked only afterwards and for the present mode: while moving, a lock on the Y channel
// alone gives {false, true, false}.
std::array<bool, 3> ModelSublineCom::LockedAxes() const {
    if (!targetObj) return {true, true, true};
    bool whole = false;
    if (const Ref<SceneChild> child = targetObj->GetComponent<SceneChild>()) {
        // A scene child answers by its own record alone; the archive's locks are read only for a
        // target that has no such component.
        whole = child->tranInfo->islock();
    } else if (targetArchive) {
        whole = targetArchive->tranInfo->islock() || targetArchive->tranInfo->islockindisplaylayer();
    }
    whole = whole || IsHandleLockedByItsLayer(*targetObj);
    if (whole) return {true, true, true};
    const ChannelBoxCom& channels = *World::Com<ChannelBoxCom>();
    return {channels.IsLock(targetObj, transformType, pb::X), channels.IsLock(targetObj, transformType, pb::Y),
            channels.IsLock(targetObj, transformType, pb::Z)};
}

// ---- Commands

void ModelSublineCom::OnSetSublineOptMode(const pb::SetSublineOptMode& request) {
    // A mode the gizmo does not know would leave it with no handles at all.
    if (!pb::SublineOptMode_IsValid(request.mode())) {
        throw Error("{} is no gizmo mode", static_cast<int>(request.mode()));
    }
    // Asking for the present mode again does nothing, so the lines are not rebuilt.
    if (request.mode() != transformType) SetOptType(request.mode(), false);
}

// Returns whether a space really changed, which decides if the caller records an undo step. Only
// Rotate and Move have a space to set, so a request for Scale gives false, as does an unknown
// space, which is caught before the cast.
bool ModelSublineCom::ApplyTransformSpace(const pb::SetSublineTransformSpace& request) {
    TransformSpace* space = request.mode() == pb::Rotate ? &rotateTranSpace
                            : request.mode() == pb::Move ? &moveTranSpace
                                                         : nullptr;
    if (!space || !pb::SetSublineTransformSpace::TransformSpace_IsValid(request.space())) return false;
    const auto wanted = static_cast<TransformSpace>(request.space());
    if (*space == wanted) return false;
    *space = wanted;
    return true;
}

void ModelSublineCom::OnSetSublineTransformSpace(const pb::SetSublineTransformSpace& request) {
    // Must be built before the request is applied, while the old space is still there. For a mode
    // other than Rotate it takes the move space, which does no harm for Scale: that request is
    // refused next and this copy is dropped.
    pb::SetSublineTransformSpace undo = request;
    undo.set_space(request.mode() == pb::Rotate
                       ? static_cast<pb::SetSublineTransformSpace::TransformSpace>(rotateTranSpace)
                       : static_cast<pb::SetSublineTransformSpace::TransformSpace>(moveTranSpace));
    if (!ApplyTransformSpace(request)) return;
    // Serves undo and redo alike, as each hands over its own packed message. It calls
    // `ApplyTransformSpace` and not the command handler, so replaying a step adds no new one.
    const auto apply = [self = Ref(this)](const Any& data, const OptionalNode&) {
        if (self) self->ApplyTransformSpace(Unpack<pb::SetSublineTransformSpace>(data));
    };
    World::Com<OperStackCom>()->AddCommit(MakeShared<OpCommit>(pb::Command::SetSublineTransformSpace, apply,
                                                               ProtocalTools::Pack(undo), std::nullopt,
                                                               ProtocalTools::Pack(request), std::nullopt));
}

// Taken by value because a read fills in the style and sends the same message back as its answer.
void ModelSublineCom::OnOptSublineControllerStyle(pb::OptSublineControllerStyle request) {
    if (request.otype() == pb::OptSublineControllerStyle::GetData) {
        request.set_style(static_cast<pb::OptSublineControllerStyle::ControllerStyle>(contrlType));
        return ProtocalTools::SendProtocal(pb::Command::OptSublineControllerStyle, request);
    }
    if (!pb::OptSublineControllerStyle::ControllerStyle_IsValid(request.style())) {
        throw Error("{} is no gizmo style", static_cast<int>(request.style()));
    }
    contrlType =
        request.style() == pb::OptSublineControllerStyle::SingleAxis ? ContrlType::SingleAxis : ContrlType::ThreeAxis;
}

void ModelSublineCom::OnOptSublineSizeType(pb::OptSublineSizeType request) {
    if (request.opertype() == pb::OptSublineSizeType::GetData) {
        request.set_stype(sublineSize.sizeType);
        return ProtocalTools::SendProtocal(pb::Command::OptSublineSizeType, request);
    }
    // Only a read is answered; whatever else a host sends is taken as a new size.
    sublineSize.SetScale(request.stype());
}

void ModelSublineCom::OnEditSublineInfo(pb::EditSublineInfo request) {
    switch (request.opertype()) {
        case pb::EditSublineInfo::GetIsAdjAxis:
            request.set_optbool(isChangeAxis);
            return ProtocalTools::SendProtocal(pb::Command::EditSublineInfo, request);
        case pb::EditSublineInfo::SetIsAdjAxis: {
            // The same value again would leave an undo step that undoes nothing.
            if (request.optbool() == isChangeAxis) return;
            // Copies the request and puts the old flag in it before the field changes, so the two
            // messages differ only in that value.
            pb::EditSublineInfo undo = request;
            undo.set_optbool(isChangeAxis);
            isChangeAxis = request.optbool();
            const auto apply = [self = Ref(this)](const Any& data, const OptionalNode&) {
                if (self) self->isChangeAxis = Unpack<pb::EditSublineInfo>(data).optbool();
            };
            World::Com<OperStackCom>()->AddCommit(MakeShared<OpCommit>(pb::Command::EditSublineInfo, apply,
                                                                       ProtocalTools::Pack(undo), std::nullopt,
                                                                       ProtocalTools::Pack(request), std::nullopt));
            return;
        }
        default: return;
    }
}

// ---- Every frame

bool ModelSublineCom::HasView() const { return static_cast<bool>(World::Com<LayerCom>()->mainCamera()); }

void ModelSublineCom::Update() {
    // While `isTouch` is set the axis is not chosen again, so it stays the same however the
    // pointer moves.
    if (interactable && !isTouch && HasView()) SetNearAxis();
    using enum Key;
    // With Ctrl or Alt held these letters belong to other shortcuts, such as Ctrl+N for a new illustration.
    if (CommandKeys::IsHeld(LeftControl) || CommandKeys::IsHeld(LeftAlt)) return;
    constexpr std::pair<Key, pb::SublineOptMode> kModeKeys[] = {{W, pb::Move}, {E, pb::Rotate}, {R, pb::Scale}};
    for (const auto& [key, mode] : kModeKeys) {
        // Each key is tested on its own: if W and E go down in the same frame, both modes are set
        // and announced in table order, and Rotate remains.
        if (CommandKeys::WasPressed(key)) SetOptType(mode, true);
    }
    if (CommandKeys::WasPressed(T)) isChangeAxis = !isChangeAxis;
    if (CommandKeys::WasPressed(N)) contrlType = ContrlType::ThreeAxis;
    if (CommandKeys::WasPressed(M)) contrlType = ContrlType::SingleAxis;
}

void ModelSublineCom::LateUpdate() {
    if (!targetObj || !HasView()) return;
    // The axes are renewed every frame from the target, the pivot and the space, before the lines
    // are built, so that the gizmo keeps up with an object that something else has turned.
    axisInfo.Set(*targetObj, pivotPoint, transformSpace());
    SetLines();
}

}  // namespace Kuvo3
