#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every object is on one of 32 layers, by which cameras, lights and rays choose what they see.

namespace platform {

/// A set of layers, one bit each.
using LayerMask = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kUiLayer = 5;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};

/// The mask of the given layers. A number that is no layer adds nothing.
constexpr LayerMask MaskOf(std::same_as<int> auto... layers) {
    return ((layers >= 0 && layers < kLayerCount ? LayerMask{1} << layers : 0) | ... | 0);
}

constexpr bool HasLayer(LayerMask mask, int layer) { return (mask & MaskOf(layer)) != 0; }

/// "Default", "Ignore Raycast" and "UI" are named from the start; the application names the rest.
void NameLayer(int layer, std::string name);
std::optional<int> FindLayer(std::string_view name);

}  // namespace platform
