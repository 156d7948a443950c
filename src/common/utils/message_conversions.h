#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/bus/protocal_tools.h"
#include "platform/animation/curve.h"

namespace Kuvo3::KuvoVectorUtils {
using ProtocalTools::QuaternionToStruct;
}

/// Between trees of transforms or keys of curves and the messages that store them.
namespace Kuvo3::KuvoUtils {

// ---- Trees of transforms. In these records `rotation` holds local Euler angles.

/// Appends a record for each transform, with all below it, to the children of `parent`.
void ReadNodeTransform(pb::NodeTransform& parent, std::span<const Ref<Transform>> transforms);

/// Applies a record if its path and the node's name contain one another, and goes on below where both have as many
/// children.
void WriteNodeTransform(const pb::NodeTransform& record, Transform& node);
/// These apply one property, and only where path and name are equal.
void WriteNodeTransformPos(const pb::NodeTransform& record, Transform& node);
void WriteNodeTransformAngle(const pb::NodeTransform& record, Transform& node);
void WriteNodeTransformScale(const pb::NodeTransform& record, Transform& node);

/// No offset, no turn and a scale of one.
pb::NodeTransform ZeroNodeTransform();

// ---- Poses and scenes

/// In a stored pose, begins the path of a bone that is not a humanoid one.
inline constexpr std::string_view kPoseOtherBonePrefix = "PoseOtherBone&";

/// Appends a pose record, with a quaternion and a zero scale, for each active bone below the hips that is not masked.
void ReadOtherBone(const Transform& hips, std::span<const Ref<Transform>> mask, std::vector<pb::NodeTransform>& output);

/// Appends the asset ids of the tree that the list lacks, depth first. An id has at least two characters.
void FindIds(std::vector<std::string>& ids, const pb::ArchiveNode& node);

// ---- Keys

pb::KuvoKeyframe CreateKKF(const CurveKey& key);
/// A copy without the weight.
pb::KuvoKeyframe CreateKKF(const pb::KuvoKeyframe& key);
/// Leaves the tangent mode and the weight as they are.
void ToKKF(const CurveKey& key, pb::KuvoKeyframe& message);

CurveKey CreateKF(const pb::KuvoKeyframe& message);
inline void ToKF(const pb::KuvoKeyframe& message, CurveKey& key) { key = CreateKF(message); }

inline pb::KuvoKeyframe::TangentMode GetTangentMode(const pb::KuvoKeyframe& key) { return key.tangentmode(); }
inline pb::KuvoKeyframe::TangentMode GetTangentMode(pb::KuvoKeyframe::TangentMode mode) { return mode; }

/// Removes the key at exactly that time, if there is one.
void RemoveKeyByTime(Curve& curve, float time);

struct FoundKey {
    int index = -1;
    CurveKey key;
};
/// The first key at that time, allowing for rounding. Without one, the index is -1 and the key is a new one of value 0.
FoundKey GetKeyframe(const Curve& curve, float time);

/// From the earliest key of any curve to the latest; 0 without keys.
float CaculteAnimTotalTime(const pb::KuvoAnim& animation);

/// Write keys to the log.
void Dump(const Curve& curve);
void Dump(const Curve& curve, float time);
void Dump(const CurveKey& key);
void Dump(const pb::KuvoKeyframe& key);

}  // namespace Kuvo3::KuvoUtils
