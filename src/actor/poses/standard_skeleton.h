#pragma once

#include <optional>

#include "core/prelude.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_references.h"

namespace Kuvo3 {

/// The reference figure "ik/STD_SKL", whose local rotations are what a stored pose holds. Poses pass between it and an
/// actor as muscle values, which is what makes them independent of proportions and bone axes.
///
/// All actors share one (`IKComponent::GetStandardSkeleton`), so give it a pose before reading anything.
class StandardSkeleton final : public Component {
public:
    struct BoneData {
        Quat tPoseLocalRotation, localRotation, tPoseParentRotation;
    };

    HumanPose hp1;  ///< The last one given to `SetPose`.

    Animator& GetAnimator() const { return *GetComponent<Animator>(); }
    /// Empty for `LastBone`.
    Ref<Transform> GetBone(HumanBone bone) const { return GetAnimator().GetBone(bone); }
    const BipedReferences& GetReference();

    /// Relative to `root`, or else to the skeleton's own object.
    HumanPose GetPose(Ref<Transform> root = nullptr) const { return GetAnimator().GetPose(root); }
    void SetPose(const HumanPose& hp);

    /// No rotations for a bone that it lacks.
    BoneData GetCurBoneData(HumanBone bone) const;

private:
    void OnCreate() override;

    PerBone<Quat> tPoseBoneLocalRotation, tPoseBoneParentWorldRotation;
    std::optional<BipedReferences> references;
};

}  // namespace Kuvo3
