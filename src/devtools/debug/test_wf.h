#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/runtime/routine.h"

namespace platform {
class Material;
class RawImage;
class RenderTarget;
class Texture2D;
}  // namespace platform

namespace Kuvo3::Test {

/// Key A captures the main camera at a fixed size into a picture, optionally through the depth-cut pass.
class TestWF final : public Component {
public:
    Shared<Material> material;
    int width = 4096, height = 4096;
    std::string name = "Output4k";
    Shared<RenderTarget> mainRT, outputRT;
    Ref<RawImage> image;
    Shared<Texture2D> tex2d;
    bool isDepthCut = false;

    Routine Capture();

private:
    void OnStart() override;
    void Update() override;
};

}  // namespace Kuvo3::Test
