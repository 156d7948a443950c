// How the constraint's record drives its target.

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/staging/preposign_member.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/constraints/constraint_kinds.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

constexpr int kMissingSourceDelay_ms = 100;
// Both are measured against the pose stored for the source, which is replaced only once a
// threshold is passed. Slow drift therefore adds up: at 0.004 per frame the third frame reaches
// 0.012 and counts as movement.
constexpr float kMovedDistance = 0.01f;
constexpr float kMovedDegrees = 0.1f;
constexpr float kStrayDistance = 0.001f;
constexpr double kIdleSeconds = 0.1;

// The order matters, because `Covers` casts `axis / 3` straight to this type.
enum class Channel { Move, Rotate, Scale };

/// One of the axis masks of a platform constraint.
struct Mask {
    Channel channel;
    pb::ConstraintType type;
    AxisMask& (*of)(Constraint& constraint);
};

// Gives masks of different constraint classes one function type, so that they fit in one table.
// The cast is valid only for a constraint that really is a `T`, which the callers ensure by
// fetching it with `FindCst(mask.type)`.
template <class T, AxisMask T::*axes>
AxisMask& AxesOf(Constraint& constraint) {
    return static_cast<T&>(constraint).*axes;
}

// A parent constraint has two entries because it keeps separate masks for position and rotation.
// Loops over this table therefore visit it twice.
constexpr Mask kMasks[] = {
    {Channel::Move, pb::CstPos, AxesOf<PositionConstraint, &PositionConstraint::axes>},
    {Channel::Move, pb::CstParent, AxesOf<ParentConstraint, &ParentConstraint::positionAxes>},
    {Channel::Rotate, pb::CstRot, AxesOf<RotationConstraint, &RotationConstraint::axes>},
    {Channel::Rotate, pb::CstAim, AxesOf<AimConstraint, &AimConstraint::axes>},
    {Channel::Rotate, pb::CstParent, AxesOf<ParentConstraint, &ParentConstraint::rotationAxes>},
    {Channel::Scale, pb::CstScale, AxesOf<ScaleConstraint, &ScaleConstraint::axes>},
};

bool IsTransformChannel(pb::ChannelAxis axis) { return axis >= pb::MoveX && axis <= pb::ScaleZ; }
// The remainder is taken before the shift: channel 4 gives 4 % 3 = 1 and so bit value 2, the
// second axis of its group.
AxisMask BitOf(pb::ChannelAxis axis) { return 1 << axis % 3; }
// Channel 4 gives 4 / 3 = 1, which is `Rotate`, so the rotation, aim and parent rotation masks
// match. The range check comes first, as other channels have no group here.
bool Covers(const Mask& mask, pb::ChannelAxis axis) {
    return IsTransformChannel(axis) && mask.channel == static_cast<Channel>(axis / 3);
}

/// Puts the target at once where the offset of a source that has just been added says.
void SnapToNewSource(Constraint& constraint, const pb::ConstraintNode& node,
                     std::span<const ConstraintSource> earlier) {
    // Sliders and sources are matched by index, so the sources must have been rebuilt from this
    // node. Sources that were already followed do not move the target. With several new ones, the
    // last that has an offset decides.
    for (int i = 0; i < node.sliders_size(); ++i) {
        const Ref<Transform> source = constraint.sources[i].transform;
        if (!source || !node.sliders(i).has_posoffset()) continue;
        if (std::ranges::count(earlier, source, &ConstraintSource::transform) > 0) continue;
        const Vec3 offset = ProtocalTools::StructToVector3(node.sliders(i).posoffset());
        constraint.GetTransform().SetPosition(source->WorldPose() * offset);
    }
}

}  // namespace

// ---- Applying a node

Ref<Constraint> ArchiveConstraint::FindCst(pb::ConstraintType type) const {
    return targetTran ? ConstraintKind::Of(type).find(targetTran->GetObject()) : nullptr;
}

