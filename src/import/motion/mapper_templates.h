#pragma once

#include <string_view>

namespace Kuvo3 {

/// The rig onto which foreign motions are copied: the application's own humanoid with a `HumanAnimCopier` on its
/// root, in T-pose, naming every bone that the rig binds.
inline constexpr std::string_view kKuvoMapperTemplate = "Prefab/Avatar/KuvoMapper";
/// The rig on which MMD motions play: a humanoid of MMD proportions in T-pose at the origin, with a `TolvanePlayer`
/// beside its animator and its hips below an armature object.
inline constexpr std::string_view kMMDMapperTemplate = "Prefab/Avatar/MMDMapper";

/// Registers both templates.
void RegisterMotionMapperTemplates();

}  // namespace Kuvo3
