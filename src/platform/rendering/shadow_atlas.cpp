/*
 * Packs the shadow maps of the lights into one depth texture, a grid of square tiles. Update plans
 * the views and their casters, halves the tile size until the grid fits, draws, and publishes
 * matrices and tile data as shader globals. Plan fills the lists that Draw, Publish and
 * ShadedPartOf read, so these describe the latest Update. Draw skips its work while the
 * fingerprint of views and casters stays the same.
 */
#include "platform/rendering/shadow_atlas.h"

#include "platform/base/hasher.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/frustum.h"

namespace platform {
namespace {

constexpr int kLargestAtlas = 4096;

const Name kShadowMap = "_ShadowMap", kShadowMatrices = "_ShadowMatrices", kShadowTiles = "_ShadowTiles";
const Name kShadowSettings = "_ShadowSettings";

/// A wide, flat floor with nothing beneath it shades nothing from above. Left in, it would spread the map over its
/// whole area and blur every other shadow.
bool IsGround(const Bounds& box, float lowestPoint) {
    // The lowest point is no higher than the box's own bottom, so only a slab thinner than 0.1
    // passes: a 10 by 10 floor from 0 to 0.05 does, a crate 1 high does not.
    return box.max.y < lowestPoint + 0.1f && std::max(box.Size().x, box.Size().z) > 4;
}

// A floor lit from below still has to cast, so this is asked along with IsGround.
bool ShinesFromAbove(const Light& light, float height) {
    const Transform& transform = light.GetTransform();
    return light.type == LightType::Directional ? transform.Forward().y < 0 : transform.Position().y > height;
}

/// A box around the part of `receiver` that `box` passes through as it travels along `direction` without end.
std::optional<Bounds> SweptPartOf(const Bounds& receiver, const Bounds& box, Vec3 direction) {
    // Finds the stretch of travel in which the boxes overlap on every axis. With the receiver at y
    // 0 to 1, the box at 4 to 5 and a direction of -1, that axis gives 3 to 5. Starting at 0 rules
    // out receivers on the light's side of the box.
    float enter = 0, leave = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = receiver.min[axis] - box.max[axis], high = receiver.max[axis] - box.min[axis];
        // Without travel along this axis the division below would be by zero; the boxes overlap on
        // it from the start or never.
        if (direction[axis] == 0) {
            if (low > 0 || high < 0) return std::nullopt;
        } else {
            enter = std::max(enter, std::min(low / direction[axis], high / direction[axis]));
            leave = std::min(leave, std::max(low / direction[axis], high / direction[axis]));
        }
    }
    if (enter > leave) return std::nullopt;
    const Vec3 first = direction * enter, last = direction * leave;
    return Bounds{receiver.ClosestPoint(box.min + Min(first, last)), receiver.ClosestPoint(box.max + Max(first, last))};
}

}  // namespace

void ShadowAtlas::Update(std::span<const Ref<Light>> lights, std::span<const DrawItem> items, const Camera& camera,
                         float distance, int resolution) {
    // The views are fitted to the size of a tile, which shrinks when there are many.
    for (tileSize_ = Clamp(resolution, 64, kLargestAtlas);; tileSize_ /= 2) {
        Plan(lights, items, camera, distance);
        const int count = static_cast<int>(views_.size());
        grid_.x = std::max(1, CeilToInt(std::sqrt(count)));
        grid_.y = std::max(1, (count + grid_.x - 1) / grid_.x);
        // Testing the width is enough, as there are never more rows than columns. At resolution
        // 1024 the limit is 3072: ten views need four columns, 4096 wide, so the tiles shrink to
        // 512 and everything is planned again.
        if (grid_.x * tileSize_ <= std::min(kLargestAtlas, 3 * std::max(resolution, 128))) break;
    }
    if (views_.empty()) {
        target_ = nullptr;
    } else {
        Draw();
    }
    Publish(distance);
}

void ShadowAtlas::Plan(std::span<const Ref<Light>> lights, std::span<const DrawItem> items, const Camera& camera,
                       float distance) {
    ranges_.clear();
    views_.clear();
    entries_.clear();
    for (const Ref<Light>& light : lights) {
        const int first = static_cast<int>(views_.size());
        if (light->shadows != LightShadows::None && light->shadowStrength > 0 && distance > 0) {
            PlanLight(*light, items, camera, distance);
        }
        // Lights without shadows get an empty range too, which keeps each range at its light's
        // index.
        ranges_.push_back({first, static_cast<int>(views_.size()) - first});
    }
}

