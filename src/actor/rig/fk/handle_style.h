#pragma once

#include <array>
#include <string_view>

namespace KuvoLab {

/// The resources and measures of one look of the bone handles.
struct HandleStyle {
    std::string_view mesh, material, selectedMaterial;
    std::array<float, 4> sizes;  ///< By `MeshSize`.

    /// Tubes while the preference `IsAiBone` is on, and otherwise faceted bones.
    static const HandleStyle& Preferred();
};

/// Offers the meshes and materials of both styles as resources.
void RegisterHandleStyles();

}  // namespace KuvoLab
