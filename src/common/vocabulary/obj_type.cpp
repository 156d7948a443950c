/*
 * Holds the names of the selectable kinds by number, which makes conversion by name possible where
 * another enumeration numbers its kinds differently.
 */
#include "common/vocabulary/obj_type.h"

namespace Kuvo3 {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "None", "Actor", "Prop", "Camera", "Light", "Scene", "Group", "Constraint", "Quad", "Adsorb", "Locator", "Effect",
    "Path", "Note3D", "Prefab",
    "IK", "FK", "MultiSelect", "SceneNode", "Ambient", "Wind", "Point3D",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(ObjType::Point3D) + 1);

}  // namespace

// `Prefab` is at index 14 and `IK` follows at 15.
std::span<const std::string_view> NamesOf(ObjType) { return kNames; }

}  // namespace Kuvo3
