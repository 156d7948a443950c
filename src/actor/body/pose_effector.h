#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

// clang-format off
/// What a handle stands for. The numbers never change.
enum class PoseEffectorType {
    None, Spine, Spine1, Spine2, Spine3, Neck, Neck1, Head, LeftHand, RightHand, LeftFoot, RightFoot, FullBody,
    LeftShoulder, RightShoulder, LeftArm, RightArm, LeftForeArm, RighForetArm, LeftUpLeg, RightUpLeg, LeftLeg, RightLeg,
    LeftThumbFinger, LeftIndexFinger, LeftMiddleFinger, LeftRingFinger, LeftPinkyFinger,
    RightThumbFinger, RightIndexFinger, RightMiddleFinger, RightRingFinger, RightPinkyFinger,
    LeftThumbToe, LeftIndexToe, LeftMiddleToe, LeftRingToe, LeftPinkyToe,
    RightThumbToe, RightIndexToe, RightMiddleToe, RightRingToe, RightPinkyToe,
};
// clang-format on

/// A handle that snaps to its bone when it first becomes active, and when asked. That of the neck stays where it is.
class PoseEffector final : public Component {
public:
    PoseEffectorType effector = PoseEffectorType::None;
    Ref<Transform> bone;

    void Init(PoseEffectorType t, Ref<Transform> target) {
        effector = t;
        bone = target;
    }

    void Reset() {
        if (bone && effector != PoseEffectorType::Neck) GetTransform().SetWorldPose(bone->WorldPose());
    }

private:
    void OnStart() override { Reset(); }
};

}  // namespace Kuvo3
