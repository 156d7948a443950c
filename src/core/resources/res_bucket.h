#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3 {

/// Keeps render targets out of the pool for as long as its object lives.
class ResBucket final : public Component {
public:
    void AddRenderTextures2Bucket(Shared<RenderTarget> tex) { renderTextures.push_back(std::move(tex)); }
    void ReleaseAll() { renderTextures.clear(); }

private:
    void OnDestroy() override { ReleaseAll(); }

    std::vector<Shared<RenderTarget>> renderTextures;
};

}  // namespace Kuvo3
