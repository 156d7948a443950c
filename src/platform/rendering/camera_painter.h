#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/lighting.h"
#include "platform/rendering/pipeline.h"

namespace platform {

/// Makes the pictures of one camera, and keeps what can serve again between them. Part of `Pipeline`.
class CameraPainter {
public:
    using Features = std::span<const std::unique_ptr<RenderFeature>>;

    explicit CameraPainter(Camera& camera) : camera_(camera) {}

    ImmediateBatch overlay;

    /// Differs whenever the picture would.
    uint64_t Fingerprint(const Pipeline& pipeline, Features features) const;

    /// Draws the picture into the target; with a `divisor` above 1, on a canvas that many times smaller on each side,
    /// scaled up into it.
    void Paint(const Pipeline& pipeline, Features features, const Shared<RenderTarget>& target, int divisor = 1);

private:
    /// An item's place in the drawing order.
    struct Rank {
        int queue;
        float depth;
        uint32_t item;

        auto operator<=>(const Rank&) const = default;
    };

    void CollectItems();
    void CollectItemsOf(Renderer& renderer);
    void SortVisibleItems(const Mat4& view, const Frustum& frustum);
    Shared<RenderTarget> ChooseCanvas(const Pipeline& pipeline, Features features, const Shared<RenderTarget>& target,
                                      int divisor) const;
    void PaintScene(Features features, CameraFrame& frame);
    void DrawItems(std::span<const DrawItem> items);
    void DrawSky();
    bool ShowsSky() const;

    Ref<Camera> camera_;
    Lighting lighting_;
    std::vector<DrawItem> items_;  // All on the camera's layers: what is out of view may still cast a shadow.
    std::vector<DrawItem> visible_;
    std::vector<Rank> ranks_;
    Shared<Texture> emptyDepth_;
    bool painting_ = false;
};

}  // namespace platform
