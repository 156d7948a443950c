#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"
#include "platform/base/ordered_map.h"
#include "platform/humanoid/human_bone.h"

/// Binds the bones of a model, whatever it calls them, to the `BonePath`s by which the rig poses it.
namespace Kuvo3::BonesTools {

using BoundBones = std::map<BonePath, Ref<Transform>>;

/// Every path is a key, with an empty bone where the model has none. Beyond the humanoid bones it finds a second neck
/// joint, the toes and the finger tips, and it adds the tips that the model lacks.
BoundBones BoneBinding(Transform& root);

/// By the places of the children alone, for a model that is built exactly on the standard hierarchy; throws for any
/// other. The eyes are no keys.
BoundBones BoneBinding(Transform& root, std::string_view tag);

/// `LastBone` for a path that "config/ik/BoneConfig" does not take from the humanoid rig.
HumanBone GetHumanBoneType(BonePath bonePath);

/// All humanoid bones but the jaw.
const OrderedMap<HumanBone, BonePath>& HumanBodyBoneMappingDic();
/// By the names of the bones in an MMD motion. An ankle and its IK bone both lead to the foot.
const OrderedMap<std::string, BonePath>& MMDMappingDic();
/// The bones that each hand or foot drive moves.
const OrderedMap<std::string, std::vector<BonePath>>& dirveBonePaths();

}  // namespace Kuvo3::BonesTools
