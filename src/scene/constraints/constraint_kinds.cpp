// The position, rotation, scale and aim constraints have one offset for all their sources. It is taken against the
// sources' weighted mean and stored in every slider, so that it survives the removal of any of them.

#include "scene/constraints/constraint_kinds.h"

#include "common/utils/hierarchy.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::StructToVector3;
using ProtocalTools::Vector3ToStruct;
using Slider = pb::ConstraintSlider;

// Member pointers let one set of helpers read and write any of the four offsets of a slider.
struct OffsetField {
    bool (Slider::*has)() const;
    const pb::Position& (Slider::*get)() const;
    pb::Position* (Slider::*edit)();
};

constexpr OffsetField kPosition{&Slider::has_posoffset, &Slider::posoffset, &Slider::mutable_posoffset};
// Holds Euler angles in spite of its name: `CaptureRotation` and `ApplyParent` both write
// `EulerAngles()` to it.
constexpr OffsetField kRotation{&Slider::has_quaoffset, &Slider::quaoffset, &Slider::mutable_quaoffset};
constexpr OffsetField kScale{&Slider::has_scaleoffset, &Slider::scaleoffset, &Slider::mutable_scaleoffset};
constexpr OffsetField kAim{&Slider::has_aimoffset, &Slider::aimoffset, &Slider::mutable_aimoffset};

/// That of the last slider that has one.
Vec3 StoredOffset(const pb::ConstraintNode& node, const OffsetField& field, Vec3 otherwise) {
    // Later sliders overwrite earlier ones, and `otherwise` comes back unchanged when none has the
    // field.
    for (const Slider& slider : node.sliders()) {
        if ((slider.*field.has)()) otherwise = StructToVector3((slider.*field.get)());
    }
    return otherwise;
}

void StoreOffset(pb::ConstraintNode& node, const OffsetField& field, Vec3 offset) {
    // The mutable accessor creates the field where it was absent, so afterwards each slider
    // reports that it has one.
    for (Slider& slider : *node.mutable_sliders()) *(slider.*field.edit)() = Vector3ToStruct(offset);
}

/// Sources without weight count equally while none has any, so that an offset taken then suits them later.
template <class T>
T MeanOf(const Constraint& constraint, T (Transform::*read)() const) {
    // With sources at 0 and 10, weights 0 and 0 give a mean of 5, while weights 0 and 1 give 10.
    // Sources without a transform are left out of both the test and the mean.
    const bool weighted = std::ranges::any_of(
        constraint.sources, [](const ConstraintSource& source) { return source.transform && source.weight > 0; });
    WeightedMean<T> mean;
    for (const ConstraintSource& source : constraint.sources) {
        const float weight = weighted ? source.weight : 1;
        if (source.transform && weight > 0) mean.Add((*source.transform.*read)(), weight);
    }
    return mean.Value();
}

// ---- Position, rotation and scale

void MeasurePosition(PositionConstraint& constraint) {
    // A target at 7 whose equally weighted sources stand at 0 and 10 gets 7 - 5 = 2.
    constraint.offset = constraint.GetTransform().Position() - MeanOf(constraint, &Transform::Position);
}

void ApplyPosition(PositionConstraint& constraint, pb::ConstraintNode&) {
    // An active constraint keeps its present offset, as measuring would take a place that the
    // constraint itself produced. `active` is still the state from before the node was applied.
    if (!constraint.active) MeasurePosition(constraint);
}

void CapturePosition(PositionConstraint& constraint, pb::ConstraintNode& node) {
    MeasurePosition(constraint);
    StoreOffset(node, kPosition, constraint.offset);
}

void ApplyRotation(RotationConstraint& constraint, pb::ConstraintNode& node) {
    constraint.offset = StoredOffset(node, kRotation, kZero);
}

void CaptureRotation(RotationConstraint& constraint, pb::ConstraintNode& node) {
    const Quat sources = MeanOf(constraint, &Transform::Rotation);
    // The offset is expressed in the frame of the sources, so the mean rotation times the offset
    // gives the target's rotation back. About a single axis, sources at 30 degrees and a target at
    // 50 give 20.
    constraint.offset = (Inverse(sources) * constraint.GetTransform().Rotation()).EulerAngles();
    StoreOffset(node, kRotation, constraint.offset);
}