// `targetTran` must be resolved before a node with sliders is applied. Without a node or sliders
// the platform constraint is taken off; otherwise the present one is reused, which keeps its axis
// masks.
void ArchiveConstraint::Apply(pb::ConstraintType type, Origin origin) {
    if (!HasNodeInfo(type) || cstDic.at(type).sliders().empty()) return RemoveCstByType(type);
    pb::ConstraintNode& node = cstDic.at(type);
    const ConstraintKind& kind = ConstraintKind::Of(type);
    const Ref<Constraint> present = FindCst(type);
    Constraint& constraint = *(present ? present : kind.add(targetTran->GetObject()));

    // The old sources are kept aside so that `SnapToNewSource` can tell which are new. The list is
    // refilled with one entry per slider, empty ones included, because weights and offsets are
    // matched to sliders by index.
    const std::vector<ConstraintSource> earlier = std::exchange(constraint.sources, {});
    for (const pb::ConstraintSlider& slider : node.sliders())
        constraint.sources.push_back({ResolveSource(type, slider)});
    // Weights go in before the offsets, since a measured offset is taken against the weighted mean
    // of the sources.
    ApplyWeights(constraint, node);

    // Must come before `applyOffsets`, which measures missing offsets from where the target stands
    // and would otherwise use the place before the snap.
    if (type == pb::CstParent && origin == Origin::Edit) SnapToNewSource(constraint, node, earlier);
    kind.applyOffsets(constraint, node);
    // Replaces the rest position that `applyOffsets` has just taken from the node, so it has to
    // follow it.
    if (type == pb::CstParent && tIkCtrl) static_cast<ParentConstraint&>(constraint).restPosition = tIkCtrl->originPos;
    // Set after `applyOffsets`, so `ApplyPosition` still sees whether the constraint was active
    // before this call.
    constraint.active = node.ison() && !node.isedit();
    if (origin != Origin::Saved) return;
    constraint.Resume();
    // The axes that the target's channels forbid are kept by those channels, not by the record. A bone's move channels
    // are always forbidden, since a bone is never typed to a place, and so say nothing of what its constraint drives.
    if (present) return;
    const bool isBone = static_cast<bool>(targetTran->GetComponent<FKBone>());
    if (const auto* channels = World::Com<ChannelBoxCom>()->GetChanelBoxAxis(targetTran)) {
        for (const pb::ChannelBoxNode& channel : *channels) {
            if (channel.isforbidden() && !(isBone && IsChannelOf(pb::Move, channel.caxis()))) {
                SetFreeze(channel.caxis(), true);
            }
        }
    }
}

// An unknown index gives an empty source, and the caller still keeps its slot. For the kinds that
// follow parts it also schedules the deletion check.
Ref<Transform> ArchiveConstraint::ResolveSource(pb::ConstraintType type, const pb::ConstraintSlider& slider) {
    const bool followsParts = ConstraintKind::Of(type).followsParts;
    const Ref<ArchiveBase> source = Ring::Get().Find<ArchiveBase>(slider.cstindex());
    if (!source) {
        LogError("未找到改ID对应的物体 {}", slider.cstindex());
        if (followsParts) DeleteLater(kMissingSourceDelay_ms);
        return nullptr;
    }
    UpdateIsPreCst(*source);
    // Every kind follows a picked bone; only those that follow parts also take a camera's head for the whole camera.
    if (!slider.bonename().empty() || followsParts) return GetBindTran(*source, slider.bonename());
    return source->GetTransform();
}

// For a bone bound to an IK control, the control's transform is followed instead of the bone's.
// Registering with the rig is what keeps `isPlay` current, and `LateUpdate` corrects the place
// only while that is set.
Transform& ArchiveConstraint::GetBindTran(ArchiveBase& source, const std::string& boneName) {
    if (boneName.empty()) {
        const Ref<ArchiveCamera> camera = source.GetComponent<ArchiveCamera>();
        return camera ? camera->GetBindTran() : source.GetTransform();
    }
    Transform& bone = FindBone(source, boneName);
    const Ref<FKBone> handle = bone.GetComponent<FKBone>();
    if (!handle || !handle->fkBindIK) return bone;
    if (const Ref<IKComponent> rig = handle->fkBindIK->ikCore) {
        rig->RegisteaarPlayingEvt({this, &ArchiveConstraint::OnPlayChange});
    }
    return handle->fkBindIK->GetTransform();
}

