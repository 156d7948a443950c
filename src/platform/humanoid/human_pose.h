#pragma once

#include "platform/humanoid/muscles.h"
#include "platform/math/quat.h"

namespace platform {

class Avatar;

/// A pose that fits every avatar. The default is the T-pose.
struct HumanPose {
    /// The hips in the root's space, in units of their own height: (0, 1, 0) is where they rest.
    Vec3 bodyPosition = kUp;
    /// The hips' turn away from standing upright and facing the root's +z.
    Quat bodyRotation;
    /// See `Muscles`. Values beyond -1 to 1 carry on at the same rate.
    std::array<float, kMuscleCount> muscles{};
    /// What a joint does that it has no muscle for, such as an elbow bent sideways, in degrees about each axis. With
    /// these a pose comes back exactly as it was captured; a pose that has none is still a good one.
    PerBone<Vec3> residuals;

    bool operator==(const HumanPose&) const = default;
};

/// The bones of one particular skeleton, in its root's space.
struct SkeletonPose {
    Vec3 hipsPosition;
    PerBone<Quat> rotations;  ///< Meaningless for bones that the avatar lacks.
};

/// The muscles of a bone that the avatar lacks read 0.
HumanPose ToHumanPose(const Avatar& avatar, const SkeletonPose& bones);

/// The turn of a bone that the avatar lacks goes to its neighbours, so the limbs still point where they should.
SkeletonPose ToSkeletonPose(const Avatar& avatar, const HumanPose& pose);

}  // namespace platform
