#pragma once

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/humanoid/human_pose.h"

namespace KuvoLab::KuvoPoseUtils {

/// Copies the muscles that a hand pose of that type covers from `pose` into `origin`: a "hand" is the whole arm, and a
/// "palm" the wrist and the fingers. Any other type copies nothing.
void FilterLeftHandPose(const HumanPose& pose, HumanPose& origin, pb::PlayPose::PoseType poseType);

}  // namespace KuvoLab::KuvoPoseUtils
