#include "viewport/grid/view_grid_component.h"

#include "common/utils/value_mapping.h"
#include "messages/Common.pb.h"
#include "render/layers/layers_component.h"

namespace Kuvo3 {
namespace {

constexpr int kLongerSide = 1000;

/// As far as it lies in the image; `to` is not included.
void Fill(Image& image, Vec2Int from, Vec2Int to, Color color) {
    for (int y = std::max(from.y, 0); y < std::min(to.y, image.height); ++y) {
        for (int x = std::max(from.x, 0); x < std::min(to.x, image.width); ++x) image.At(x, y) = ToColor32(color);
    }
}

/// The pixel at which that many cells end, along both sides.
Vec2Int Corner(const Image& image, int cells, int cellsPerSide) {
    return {image.width * cells / cellsPerSide, image.height * cells / cellsPerSide};
}

}  // namespace

void ViewGridComponent::SetShowState(int state) {
    if (std::exchange(gridDrawType, state) != state) UpdateGridLayerTexure();
}

void ViewGridComponent::UpdateSize() {
    const Vec2 size = GetComponent<RawImage>()->GetRect().Size();
    const int64_t width = ToInt(size.x), height = ToInt(size.y);
    const auto scaled = [&](int64_t side) {
        return std::max(static_cast<int>(side * kLongerSide / std::max(width, height)), 1);
    };
    textureSize_ = width > 0 && height > 0 ? Vec2Int{scaled(width), scaled(height)} : Vec2Int{};
    UpdateGridLayerTexure();
}

void ViewGridComponent::UpdateGridLayerTexure() {
    RawImage& raw = *GetComponent<RawImage>();
    const bool isDrawGrid = KuvoUtils::IsComBit(gridDrawType, pb::CameraNode::Grid);
    const bool isDrawMinBox = KuvoUtils::IsComBit(gridDrawType, pb::CameraNode::MinBox);
    const bool isDrawMaxBox = KuvoUtils::IsComBit(gridDrawType, pb::CameraNode::MaxBox);
    if (textureSize_.x == 0 || !(isDrawGrid || isDrawMinBox || isDrawMaxBox)) return ShowTexture(raw, nullptr);

    // The clear pixels have the colour of the lines, which would otherwise get dark edges when stretched.
    Image image(textureSize_.x, textureSize_.y, ToColor32(gridColor.WithAlpha(0)));
    if (isDrawGrid) {
        DrawGrid(image);
        AddDiagonalLines(image);
    }
    if (isDrawMinBox) DrawBox(image, 2);
    if (isDrawMaxBox) DrawBox(image, 1);
    ShowTexture(raw, MakeShared<Texture2D>(std::move(image), PixelFormat::Srgb8, MipMaps::Generate));
}

void ViewGridComponent::DrawGrid(Image& image) const {
    for (int cells = 1; cells < gridSize; ++cells) {
        const Vec2Int at = Corner(image, cells, gridSize);
        Fill(image, {at.x, 0}, {at.x + lineSize, image.height}, gridColor);
        Fill(image, {0, at.y}, {image.width, at.y + lineSize}, gridColor);
    }
}

void ViewGridComponent::AddDiagonalLines(Image& image) const {
    const float width = static_cast<float>(image.width), slope = width / static_cast<float>(image.height);
    for (int y = 0; y < image.height; ++y) {
        for (const float centre : {width - slope * y, slope * y}) {
            for (int x = CeilToInt(centre - 1); x <= FloorToInt(centre + 1); ++x) {
                Fill(image, {x, y}, {x + 1, y + 1}, Lerp(gridColor, gridColor2, std::abs(x - centre)));
            }
        }
    }
}

void ViewGridComponent::DrawBox(Image& image, int cellsInside) const {
    const Vec2Int min = Corner(image, cellsInside, gridSize), max = Corner(image, gridSize - cellsInside, gridSize);
    for (const int x : {min.x, max.x}) Fill(image, {x, min.y}, {x + lineSize, max.y + lineSize}, gridColor);
    for (const int y : {min.y, max.y}) Fill(image, {min.x, y}, {max.x + lineSize, y + lineSize}, gridColor);
}

}  // namespace Kuvo3