void ShadowAtlas::PlanLight(const Light& light, std::span<const DrawItem> items, const Camera& camera, float distance) {
    float lowestPoint = kInfinity;
    for (const DrawItem& item : items) lowestPoint = std::min(lowestPoint, item.bounds.min.y);

    casters_.clear();
    casterBounds_.clear();
    for (const DrawItem& item : items) {
        if (!item.renderer->castShadows || !HasLayer(light.cullingMask, item.renderer->GetObject().Layer())) continue;
        if (!IsFinite(item.bounds.Size()) || !light.Reaches(item.bounds)) continue;
        if (IsGround(item.bounds, lowestPoint) && ShinesFromAbove(light, item.bounds.max.y)) continue;
        if (const std::optional<int> pass = item.material->GetShader()->FindPass(kShadowPass)) {
            // The tile 0 is a placeholder: the loop below makes one entry for each tile that sees
            // the caster.
            casters_.push_back({0, &item, *pass});
            casterBounds_.push_back(item.bounds);
        }
    }

    const size_t first = views_.size();
    AddShadowViews(light, casterBounds_, camera, distance, tileSize_, views_);
    // A light gets all its tiles or none: one that needs six where two are left goes without, and
    // a later, smaller one may still fit. Publish relies on this bound for its arrays.
    if (views_.size() > kMaxTiles) views_.resize(first);
    for (size_t tile = first; tile < views_.size(); ++tile) {
        const Frustum frustum(views_[tile].projection * views_[tile].view);
        for (const Entry& caster : casters_) {
            if (frustum.Intersects(caster.item->bounds)) entries_.push_back({int(tile), caster.item, caster.pass});
        }
    }
}

std::optional<Bounds> ShadowAtlas::ShadedPartOf(const Bounds& receiver, const Light& light, TileRange tiles) const {
    std::optional<Bounds> shaded;
    for (const Entry& entry : entries_) {
        if (entry.tile < tiles.first || entry.tile >= tiles.first + tiles.count) continue;
        // Here one caster in the light's tiles is enough to count the whole receiver as shaded.
        if (light.type != LightType::Directional) return receiver;
        // The filter spreads a shadow by up to one margin, and the lift off the surface shifts it by up to another.
        const Vec3 spread = kOne * (2 * kShadowMargin * views_[entry.tile].width / tileSize_);
        const Bounds caster{entry.item->bounds.min - spread, entry.item->bounds.max + spread};
        if (const std::optional<Bounds> part = SweptPartOf(receiver, caster, light.GetTransform().Forward())) {
            shaded = shaded.value_or(*part);
            shaded->Encapsulate(*part);
        }
    }
    return shaded;
}

Rect ShadowAtlas::TileRect(int tile) const {
    // In a grid four wide with tiles of 512, tile 6 is column 2 of row 1, with its corner at
    // (1024, 512).
    const Vec2 corner = ToVec2({tile % grid_.x, tile / grid_.x}) * tileSize_;
    return Rect::Between(corner, corner + ToVec2({tileSize_, tileSize_}));
}

void ShadowAtlas::Draw() {
    const Vec2Int size{grid_.x * tileSize_, grid_.y * tileSize_};
    Hasher hasher;
    hasher.AddBytes(views_.data(), views_.size() * sizeof(ShadowView));
    for (const auto& [tile, item, pass] : entries_) {
        hasher.Add(tile, item->mesh->Version(), item->subMesh, item->meshToWorld);
        hasher.Add(item->material->Fingerprint(), item->renderer->overrides.Fingerprint());
    }
    // A target just taken lacks this atlas's shadows, so it is drawn whatever the fingerprint
    // says.
    if (!target_ || target_->Size() != size) {
        target_ = RenderTarget::Take({.size = size, .format = PixelFormat::Depth}, "Shadows");
    } else if (hasher.Value() == fingerprint_) {
        return;
    }
    fingerprint_ = hasher.Value();

    const Gpu::TargetScope whole(target_);
    Gpu::Clear(std::nullopt);
    for (const Entry& entry : entries_) {
        const ShadowView& view = views_[entry.tile];
        const Gpu::TargetScope scope(target_, view.view, view.projection, TileRect(entry.tile));
        Guarded([&] { entry.item->DrawPass(entry.pass); });
    }
}

void ShadowAtlas::Publish(float distance) {
    std::array<Mat4, kMaxTiles> matrices;
    std::array<Vec4, kMaxTiles> tiles;
    for (int tile = 0; tile < std::ssize(views_); ++tile) {
        const ShadowView& view = views_[tile];
        matrices[tile] = view.projection * view.view;
        tiles[tile] = ToVec4(ToVec3(TileRect(tile).Center(), view.width / tileSize_));
    }
    Properties& globals = Gpu::Globals();
    globals.SetTexture(kShadowMap, target_ ? target_->DepthTexture() : nullptr);
    globals.SetMatrices(kShadowMatrices, matrices);
    globals.SetVectors(kShadowTiles, tiles);
    const Vec2 texel = SafeReciprocal(ToVec2(grid_) * tileSize_);
    // Two tiles of 1024 side by side give (1/2048, 1/1024, 512, distance).
    globals.SetVector(kShadowSettings, {texel.x, texel.y, tileSize_ / 2.0f, distance});
}

}  // namespace platform
