#include "ui/panels/download/resource_names.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace KuvoLab {

namespace {

constexpr std::string_view kTypeNames[] = {"actor", "obj", "pose", "shader", "zip", "anim", "mat", "scene", "texture"};

}  // namespace

std::string CacheFolderName(RES_TYPE type) {
    const auto number = static_cast<size_t>(type);
    return number < std::size(kTypeNames) ? std::string(kTypeNames[number]) : std::to_string(number);
}

int RowNumber(const platform::SceneObject& row) {
    int index = -1;
    const std::string& name = row.name;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    return error == std::errc() && end == name.data() + name.size() ? index : -1;
}

}  // namespace KuvoLab
