#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/utils/message_conversions.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/humanoid/human_pose.h"

// What the nodes of a stored pose mean. See "docs/poses.md".

namespace Kuvo3 {

namespace PosePath {

inline constexpr std::string_view kRoot = "Root";
inline constexpr std::string_view kRootLocal = "RootLocal";
inline constexpr std::string_view kCamera = "Camera";
inline constexpr std::string_view kLeftEyeAim = "LeftEyeAim_EyeAimCstPosOffset";
inline constexpr std::string_view kRightEyeAim = "RightEyeAim_EyeAimCstPosOffset";

/// Followed by the path, from the hips down, of a bone that is no humanoid one.
inline constexpr std::string_view poseOtherBonePrefix = KuvoUtils::kPoseOtherBonePrefix;
/// Followed by a muscle pose as JSON, which takes the place of the bone nodes.
inline constexpr std::string_view poseMainBonePrefix = "HumanPoseInfo&";
/// Marks a frame that holds the rotations of the actor's own bones.
inline constexpr std::string_view poseFixedPrefix = "FixedPoseInfo&";

}  // namespace PosePath

/// The nodes of a frame by what they pose. It points into the frame.
struct PoseNodes {
    using Node = const pb::NodeTransform*;

    /// A muscle pose that cannot be read is logged and left out.
    explicit PoseNodes(const pb::Frame& frame);

    bool isFixed = false;
    std::vector<std::pair<HumanBone, Node>> bones;  ///< Those ahead of the muscle pose, where there is one.
    std::optional<HumanPose> muscles;
    Node root = nullptr, rootLocal = nullptr, camera = nullptr;
    std::vector<Node> otherBones, props, eyes;
};

/// The camera and the bones that a pose of that type moves; nothing else of the frame. Not for `Body` and `PoseFace`.
pb::Frame CutPose(const pb::Frame& frame, pb::PlayPose::PoseType type);

}  // namespace Kuvo3
