/*
 * Turns a kind of resource into its cache folder name, and a list row's name back into its index.
 */
#include "ui/panels/download/resource_names.h"

#include <iterator>
#include <string_view>

#include "platform/base/text.h"
#include "platform/scene/scene_object.h"

namespace KuvoLab {

namespace {

// The position is the enum's number, so the order matters: 0 gives "actor", 8 "texture", and 9
// falls back to "9".
constexpr std::string_view kTypeNames[] = {"actor", "obj", "pose", "shader", "zip", "anim", "mat", "scene", "texture"};

}  // namespace

std::string CacheFolderName(RES_TYPE type) {
    const auto number = static_cast<size_t>(type);
    return number < std::size(kTypeNames) ? std::string(kTypeNames[number]) : std::to_string(number);
}

int RowNumber(const platform::SceneObject& row) { return platform::TryParse<int>(row.name).value_or(-1); }

}  // namespace KuvoLab
