#pragma once

#include "platform/image/image.h"
#include "platform/rendering/camera.h"

// Takes pictures of library models, for icons and contact sheets.

namespace content {

struct Shot {
    float yaw = 0;        ///< 0 is from the front.
    float pitch = 0;      ///< How far the camera looks down.
    float span = 0;       ///< Metres from top to bottom; 0 for the whole model.
    float margin = 1.1f;  ///< Without a span, the picture is this many times the model's longest side.
    platform::Ref<platform::Transform> focus = nullptr;  ///< Empty for the middle of the model.
};

/// A long lens for square pictures, with a key light that goes round with it.
platform::Ref<platform::Camera> MakeStudio(int pixels, platform::Color background);

platform::Image Photograph(platform::SceneObject& model, const Shot& shot, platform::Camera& camera);

}  // namespace content
