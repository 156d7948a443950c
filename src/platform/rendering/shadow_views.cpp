#include "platform/rendering/shadow_views.h"

namespace platform {
namespace {

/// Up to this width, in metres, one view is fine enough for a close look at a figure.
constexpr float kWidestSingleView = 5;
constexpr float kWidestSpotAngle = 120;
/// Where the views of a wide scene end, as shares of the depth that has shadows.
constexpr float kCascadeEnds[] = {0.1f, 0.32f, 1};

/// The filter is a few texels wide, so a soft shadow needs texels of some size, in metres, however fine the map could
/// be. A tiny scene keeps at least `kFewestSoftTexels` across.
constexpr float kSoftTexel = 0.003f;
constexpr float kFewestSoftTexels = 400;

float WithMargin(float width, int resolution) { return width * resolution / (resolution - 2 * (kShadowMargin + 1)); }

Mat4 ViewFrom(const Pose& pose) { return Mat4::Trs(Inverse(pose).position, Inverse(pose).rotation); }

ShadowView PerspectiveView(const Pose& pose, float degrees, float range, int resolution) {
    const float width = WithMargin(2 * std::tan(ToRadians(degrees) / 2), resolution);
    const float fieldOfView = ToDegrees(2 * std::atan(width / 2));
    return {ViewFrom(pose), Mat4::Perspective(fieldOfView, 1, std::min(0.05f, range / 2), range), width};
}

float WidthOf(const Bounds& box) { return std::max(box.Size().x, box.Size().y); }

/// The box around a slice of the camera's view, in the light's space.
Bounds SliceBox(const Camera& camera, float from, float to, const Mat4& worldToLight) {
    std::array<Vec3, 8> corners = Bounds{{0, 0, from}, {1, 1, to}}.Corners();
    for (Vec3& corner : corners) corner = worldToLight.TransformPoint(camera.ViewportToWorldPoint(corner));
    return Bounds::Around(corners);
}

/// The box around the casters, or around their parts that lie over `region` when `trim` is set. Casters that throw no
/// shadow into the region are left out. The depth is never trimmed, so a view holds all that lies within its square.
std::optional<Bounds> CasterBox(std::span<const Bounds> casters, const Mat4& worldToLight, Bounds region, bool trim) {
    region.min.z = -kInfinity;
    std::optional<Bounds> box;
    for (const Bounds& caster : casters) {
        Bounds part = caster.Transformed(worldToLight);
        const Bounds overlap{Max(part.min, region.min), Min(part.max, region.max)};
        if (Min(overlap.Size(), kZero) != kZero) continue;
        if (trim) part = {overlap.min, ToVec3(overlap.max.XY(), part.max.z)};
        box = box.value_or(part);
        box->Encapsulate(part);
    }
    return box;
}

/// The width comes in steps and the centre in whole texels, so that edges do not crawl while something moves.
ShadowView OrthographicView(const Mat4& worldToLight, const Bounds& box, int resolution, bool soft) {
    const float tight = std::max(WidthOf(box), 0.05f);
    const float blurred = soft ? std::min(kSoftTexel, tight / kFewestSoftTexels) * resolution : 0;
    const float needed = std::max(WithMargin(tight, resolution), blurred);
    const float width = std::exp2(std::ceil(std::log2(needed) * 4) / 4), texel = width / resolution;
    const Vec2 center = PerAxis([&](float c) { return Round(c / texel) * texel; }, box.Center().XY());
    const Vec2 low = center - Vec2{width, width} / 2, high = center + Vec2{width, width} / 2;
    return {worldToLight,
            Mat4::Orthographic(low.x, high.x, low.y, high.y, std::floor(box.min.z) - 1, std::ceil(box.max.z) + 1),
            width};
}

void AddDirectionalViews(const Light& light, std::span<const Bounds> casters, const Camera& camera, float distance,
                         int resolution, std::vector<ShadowView>& views) {
    const Mat4 worldToLight = Mat4::Rotate(Inverse(light.GetTransform().Rotation()));
    const bool soft = light.shadows == LightShadows::Soft;
    const float front = camera.nearPlane, back = std::min(distance, camera.farPlane);
    if (back <= front) return;
    const Bounds region = SliceBox(camera, front, back, worldToLight);

    // Whole casters come first: that view does not depend on the camera, so it is kept while the camera moves.
    for (const bool trim : {false, true}) {
        const std::optional<Bounds> box = CasterBox(casters, worldToLight, region, trim);
        if (!box) return;
        if (WidthOf(*box) <= kWidestSingleView)
            return views.push_back(OrthographicView(worldToLight, *box, resolution, soft));
    }
    float from = front;
    for (const float share : kCascadeEnds) {
        const float to = Lerp(front, back, share);
        const Bounds slice = SliceBox(camera, std::exchange(from, to), to, worldToLight);
        if (const std::optional<Bounds> box = CasterBox(casters, worldToLight, slice, true)) {
            views.push_back(OrthographicView(worldToLight, *box, resolution, soft));
        }
    }
}

}  // namespace

void AddShadowViews(const Light& light, std::span<const Bounds> casters, const Camera& camera, float distance,
                    int resolution, std::vector<ShadowView>& views) {
    if (casters.empty()) return;
    const Pose pose = light.GetTransform().WorldPose();
    if (light.type == LightType::Directional) {
        AddDirectionalViews(light, casters, camera, distance, resolution, views);
    } else if (light.type == LightType::Spot && light.spotAngle <= kWidestSpotAngle) {
        views.push_back(PerspectiveView(pose, std::max(light.spotAngle, 1.0f), light.range, resolution));
    } else {
        for (const Vec3 axis : {kRight, kLeft, kUp, kDown, kForward, kBack}) {
            views.push_back(PerspectiveView({pose.position, Quat::Look(axis, AnyPerpendicular(axis))}, 90, light.range,
                                            resolution));
        }
    }
}

}  // namespace platform
