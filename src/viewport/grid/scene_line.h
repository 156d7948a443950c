#pragma once

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/graphics/texture.h"

namespace Kuvo3 {

/// Draws the grid planes and the gradient behind the scene. An entity of ring 0.
class SceneLine final : public Component {
public:
    bool showX = false, showY = false, showZ = false;  ///< The planes xz, xy and zy.

    bool showSk = false;  ///< Whether the gradient is drawn.
    pb::RTCameraBackgroundType curType = pb::Pure;
    Color skDefaultStartColor = Color::FromBytes(71, 71, 71), skDefaultEndColor = Color::FromBytes(30, 30, 30);
    Color skStartColor = skDefaultStartColor, skEndColor = skDefaultEndColor;
    float scale = 0.5f;       ///< From 0 to 1.
    float angle = 0;          ///< In degrees.
    Shared<Texture> mainTex;  ///< The current camera's background picture.
};

}  // namespace Kuvo3
