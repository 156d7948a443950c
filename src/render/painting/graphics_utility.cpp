/*
 * Forwards full-screen material passes to `Gpu::Blit`. The overload without a source passes null,
 * so its pass can draw only on what the material and overrides supply.
 */
#include "render/painting/graphics_utility.h"

#include "platform/graphics/gpu.h"

namespace Kuvo3::Rendering::GraphicsUtility {

void BlitSRT(const Shared<RenderTarget>& destination, const Material& mat, int pass, const Properties* overrides) {
    Gpu::Blit(nullptr, destination, mat, pass, overrides);
}

void BlitSRT(const Shared<Texture>& source, const Shared<RenderTarget>& destination, const Material& mat, int pass,
             const Properties* overrides) {
    Gpu::Blit(source, destination, mat, pass, overrides);
}

}  // namespace Kuvo3::Rendering::GraphicsUtility
