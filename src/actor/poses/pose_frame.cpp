/*
 * Sorts the nodes of a stored frame by their paths, so that the player can take each group in its
 * own order. The groups hold pointers into the frame, which must outlive them, while the muscle
 * pose is parsed into a value. CutPose works on the frame itself instead and copies out a smaller
 * one.
 */
#include "actor/poses/pose_frame.h"

#include "actor/poses/kuvo_pose_config.h"
#include "platform/base/text.h"
#include "platform/io/json.h"

namespace Kuvo3 {
namespace {

struct StoredMuscles {
    Vec3 bodyPosition = kUp;
    Quat bodyRotation;
    std::vector<float> muscles;
};
BOOST_DESCRIBE_STRUCT(StoredMuscles, (), (bodyPosition, bodyRotation, muscles))

HumanPose ReadMuscles(std::string_view json) {
    const auto stored = ParseRecord<StoredMuscles>(json, "the muscle pose");
    HumanPose pose;
    // The count must match exactly, as the copy below fills a fixed number of muscles.
    if (stored.muscles.size() != pose.muscles.size()) {
        throw Error("The muscle pose has {} values instead of {}", stored.muscles.size(), kMuscleCount);
    }
    pose.bodyPosition = stored.bodyPosition;
    pose.bodyRotation = Normalize(stored.bodyRotation);
    std::ranges::copy(stored.muscles, pose.muscles.begin());
    return pose;
}

bool IsMovedBy(pb::PlayPose::PoseType type, HumanBone bone) {
    switch (type) {
        case pb::PlayPose::LeftHand: return KuvoPoseConfig::IsLeftHand(bone);
        case pb::PlayPose::RightHand: return KuvoPoseConfig::IsRightHand(bone);
        case pb::PlayPose::BothHands: return KuvoPoseConfig::IsBothHands(bone);
        case pb::PlayPose::LeftPalm: return KuvoPoseConfig::IsLeftPalm(bone);
        case pb::PlayPose::RightPalm: return KuvoPoseConfig::IsRightPalm(bone);
        default: return false;
    }
}

}  // namespace

PoseNodes::PoseNodes(const pb::Frame& frame) {
    using namespace PosePath;
    // Needs a pass of its own, since the marker may come after a muscle node that the loop has to
    // ignore.
    isFixed =
        std::ranges::any_of(frame.nodes(), [](const auto& node) { return node.path().starts_with(poseFixedPrefix); });
    for (const pb::NodeTransform& node : frame.nodes()) {
        const std::string_view path = node.path();
        // The order of these tests matters: this prefix comes first because the bone path after it
        // might contain "pro_" or "bg_".
        if (path.starts_with(poseOtherBonePrefix)) {
            otherBones.push_back(&node);
        } else if (path == kCamera) {
            camera = &node;
        } else if (Contains(path, "pro_") || Contains(path, "bg_")) {
            props.push_back(&node);
        } else if (Contains(path, "EyeAimCstPosOffset")) {
            eyes.push_back(&node);
        } else if (path == kRoot) {
            root = &node;
        } else if (path == kRootLocal) {
            rootLocal = &node;
        } else if (path.starts_with(poseMainBonePrefix)) {
            // If reading throws, muscles stays empty and later bone nodes are still collected.
            if (!isFixed) Guarded([&] { muscles = ReadMuscles(path.substr(poseMainBonePrefix.size())); });
        } else if (const std::optional<HumanBone> bone = FindHumanBone(path); bone && node.has_rotation() && !muscles) {
            bones.emplace_back(*bone, &node);
        }
    }
}

// The nodes are copied, so the result does not depend on the source frame. Face, drives and source
// id are not carried over.
pb::Frame CutPose(const pb::Frame& frame, pb::PlayPose::PoseType type) {
    pb::Frame cut;
    for (const pb::NodeTransform& node : frame.nodes()) {
        const std::optional<HumanBone> bone = FindHumanBone(node.path());
        if (node.path() == PosePath::kCamera || (bone && IsMovedBy(type, *bone))) *cut.add_nodes() = node;
    }
    return cut;
}

}  // namespace Kuvo3