// Once one source is a pose member the flag stays set, and sources resolved later return here
// without having their origin index updated.
void ArchiveConstraint::UpdateIsPreCst(ArchiveBase& source) {
    if (isPoseCst) return;
    isPoseCst = static_cast<bool>(source.GetComponent<Preposign::PreposignMember>());
    if (!isPoseCst) source.UpdateSelfOriginIndex();
}

// ---- Edit mode

void ArchiveConstraint::SetIsEdit(bool isEdit) {
    for (auto entry = cstDic.begin(); entry != cstDic.end(); ++entry) {
        pb::ConstraintNode& node = entry.value();
        const Ref<Constraint> constraint = FindCst(entry.key());
        // Capturing walks sliders and sources in parallel, so a node whose counts differ is passed
        // over and keeps its edit flag as well.
        if (!constraint || node.sliders().empty() || std::ssize(constraint->sources) != node.sliders_size()) continue;

        // A target that a partial weight holds on its way to the sources has not been put there by the user.
        const bool isBlending = constraint->active && constraint->weight > 0 && constraint->weight < 1;
        // Offsets are captured before the constraint is switched on again. If it is still active
        // at weight 0.5, the target stands between rest and sources, and capturing would turn that
        // halfway place into the offset.
        if (!isEdit && !isBlending) ConstraintKind::Of(entry.key()).captureOffsets(*constraint, node);
        node.set_isedit(isEdit);
        constraint->active = node.ison() && !isEdit;
    }
}

// ---- Freezing channels

AxisMask ArchiveConstraint::CopyAxis(AxisMask origin, pb::ChannelAxis axis, bool isForbidden) {
    // With origin 7, forbidding channel 4 gives 7 & ~2 = 5, and allowing it again gives 5 | 2 = 7.
    // The 0 for other channels never reaches a mask through `SetFreeze`, which asks `Covers`
    // first.
    if (!IsTransformChannel(axis)) return 0;
    return isForbidden ? origin & ~BitOf(axis) : origin | BitOf(axis);
}

// A mask holds the axes that are driven, so freezing clears the bit and releasing sets it.
void ArchiveConstraint::SetFreeze(pb::ChannelAxis axis, bool isOn) {
    for (const Mask& mask : kMasks) {
        const Ref<Constraint> constraint = FindCst(mask.type);
        if (constraint && Covers(mask, axis)) mask.of(*constraint) = CopyAxis(mask.of(*constraint), axis, isOn);
    }
}

void ArchiveConstraint::SetAllFreeze(AxisMask axes) {
    for (const Mask& mask : kMasks) {
        if (const Ref<Constraint> constraint = FindCst(mask.type)) mask.of(*constraint) = axes;
    }
}

bool ArchiveConstraint::GetFreeze(pb::ChannelAxis axis) const {
    // One constraint that drives the channel is enough. After `SetFreeze(axis, true)` the answer
    // is false, since the bit was cleared in each mask that covers the channel.
    return std::ranges::any_of(kMasks, [&](const Mask& mask) {
        const Ref<Constraint> constraint = FindCst(mask.type);
        return constraint && Covers(mask, axis) && (mask.of(*constraint) & BitOf(axis)) != 0;
    });
}

// A move channel also takes off the parent constraint, and with it the turning that it drove. The
// node stays without sliders, so `HasNodeInfo` remains true while a later `Apply` adds nothing
// back.
void ArchiveConstraint::DeleteConstraint(pb::ChannelAxis axis) {
    for (const Mask& mask : kMasks) {
        if (!Covers(mask, axis)) continue;
        RemoveCstByType(mask.type);
        if (HasNodeInfo(mask.type)) cstDic.at(mask.type).clear_sliders();
    }
}

// ---- Following with IK. The solver works only while a control is pressed, so a constrained control is kept pressed
// for as long as its sources move.

