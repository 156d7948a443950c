#pragma once

#include "core/prelude.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3 {

/// Takes the pictures that need rendered frames. The flags `isNeedShotCutPng`, `isShoting` and `isDepthCopy` are
/// requests to the front image pass, which serves them while it draws the rendering camera.
class Shotcut final : public Component {
public:
    bool isNeedShotCutPng = false;  ///< The next drawn picture is to be copied into `GetShotCutRT()`.
    Vec2 shotcutSize{};             ///< The PNG shot's size: the page's, once one has been opened.
    bool isShoting = false;         ///< The next drawn picture is to be composed with the page and written.
    bool isDepthCopy = false;       ///< Every drawn picture's depth is to be copied into the depth target.

    bool IsShoting() const { return isShoting; }
    bool IsDepthCopy() const { return isDepthCopy; }

    /// Made at `shotcutSize` when there is none.
    Shared<RenderTarget> GetShotCutRT();
    void Init(int oriWidth, int oriHeight);
};

}  // namespace Kuvo3
