/*
 * Works out where a bone belongs on a reshaped body from recorded positions at the neutral body
 * and at the two extremes of each slider. The constructor sorts the variants of a record by the
 * endings of their names and pairs the extremes. CalculatePosition then asks Lerp for every slider
 * and sums the offsets. A zero vector stands for "no answer" throughout, so callers have to test
 * for it before using a result as a position.
 */
#include "actor/body/bone_mapper_tool.h"

#include "core/bus/protocal_tools.h"
#include "platform/base/text.h"

namespace Kuvo3 {
namespace {

// Compared for equality, so a scale that is merely close to it still counts as moved.
constexpr float kNeutral = 0.5f;

// Reads the direct children alone, without descending further. When a name occurs twice, the last
// one stays.
BonePositions PositionsIn(const pb::ArchiveNode& variant) {
    BonePositions positions;
    for (const pb::ArchiveNode& bone : variant.nodes()) {
        positions[bone.name()] = ProtocalTools::StructToVector3(bone.root().position());
    }
    return positions;
}

/// "x.Leg_Length_Pos" is of the slider "Leg_Length" and the kind "Pos".
std::pair<std::string, std::string> SliderAndKind(const std::string& name) {
    constexpr size_t kSuffixLength = 4;
    const std::vector<std::string> pieces = Split(name, ".");
    if (pieces.size() < 2 || pieces[1].size() < kSuffixLength) {
        // Without the length check, the subtraction below would wrap around for a piece shorter
        // than the suffix.
        throw Error("\"{}\" is not the name of a variant of a reference skeleton", name);
    }
    return {pieces[1].substr(0, pieces[1].size() - kSuffixLength), Split(name, "_").back()};
}

}  // namespace

BoneMappingInfo::BoneMappingInfo(std::string key, const pb::ArchiveNode& least, const pb::ArchiveNode& most)
    : name(std::move(key)), min(PositionsIn(least)), max(PositionsIn(most)) {}

Vec3 BoneMappingInfo::Lerp(const std::string& boneName, float scale, Vec3 normal) const {
    if (!min.contains(boneName) || !max.contains(boneName) || scale == kNeutral) {
        LogError("[BoneMapperInfo] Cant Find Name : {} in min or max !!!", boneName);
        return kZero;
    }
    const Vec3 extreme = (scale > kNeutral ? max : min).at(boneName);
    // The distance from 0.5 is doubled to give the share of the way to the extreme. At 0.75 the
    // share is 0.5, so a bone at 1.0 with its maximum at 1.2 goes to 1.1. A scale of 1.2 would
    // give 1.4 and is held at 1.
    return normal + (extreme - normal) * std::min(std::abs(scale - kNeutral) * 2, 1.0f);
}

BoneMapperTool::BoneMapperTool(const pb::ArchiveNode& root) {
    // These point into `root` and serve during construction only. Pairing waits until every
    // variant has been seen, because the negative one may come after its positive.
    OrderedMap<std::string, const pb::ArchiveNode*> positive, negative;
    const pb::ArchiveNode* neutral = nullptr;
    for (const pb::ArchiveNode& variant : root.nodes()) {
        const auto [key, kind] = SliderAndKind(variant.name());
        Log("Name : {} Ext : {}", key, kind);
        if (kind == "Pos") positive[key] = &variant;
        if (kind == "Neg") negative[key] = &variant;
        if (kind == "Nor") neutral = &variant;
    }
    if (!neutral) throw Error("The reference skeleton has no neutral variant");
    normalNodes = PositionsIn(*neutral);

    // A positive without a negative is logged and left out, and a negative without a positive is
    // passed over silently.
    for (const auto& [key, most] : positive) {
        if (!negative.contains(key)) {
            LogError("[BoneMapper] Cant Find Name : {} in NegtiveNodes !!!", key);
            continue;
        }
        infos.try_emplace(key, key, *negative[key], *most);
        Log("Info Key : {}", key);
    }
}

Vec3 BoneMapperTool::CalculatePosition(const std::string& name, const BodyScales& scales) const {
    if (!normalNodes.contains(name)) {
        LogError("[BoneMapper] Cant Find CalculatePosition Name : {} in NormalNodes !!!", name);
        return kZero;
    }
    const Vec3 normal = normalNodes.at(name);
    Vec3 result = normal;
    for (const auto& [key, scale] : scales) {
        // Neutral sliders are skipped before Lerp, which would log an error for them.
        if (!infos.contains(key) || scale == kNeutral) continue;
        if (const Vec3 moved = infos.at(key).Lerp(name, scale, normal); moved != kZero) result += moved - normal;
    }
    return result;
}

Vec3 BoneMapperTool::CalculatePosition(const std::string& name, Vec3 start, const BodyScales& scales) const {
    Vec3 result = start;
    for (const auto& [key, scale] : scales) {
        if (!infos.contains(key)) {
            LogError("[BoneMapper] Cant Find Scale Name : {} in BoneInfos !!!", key);
            continue;
        }
        // The extremes are fixed places, so a bone is drawn from `start` towards them. Neutral
        // sliders do reach Lerp here, and the zero that it returns is dropped below.
        const Vec3 moved = infos.at(key).Lerp(name, scale, start), offset = moved - start;
        if (moved == kZero || offset == kZero) continue;
        Log("{} : {} = {} - {}", name, offset, moved, start);
        Log("{} End: {} = {} + {}", name, result + offset, result, offset);
        result += offset;
    }
    return result;
}

}  // namespace Kuvo3
