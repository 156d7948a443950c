#pragma once

#include <optional>

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace KuvoLab {

/// The "shape_config" of an actor's package.
struct ShapeConfig {
    std::string path;  ///< Of the face object below the model; empty when there is none.
};

/// One blend shape of one renderer, or a drive value without a renderer.
struct ShapeNode {
    float weight = 0;

    float GetValue() const { return weight; }
};

/// The blend-shape sliders of an actor, on its model.
class MorphComponent final : public Component {
public:
    std::optional<ShapeConfig> configs;

    void Init(const std::string& id);
    /// The cells by name, each with a node for every renderer that has that shape.
    OrderedMap<std::string, std::vector<ShapeNode>> shapeDatas;
    void SetShapeValue(const std::string& label, const std::string& cellName, float value);
    /// The present expression.
    pb::FaceFrame SaveFace() const;
};

}  // namespace KuvoLab