void ApplyScale(ScaleConstraint& constraint, pb::ConstraintNode& node) {
    // The scale offset is a factor, so one rather than zero is the neutral value.
    constraint.offset = StoredOffset(node, kScale, kOne);
}

void CaptureScale(ScaleConstraint& constraint, pb::ConstraintNode& node) {
    const Vec3 sources = MeanOf(constraint, &Transform::WorldScale);
    // A target scale of 3 over a source mean of 2 gives 3 * 0.5 = 1.5 on that axis.
    constraint.offset = constraint.GetTransform().WorldScale() * SafeReciprocal(sources);
    StoreOffset(node, kScale, constraint.offset);
}

// ---- Aim

Vec3 LocalDirectionTo(const Transform& target, Vec3 point) {
    // Local to the target, so the result names the side of the target that faces the point,
    // however the target is turned.
    return target.InverseTransformDirection(point - target.Position());
}

// A slider without an offset gets the direction in which its source lies now. Existing offsets
// stay, so applying a node again does not take a new aim from them.
void ApplyAim(AimConstraint& constraint, pb::ConstraintNode& node) {
    const Transform& target = constraint.GetTransform();
    for (int i = 0; i < node.sliders_size(); ++i) {
        const Ref<Transform> source = constraint.sources[i].transform;
        if (!source || node.sliders(i).has_aimoffset()) continue;
        *node.mutable_sliders(i)->mutable_aimoffset() = Vector3ToStruct(LocalDirectionTo(target, source->Position()));
    }
    // After the loop this falls back to forward only if no slider has an offset, for example when
    // no source was resolved.
    constraint.aimVector = StoredOffset(node, kAim, kForward);
    // An axis that lies along the aim says nothing about the roll.
    constraint.upVector = std::abs(Normalize(constraint.aimVector).y) > 0.999f ? kForward : kUp;
    // Taken from the target's present orientation, so the roll it has now becomes the reference.
    constraint.worldUp = target.TransformDirection(constraint.upVector);
}

void CaptureAim(AimConstraint& constraint, pb::ConstraintNode& node) {
    // Every slider gets the direction to the mean, so `ApplyAim` finds none missing and takes
    // exactly this one as the aim.
    StoreOffset(node, kAim, LocalDirectionTo(constraint.GetTransform(), MeanOf(constraint, &Transform::Position)));
    ApplyAim(constraint, node);
}

// ---- Parent

void ApplyParent(ParentConstraint& constraint, pb::ConstraintNode& node) {
    // Unlike the other kinds, each source has an offset of its own. A missing one is measured from
    // where the target stands now and saved in the slider. An unresolved source is skipped, which
    // leaves its stored offset untouched.
    const Transform& target = constraint.GetTransform();
    for (int i = 0; i < node.sliders_size(); ++i) {
        ConstraintSource& source = constraint.sources[i];
        Slider& slider = *node.mutable_sliders(i);
        if (!source.transform) continue;
        if (!slider.has_posoffset()) {
            *slider.mutable_posoffset() = Vector3ToStruct(KuvoUtils::GetRelativePos(*source.transform, target));
        }
        if (!slider.has_quaoffset()) {
            *slider.mutable_quaoffset() =
                Vector3ToStruct((Inverse(source.transform->Rotation()) * target.Rotation()).EulerAngles());
        }
        source.positionOffset = StructToVector3(slider.posoffset());
        source.rotationOffset = StructToVector3(slider.quaoffset());
    }

    // The node's rest position is in the world, and the constraint's is local.
    const Vec3 rest = StructToVector3(node.posatreset());
    const Ref<Transform> parent = target.Parent();
    // Without a parent, world and local space are the same. Without a stored position there is
    // nothing to convert, and the default is passed on as it is.
    constraint.restPosition = parent && node.has_posatreset() ? parent->InverseTransformPoint(rest) : rest;
    // Needs no conversion, since `CaptureParent` stores local angles.
    constraint.restRotation = StructToVector3(node.quaatreset());
}

