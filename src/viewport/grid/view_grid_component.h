#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"

namespace platform {
class RawImage;
class Texture2D;
}  // namespace platform

namespace Kuvo3 {

/// Paints the composition aids into the raw image on its object: a grid of equal cells with both diagonals of the
/// view, an outer safe box one cell inside the edge and an inner one two cells inside. The texture is painted once,
/// pixel by pixel, and again only when the view's size or the choice of aids changes. Its longer side is 1000 pixels.
/// Columns count from the left and rows from the bottom.
class ViewGridComponent final : public Component {
public:
    Ref<RawImage> raw;                       ///< The image on the same object, which shows the texture.
    Color gridColor = kWhite;                ///< Grid lines, box lines and the middle of a diagonal.
    Color gridColor2 = kWhite.WithAlpha(0);  ///< One pixel away from a diagonal.
    /// Thickness of grid and box lines in texture pixels. A view that shows the texture smaller than it is paints
    /// them thick enough to cover at least one of its own pixels, or they would fall between the pixels it samples.
    int lineSize = 1;
    int gridSize = 10;  ///< Cells along each side.

    int gridDrawType = -1;  ///< The last state applied; -1 before the first.
    bool isDrawMinBox = false, isDrawMaxBox = false, isDrawGrid = false;
    Rect maxBoxRect, minBoxRect;  ///< In texture pixels.
    float gridWidth = 0, gridHeight = 0;
    float slope = 0;        ///< Width over height of the texture.
    std::vector<int> wArr;  ///< The columns of the vertical grid lines,
    std::vector<int> hArr;  ///< and the rows of the horizontal ones.

    /// `state` has a bit for each value of `CameraNode::SafeBoxState`. The same state twice repaints nothing. Before
    /// there is a texture, it is only remembered.
    void SetShowState(int state);
    /// A new texture for the image's present size, painted. An image without area gets none until it has one again.
    void UpdateSize();
    void InitTextureSize();
    /// Fills `wArr` and `hArr`: the inner cell borders, `lineSize` wide, growing right and up.
    void GetGridList(int width, int height);
    /// Clears the image's texture and paints the chosen aids into it. Nothing without a texture.
    void UpdateGridLayerTexure();

    // The tests of one pixel, in the order in which painting applies them.
    bool DrawGrid(int w, int h) const;
    /// Whether column `w` of a row lies within a pixel of either diagonal, which crosses that row at `tarW1` or
    /// `tarW2`, measured across the diagonal; and in what colour.
    bool AddDiagonalLines(int w, float tarW1, float tarW2, Color& c) const;
    bool DrawMinBox(int curW, int curH) const;
    bool DrawMaxBox(int curW, int curH) const;

    /// Offers the texture to the picture export, which is given no place to write it.
    void SaveToLocal() const;

private:
    void OnCreate() override;
    bool IsOnFrame(const Rect& box, int x, int y) const;
    /// The thickness that grid and box lines are painted with.
    int LineWidth() const;

    float texelsPerPixel_ = 1;   ///< Texture pixels to one pixel of the screen, where there are more than one.
    Shared<Texture2D> painted_;  ///< The texture laid out for the view, which the aids are painted into.
};

}  // namespace Kuvo3
