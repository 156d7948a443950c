#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actor/body/bone_mapper_tool.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {
class ArchiveBase;
}

/// The body sliders reshape the skin alone. These bring the bones after it.
namespace Kuvo3::BonesTools {

/// The sliders at the last rebinding of an actor, by the id of the template that it is the content of.
std::map<std::string, BodyScales>& ScaleDic();

/// Moves the skeleton of a base body to where its sliders put it, and binds the body and its clothes to that. The actor
/// may stand anywhere and keeps the rotations of its bones. `finished` runs 10 s later, unless another call comes
/// first.
void RebindBonesVRoid(ArchiveBase& ar, std::function<void()> finished = {});

/// Moves those bones of `hair` that have "Hair" in their names and that the mapper knows.
void PlaceHairBones(const SkinnedMeshRenderer& hair, const Transform& model, const BoneMapperTool& mapper,
                    const BodyScales& scales);

// ---- For the authors of reference skeletons

using BonesByName = std::map<std::string, Ref<Transform>>;

/// Moves one bone by the record "../Output/bones.bytes", from where it is in `normalDic`.
void HipsPos(const std::string& name, const BonesByName& normalDic, const BonesByName& targetDic,
             const BodyScales& scales);
/// Samples the clip of `mixRoot`, and copies the positions of the named bones to their namesakes below `targetRoot`.
void OverridePos(const std::vector<std::string>& names, Transform& mixRoot, const Transform& targetRoot, float scale,
                 bool isLocal);
/// Copies the world positions of the named bones.
void FixBones(const std::vector<std::string>& names, const Transform& mixRoot, const BonesByName& targetDic);

}  // namespace Kuvo3::BonesTools
