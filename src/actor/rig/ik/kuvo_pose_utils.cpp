/*
 * Overwrites selected muscles of one pose with those of another, choosing them by looking up the
 * pose type in a table of index ranges.
 */
#include "actor/rig/ik/kuvo_pose_utils.h"

namespace KuvoLab::KuvoPoseUtils {
namespace {

struct MuscleRange {
    pb::PlayPose::PoseType poseType;
    int first, last;
};

// Both ends count, and a type may own several rows, so the lookup must go through the whole table:
// `LeftPalm` takes 44 to 45 and 55 to 74, 22 muscles in all.
constexpr MuscleRange kRanges[] = {
    {pb::PlayPose::LeftHand, 37, 45},  {pb::PlayPose::LeftHand, 55, 74},  {pb::PlayPose::RightHand, 46, 54},
    {pb::PlayPose::RightHand, 75, 94}, {pb::PlayPose::BothHands, 37, 94}, {pb::PlayPose::LeftPalm, 44, 45},
    {pb::PlayPose::LeftPalm, 55, 74},  {pb::PlayPose::RightPalm, 53, 54}, {pb::PlayPose::RightPalm, 75, 94},
};

}  // namespace

void FilterLeftHandPose(const HumanPose& pose, HumanPose& origin, pb::PlayPose::PoseType poseType) {
    for (const MuscleRange& range : kRanges) {
        if (range.poseType != poseType) continue;
        for (int i = range.first; i <= range.last; ++i) origin.muscles[i] = pose.muscles[i];
    }
}

}  // namespace KuvoLab::KuvoPoseUtils
