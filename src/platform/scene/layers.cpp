#include "platform/scene/layers.h"

#include <algorithm>
#include <array>

#include "platform/base/engine_local.h"
#include "platform/base/error.h"

namespace platform {
namespace {

struct LayerNames : std::array<std::string, kLayerCount> {
    LayerNames() {
        at(kDefaultLayer) = "Default";
        at(kIgnoreRaycastLayer) = "Ignore Raycast";
        at(kUiLayer) = "UI";
    }
};

}  // namespace

void NameLayer(int layer, std::string name) { At(EngineLocal<LayerNames>(), layer) = std::move(name); }

std::optional<int> FindLayer(std::string_view name) {
    const LayerNames& names = EngineLocal<LayerNames>();
    const auto found = std::ranges::find(names, name);
    if (name.empty() || found == names.end()) return std::nullopt;
    return static_cast<int>(found - names.begin());
}

}  // namespace platform
