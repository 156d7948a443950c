#pragma once

#include <optional>

#include "core/prelude.h"

namespace KuvoLab {

/// The "shape_config" of an actor's package.
struct ShapeConfig {
    std::string path;  ///< Of the face object below the model; empty when there is none.
};

/// The blend-shape sliders of an actor, on its model.
class MorphComponent final : public Component {
public:
    std::optional<ShapeConfig> configs;

    void Init(const std::string& id);
};

}  // namespace KuvoLab
