#pragma once

#include <optional>

#include "core/world/com_singleton.h"
#include "messages/Painting.pb.h"
#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"

namespace Kuvo3 {

/// Holds the 2D page that the host lays over the view.
class PaintingCom final : public ComSingleton<PaintingCom> {
public:
    std::optional<pb::OpenPainting> tempPaintingMsg;  ///< The request that opened the page.
    Rect curGridRect;                                 ///< The panel that shows the render, in pixels of the page.
    Shared<Texture> bomTex;                           ///< All layers below the render.
    bool IsShotTo2D = false, isFinPageBlending = false;

    const std::optional<pb::OpenPainting>& GetOpenPainting() const { return tempPaintingMsg; }
    const Rect& GetGridRect() const { return curGridRect; }
    bool IsManga() const { return tempPaintingMsg && tempPaintingMsg->type() == pb::OpenPainting::Manga; }
    /// Whether a page is open and blends the render into its layers.
    bool IsDepthCut() const { return tempPaintingMsg && tempPaintingMsg->isneedblend(); }

    /// Switches the gradient sky and the grid of all scene cameras. They are on from the start.
    static void SetSkyPaintingEnbale(bool isOn);

    /// Black of that opacity, 0 to 1, around a clear middle of `w` by `h` pixels; as large as the view.
    Shared<Texture> CreateHollowOutImage(int w, int h, bool isDefault, float opacity);
    Shared<Texture> CreateMiniHollowOutImage(int w, int h, float opacity, bool isDefault);

private:
    void OnCreate() override;
};

}  // namespace Kuvo3
