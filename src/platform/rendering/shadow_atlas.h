#pragma once

#include <span>
#include <vector>

#include "platform/rendering/draw_item.h"
#include "platform/rendering/shadow_views.h"

namespace platform {

/// The shadow maps of one camera's lights, as tiles of one depth texture. It is drawn again only when a view or a
/// caster has changed, so moving the camera or tinting a light around a still figure costs no shadow.
class ShadowAtlas {
public:
    /// As in "lights.glsl". Lights whose views no longer fit cast no shadow.
    static constexpr int kMaxTiles = 25;

    struct TileRange {
        int first = 0, count = 0;
    };

    /// Brings the tiles up to date and sets the shader globals that describe them.
    void Update(std::span<const Ref<Light>> lights, std::span<const DrawItem> items, const Camera& camera,
                float distance, int resolution);

    /// The tiles of the light at that place in the list.
    TileRange TilesOf(size_t light) const { return ranges_[light]; }

    /// A box around all that the light's shadows can darken of `receiver`; nothing when they miss it. The items of the
    /// last `Update` must still be there.
    std::optional<Bounds> ShadedPartOf(const Bounds& receiver, const Light& light, TileRange tiles) const;

private:
    /// A caster as one view sees it.
    struct Entry {
        int tile;
        const DrawItem* item;
        int pass;
    };

    void Plan(std::span<const Ref<Light>> lights, std::span<const DrawItem> items, const Camera& camera,
              float distance);
    void PlanLight(const Light& light, std::span<const DrawItem> items, const Camera& camera, float distance);
    void Draw();
    void Publish(float distance);
    /// In texels.
    Rect TileRect(int tile) const;

    int tileSize_ = 0;
    Vec2Int grid_{1, 1};
    std::vector<TileRange> ranges_;
    std::vector<ShadowView> views_;
    std::vector<Entry> casters_, entries_;
    std::vector<Bounds> casterBounds_;
    Shared<RenderTarget> target_;
    uint64_t fingerprint_ = 0;
};

}  // namespace platform
