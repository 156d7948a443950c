#pragma once

#include "common/vocabulary/enum_names.h"

namespace Kuvo3 {

// clang-format off
/// The kind of a selected thing. Its numbers equal those of `pb::NodeType` only up to `Prefab`, so convert by name.
enum class ObjType {
    None, Actor, Prop, Camera, Light, Scene, Group, Constraint, Quad, Adsorb, Locator, Effect, Path, Note3D, Prefab,
    IK, FK, MultiSelect, SceneNode, Ambient, Wind, Point3D,
};
// clang-format on

std::span<const std::string_view> NamesOf(ObjType);

}  // namespace Kuvo3
