#pragma once

#include "core/prelude.h"
#include "platform/image/image.h"

namespace Kuvo3 {

/// Paints the composition aids into the raw image on its object: a grid with both diagonals, and two safe boxes that
/// lie one and two cells inside the edge. It paints only when the size or the choice changes.
class ViewGridComponent final : public Component {
public:
    Color gridColor = kWhite;
    Color gridColor2 = kWhite.WithAlpha(0);  ///< One pixel away from a diagonal.
    int lineSize = 1;                        ///< In pixels of the texture.
    int gridSize = 10;                       ///< Cells along each side.

    /// `state` has a bit for each value of `CameraNode::SafeBoxState`.
    void SetShowState(int state);
    /// Takes the image's present proportions, with 1000 pixels along the longer side, and paints.
    void UpdateSize();
    /// Leaves the image without a texture while nothing is chosen or it has no area.
    void UpdateGridLayerTexure();

private:
    void DrawGrid(Image& image) const;
    void AddDiagonalLines(Image& image) const;
    void DrawBox(Image& image, int cellsInside) const;

    int gridDrawType = 0;
    Vec2Int textureSize_;
};

}  // namespace Kuvo3
