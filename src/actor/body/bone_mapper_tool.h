#pragma once

#include <map>
#include <string>

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

/// The body sliders by key, such as "Leg_Length": 0 is the negative extreme, 0.5 the neutral body and 1 the positive
/// one.
using BodyScales = OrderedMap<std::string, float>;

/// Where bones stand in the model's space, by name.
using BonePositions = std::map<std::string, Vec3>;

/// The bones at the two extremes of one slider.
struct BoneMappingInfo {
    BoneMappingInfo(std::string key, const pb::ArchiveNode& least, const pb::ArchiveNode& most);

    std::string name;
    BonePositions min, max;

    /// Where a bone that is at `normal` on the neutral body goes. Zero, with an error in the log, for a bone that an
    /// extreme lacks and at exactly 0.5.
    Vec3 Lerp(const std::string& boneName, float scale, Vec3 normal) const;
};

/// Says where the bones of a hairstyle belong on a reshaped body, from the "bones.bytes" that comes with it. That has
/// one neutral variant such as "x.Body_Size_Nor", and pairs such as "x.Leg_Length_Pos" and "x.Leg_Length_Neg".
class BoneMapperTool {
public:
    /// Throws without a neutral variant, and for a variant whose name has no dot.
    explicit BoneMapperTool(const pb::ArchiveNode& root);

    BonePositions normalNodes;
    OrderedMap<std::string, BoneMappingInfo> infos;  ///< By slider key.

    /// Each slider adds its own offset. Zero, with an error in the log, for a bone that `normalNodes` lacks.
    Vec3 CalculatePosition(const std::string& name, const BodyScales& scales) const;
    /// For authors: the same from another neutral position, with each step in the log.
    Vec3 CalculatePosition(const std::string& name, Vec3 start, const BodyScales& scales) const;
};

}  // namespace Kuvo3