void ArchiveConstraint::UpdateCstSourceDic() {
    // `HasCstSouce` searches the list while it is being built, so a transform followed by several
    // constraints is entered once. The poses are taken now, so a rebuild does not itself count as
    // movement.
    cstSouces.clear();
    if (!targetTran) return;
    for (const Ref<Constraint>& constraint : targetTran->GetComponents<Constraint>()) {
        for (const ConstraintSource& source : constraint->sources) {
            if (!source.transform || HasCstSouce(source.transform, false)) continue;
            cstSouces.push_back({source.transform, source.transform->WorldPose()});
        }
    }
}

bool ArchiveConstraint::HasCstSouce(Ref<Transform> tran, bool checkIsIk) const {
    return (tIkCtrl || !checkIsIk) && std::ranges::count(cstSouces, tran, &SourceState::transform) > 0;
}

std::vector<Ref<Transform>> ArchiveConstraint::GetSouceTrans() const {
    std::vector<Ref<Transform>> transforms;
    for (const SourceState& source : cstSouces) {
        if (source.transform) transforms.push_back(source.transform);
    }
    return transforms;
}

void ArchiveConstraint::Update() {
    if (bType == pb::Ik && !cstDic.empty() && !isClear) UpdateCstSource();
}

void ArchiveConstraint::UpdateCstSource() {
    const Ref<IKComponent> rig = tIkCtrl ? tIkCtrl->ikCore : nullptr;
    // The stored poses are left alone on this return, so movement during an animation or a drag is
    // still noticed afterwards.
    if (!rig || rig->isAnimPlaying() || (rig->isFKUpdate && World::Com<ModelSublineCom>()->isTransforming)) return;

    const auto moved = std::ranges::find_if(cstSouces, [](const SourceState& source) {
        return source.transform && (Distance(source.transform->Position(), source.pose.position) > kMovedDistance ||
                                    Angle(source.transform->Rotation(), source.pose.rotation) > kMovedDegrees);
    });
    if (moved == cstSouces.end()) return;
    // Only the first moved source is refreshed. Others keep their old pose and are found in later
    // frames, which is enough because one is all it takes to keep the control pressed.
    moved->pose = moved->transform->WorldPose();
    isStartCst = true;
    if (!coroutine.IsRunning()) coroutine = StartRoutine(IStartCst());
}

// Each pass of the loop clears the flag and waits, and `UpdateCstSource` sets it again while
// sources move. The control is released after a wait of 0.1 seconds in which nothing moved.
Routine ArchiveConstraint::IStartCst() {
    pressedControl = tIkCtrl;
    pressedControl->OnTouchBegin();
    co_await NextFrame();
    // `ReleaseControl` may have emptied this during the wait.
    if (pressedControl) pressedControl->OnTouch();
    co_await NextFrame();
    while (std::exchange(isStartCst, false)) co_await Seconds(kIdleSeconds);
    ReleaseControl();
}

// The member is emptied first, so a second call does nothing. It releases the control that was
// pressed, even if `tIkCtrl` has changed since.
void ArchiveConstraint::ReleaseControl() {
    const Ref<IKCtrl> control = std::exchange(pressedControl, nullptr);
    if (!control) return;
    control->OnTouchEnd();
    if (const Ref<IKComponent> rig = control->ikCore) rig->EndCst();
}

void ArchiveConstraint::LateUpdate() {
    if (isPlay && HasNodeInfo(pb::CstParent)) CheckPos();
}

/// A playing rig may move its controls after the constraints have had their turn.
void ArchiveConstraint::CheckPos() {
    const Ref<Constraint> constraint = FindCst(pb::CstParent);
    // Below full weight the target belongs somewhere between its rest place and its sources, so
    // their mean is not where it should be.
    if (!constraint || !constraint->active || constraint->weight < 1) return;

    // Stays empty when no source has both a transform and weight, and the target is then left
    // where it is.
    std::optional<WeightedMean<Vec3>> place;
    for (const ConstraintSource& source : constraint->sources) {
        if (!source.transform || source.weight <= 0) continue;
        if (!place) place.emplace();
        place->Add(source.transform->WorldPose() * source.positionOffset, source.weight);
    }
    if (place && Distance(targetTran->Position(), place->Value()) > kStrayDistance) {
        targetTran->SetPosition(place->Value());
    }
}

}  // namespace Kuvo3