/// The target is a blend of its rest placement and its sources, so each of the two that has a share must move to it.
void CaptureParent(ParentConstraint& constraint, pb::ConstraintNode& node) {
    // At a weight of 100 only the source offsets are taken anew, at 0 only the rest placement, and
    // at 40 both.
    if (node.allweight() < 100) {
        *node.mutable_posatreset() = Vector3ToStruct(constraint.GetTransform().Position());
        *node.mutable_quaatreset() = Vector3ToStruct(constraint.GetTransform().LocalEulerAngles());
    }
    for (int i = 0; node.allweight() > 0 && i < node.sliders_size(); ++i) {
        // While `isadsorb` is set, only the slider at `cursliderindex` is measured again and the
        // others keep their offsets.
        if (node.isadsorb() && i != node.cursliderindex()) continue;
        // Clearing is what makes the `ApplyParent` call below measure again, because it fills in
        // only missing offsets.
        node.mutable_sliders(i)->clear_posoffset();
        node.mutable_sliders(i)->clear_quaoffset();
    }
    ApplyParent(constraint, node);
}

// The two functions are template arguments, so the lambdas capture nothing and convert to plain
// function pointers. Their casts rely on being handed a constraint that came from `find` or `add`
// of the same kind.
template <class T, auto apply, auto capture>
constexpr ConstraintKind Kind(pb::ConstraintType type, std::string_view displayName, bool followsParts) {
    return {type,
            displayName,
            followsParts,
            [](const SceneObject& target) -> Ref<Constraint> { return target.GetComponent<T>(); },
            [](SceneObject& target) -> Ref<Constraint> { return target.AddComponent<T>(); },
            [](Constraint& constraint, pb::ConstraintNode& node) { apply(static_cast<T&>(constraint), node); },
            [](Constraint& constraint, pb::ConstraintNode& node) { capture(static_cast<T&>(constraint), node); }};
}

constexpr ConstraintKind kKinds[] = {
    Kind<PositionConstraint, ApplyPosition, CapturePosition>(pb::CstPos, "位移约束", false),
    Kind<RotationConstraint, ApplyRotation, CaptureRotation>(pb::CstRot, "旋转约束", false),
    Kind<ScaleConstraint, ApplyScale, CaptureScale>(pb::CstScale, "缩放约束", false),
    Kind<AimConstraint, ApplyAim, CaptureAim>(pb::CstAim, "目标约束", true),
    Kind<ParentConstraint, ApplyParent, CaptureParent>(pb::CstParent, "父子约束", true),
};

}  // namespace

std::span<const ConstraintKind> ConstraintKind::All() { return kKinds; }

// The sources must already match the node's sliders in number and order. Node weights run from 0
// to 100 and the platform's from 0 to 1, so 25 becomes 0.25.
void ApplyWeights(Constraint& constraint, const pb::ConstraintNode& node) {
    for (int i = 0; i < node.sliders_size(); ++i) {
        At(constraint.sources, i).weight = KuvoUtils::ToLerp(node.sliders(i).value(), 0, 1);
    }
    constraint.weight = KuvoUtils::ToLerp(node.allweight(), 0, 1);
    // Separate from `active`, which follows the node's on and edit flags: a node at weight 0 is
    // disabled even while it is on.
    constraint.SetEnabled(node.allweight() != 0);
}

void InheritOffsets(pb::ConstraintNode& node, const pb::ConstraintNode& earlier) {
    // Each earlier slider can be claimed once, so two sliders with the same object and bone are
    // paired in order instead of both taking the first one's offsets.
    std::vector<const Slider*> unclaimed;
    for (const Slider& slider : earlier.sliders()) unclaimed.push_back(&slider);

    for (Slider& slider : *node.mutable_sliders()) {
        const auto same = std::ranges::find_if(unclaimed, [&slider](const Slider* other) {
            return other->cstindex() == slider.cstindex() && other->bonename() == slider.bonename();
        });
        if (same == unclaimed.end()) continue;
        for (const OffsetField& field : {kPosition, kRotation, kScale, kAim}) {
            // The earlier value wins over one that the new node brought. A field that the earlier
            // slider lacked is left as it came.
            if ((*same->*field.has)()) *(slider.*field.edit)() = (*same->*field.get)();
        }
        unclaimed.erase(same);
    }
    // The rest placement belongs to the whole node, so it carries over even when no slider
    // matched.
    if (earlier.has_posatreset()) *node.mutable_posatreset() = earlier.posatreset();
    if (earlier.has_quaatreset()) *node.mutable_quaatreset() = earlier.quaatreset();
}

}  // namespace Kuvo3
