#include "viewport/grid/view_grid_component.h"

#include <algorithm>
#include <cmath>

#include "common/tools/utils.h"
#include "common/utils/value_mapping.h"
#include "messages/Common.pb.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/texture.h"
#include "render/layers/layers_component.h"

namespace Kuvo3 {
namespace {

constexpr int kLongerSide = 1000;

int Trunc(float value) { return ToInt(value); }

/// The box from cell `cells` to cell `gridSize - cells`, along both sides.
Rect CellBox(float gridWidth, float gridHeight, int gridSize, int cells) {
    const int xMin = Trunc(gridWidth * static_cast<float>(cells));
    const int xMax = Trunc(gridWidth * static_cast<float>(gridSize - cells));
    const int yMin = Trunc(gridHeight * static_cast<float>(cells));
    const int yMax = Trunc(gridHeight * static_cast<float>(gridSize - cells));
    return {static_cast<float>(xMin), static_cast<float>(yMin), static_cast<float>(xMax - xMin),
            static_cast<float>(yMax - yMin)};
}

/// The inner borders of `cells` equal cells along `length` pixels. Each is found from its own index in whole numbers:
/// a sum of fractional cell sizes can fall just short of the far edge and put one more line there.
void AppendBorders(std::vector<int>& list, int cells, int length, int lineSize) {
    list.clear();
    for (int64_t border = 1; border < cells; ++border) {
        const int at = static_cast<int>(border * length / cells);
        for (int i = 0; i < lineSize; ++i) list.push_back(at + i);
    }
}

}  // namespace

void ViewGridComponent::OnCreate() {
    raw = GetComponent<RawImage>();
    if (raw) raw->color = kWhite;
}

void ViewGridComponent::SetShowState(int state) {
    if (state == gridDrawType) return;
    gridDrawType = state;
    isDrawMaxBox = KuvoUtils::IsComBit(state, pb::CameraNode::MaxBox);
    isDrawMinBox = KuvoUtils::IsComBit(state, pb::CameraNode::MinBox);
    isDrawGrid = KuvoUtils::IsComBit(state, pb::CameraNode::Grid);
    if (raw->texture) UpdateGridLayerTexure();
}

void ViewGridComponent::UpdateSize() {
    InitTextureSize();
    UpdateGridLayerTexure();
}

void ViewGridComponent::InitTextureSize() {
    const Vec2 size = raw->GetRect().Size();
    const int64_t rectWidth = ToInt<int64_t>(size.x), rectHeight = ToInt<int64_t>(size.y);
    // A view without area has nothing to compose; the state stays for the next size that has one.
    if (rectWidth <= 0 || rectHeight <= 0) {
        painted_ = nullptr;
        return ShowTexture(*raw, nullptr);
    }

    int width = kLongerSide, height = kLongerSide;
    if (rectWidth > rectHeight) {
        height = static_cast<int>(std::max<int64_t>(rectHeight * kLongerSide / rectWidth, 1));
    } else {
        width = static_cast<int>(std::max<int64_t>(rectWidth * kLongerSide / rectHeight, 1));
    }
    const Rect onScreen = raw->GetRect().WorldRect();
    const float screenSide = std::max(onScreen.width, onScreen.height);
    texelsPerPixel_ = screenSide > 0 ? std::max(kLongerSide / screenSide, 1.0f) : 1.0f;
    gridWidth = static_cast<float>(width) / static_cast<float>(gridSize);
    gridHeight = static_cast<float>(height) / static_cast<float>(gridSize);
    // Smaller versions let a small view blend the lines into its pixels rather than pick some texture pixels and miss
    // the others.
    painted_ = MakeShared<Texture2D>(Image(width, height), PixelFormat::Srgb8, MipMaps::Generate);
    ShowTexture(*raw, painted_);
    maxBoxRect = CellBox(gridWidth, gridHeight, gridSize, 1);
    minBoxRect = CellBox(gridWidth, gridHeight, gridSize, 2);
    slope = static_cast<float>(width) / static_cast<float>(height);
    GetGridList(width, height);
}

void ViewGridComponent::GetGridList(int width, int height) {
    AppendBorders(wArr, gridSize, width, LineWidth());
    AppendBorders(hArr, gridSize, height, LineWidth());
}

void ViewGridComponent::UpdateGridLayerTexure() {
    if (!raw->texture) return;
    // A picture put here from elsewhere is another's to keep, and of another size: the aids go on a texture of their
    // own again, laid out for the view.
    if (raw->texture != painted_) InitTextureSize();
    const Shared<Texture2D> texture = painted_;
    if (!texture) return;
    // Without an aid to show, the layer would only lay clear pixels over the whole view.
    if (!isDrawGrid && !isDrawMinBox && !isDrawMaxBox) return raw->SetEnabled(false);
    // The clear pixels take the colour of the lines, so that filtering gives the lines no dark fringe.
    Image image(texture->Size().x, texture->Size().y, ToColor32(gridColor.WithAlpha(0)));
    const float width = static_cast<float>(image.width);
    for (int curH = 0; curH < image.height; ++curH) {
        const float tarW1 = slope * static_cast<float>(curH), tarW2 = width - tarW1;
        for (int curW = 0; curW < image.width; ++curW) {
            Color32& pixel = image.At(curW, curH);
            if (DrawGrid(curW, curH)) pixel = ToColor32(gridColor);
            if (Color c; AddDiagonalLines(curW, tarW1, tarW2, c)) pixel = ToColor32(c);
            if (DrawMinBox(curW, curH)) pixel = ToColor32(gridColor);
            if (DrawMaxBox(curW, curH)) pixel = ToColor32(gridColor);
        }
    }
    texture->SetPixels(std::move(image));
    ShowTexture(*raw, texture);
}

bool ViewGridComponent::DrawGrid(int w, int h) const {
    return isDrawGrid && (std::ranges::find(wArr, w) != wArr.end() || std::ranges::find(hArr, h) != hArr.end());
}

bool ViewGridComponent::AddDiagonalLines(int w, float tarW1, float tarW2, Color& c) const {
    c = {0, 0, 0, 1};
    if (!isDrawGrid) return false;
    // The fade reaches over one pixel of the screen, which is one texture pixel or more. It is measured across the
    // line, not along the row: a diagonal of a wide view crosses several columns in each row, and would otherwise
    // break up into dots there while a tall view's stays whole.
    const float reach = texelsPerPixel_;
    const float across = 1 / std::sqrt(1 + slope * slope);
    const float d1 = std::abs(static_cast<float>(w) - tarW1) * across;
    const float d2 = std::abs(static_cast<float>(w) - tarW2) * across;
    float t = 0;
    if (d1 <= reach) {
        t = d1;
    } else if (d2 <= reach) {
        t = d2;
    } else {
        return false;
    }
    c = Lerp(gridColor, gridColor2, t / reach);
    return true;
}

bool ViewGridComponent::IsOnFrame(const Rect& box, int x, int y) const {
    const int xMin = Trunc(box.x), yMin = Trunc(box.y);
    const int xMax = Trunc(box.x + box.width), yMax = Trunc(box.y + box.height), l = LineWidth();
    const bool inBand = x >= xMin && x < xMax + l && y >= yMin && y < yMax + l;
    const bool inside = x >= xMin + l && x < xMax && y >= yMin + l && y < yMax;
    return inBand && !inside;
}

int ViewGridComponent::LineWidth() const { return std::max(lineSize, CeilToInt(texelsPerPixel_)); }

bool ViewGridComponent::DrawMinBox(int curW, int curH) const {
    return isDrawMinBox && IsOnFrame(minBoxRect, curW, curH);
}
bool ViewGridComponent::DrawMaxBox(int curW, int curH) const {
    return isDrawMaxBox && IsOnFrame(maxBoxRect, curW, curH);
}

void ViewGridComponent::SaveToLocal() const { Utils::TexOutput(raw->texture, "ViewGridComponentRawTexture2D", {}); }

}  // namespace Kuvo3
