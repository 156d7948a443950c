/*
 * Adds the haze and the lens flares of lights to a picture. `DrawHaze` collects the haze in one
 * layer of reduced size and merges it once. `DrawFlares` asks `Sight` where each light appears and
 * how strongly, and `DrawFlare` draws the elements as quads straight into the picture.
 * `LightEffectsFingerprint` hashes the settings that these draws read from their components, so a
 * new setting has to be added there as well.
 */
#include "platform/post/light_effects.h"

#include "platform/base/hasher.h"
#include "platform/post/lens_flare.h"
#include "platform/post/volumetric_light.h"

namespace platform::post {
namespace {

/// The part of a light that a metre of haze of brightness 1 scatters towards the camera.
constexpr float kHazeDensity = 0.04f;

/// What is this close to a lamp, in metres, is taken to be its own housing and does not hide it.
constexpr float kLampRadius = 0.35f;

/// From -1 to 1 in x and y.
struct UnitQuad {
    Mesh mesh;

    UnitQuad() {
        mesh.positions = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        mesh.subMeshes = {{.indices = {0, 1, 2, 0, 2, 3}}};
    }
};

/// A light as the camera sees it.
struct Sighting {
    Vec2 position;  ///< From -1 to 1 across the picture.
    float depth;    ///< Anything nearer hides it.
    float strength;
};

std::optional<Sighting> Sight(const Light& light, const Picture& picture) {
    const Vec3 axis = picture.view.TransformVector(light.GetTransform().Forward());
    const bool distant = light.type == LightType::Directional;
    // For a directional light this is the direction towards it. With w at 0 the projection treats
    // it as a point at infinity.
    const Vec3 place = distant ? -axis : picture.view.TransformPoint(light.GetTransform().Position());
    const Vec4 clip = picture.projection * ToVec4(place, distant ? 0 : 1);
    // Dividing by a w that is not positive would mirror a light behind the camera into the
    // picture.
    if (place.z <= 0 || clip.w <= 0) return {};

    // The huge depth lets anything in the scene hide a distant light. Intensities above 1 make a
    // flare no stronger.
    Sighting sighting{Vec2{clip.x, clip.y} / clip.w, distant ? 1e30f : place.z - kLampRadius, Clamp01(light.intensity)};
    const float outwards = std::max(std::abs(sighting.position.x), std::abs(sighting.position.y));
    // Full up to 0.95, half at 1.075 and gone at 1.2, so a flare fades as its light crosses the
    // edge instead of vanishing at once.
    sighting.strength *= SmoothStep(InverseLerp(1.2f, 0.95f, outwards));
    if (light.type == LightType::Spot) {
        // The lamp is still seen to glow from beside its cone.
        const float halfCone = light.spotAngle / 2;
        // The camera is the origin of view space, so `-place` points from the lamp to it. A spot
        // angle of 60 flares fully within 30 degrees of the axis and not at all from 105.
        sighting.strength *= SmoothStep(InverseLerp(halfCone + 75, halfCone, Angle(axis, -place)));
    }
    return sighting.strength > 0 ? std::optional(sighting) : std::nullopt;
}

void DrawFlare(const LensFlare& flare, const Light& light, const Sighting& sighting, const Picture& picture) {
    enum { kMeasureVisibility, kDrawElement };
    const float aspect = AspectOf(*picture.color);

    auto pass = ScreenPass::Of<"Post/LensFlare">();
    pass.SetDepth(picture);
    pass.Set("_Light"_name, Vec4{sighting.position.x, sighting.position.y, sighting.depth, aspect});
    // Visibility is measured once into a single pixel, which all elements then read. This has to
    // come before they are drawn.
    const auto visibility = TakeScratch({1, 1}, PixelFormat::Linear8);
    pass.Draw(nullptr, visibility, kMeasureVisibility);
    pass.Set("_Visibility"_name, visibility);

    const Vec3 tint = LinearRgb(light.color) * (flare.intensity * sighting.strength);
    const Gpu::TargetScope target(picture.color);
    for (const LensFlareData::Element& element : flare.data->elements) {
        const Vec3 center = ToVec3(sighting.position * (1 - element.position));
        const Mat4 shape =
            Mat4::Trs({}, Quat::AngleAxis(element.rotation, kForward), ToVec3(element.size * flare.scale));
        // The shape is turned while x and y share one unit, and only then squeezed by the aspect;
        // the other order would skew it. A size of 0.3 spans -0.3 to 0.3 of a clip range 2 high,
        // which is 0.3 of the height.
        const Mat4 quadToClip = Mat4::Trs(center, {}, {1 / aspect, 1, 1}) * shape;
        pass.Set("_Shape"_name, static_cast<int>(element.shape));
        // Fewer than three points enclose no area.
        pass.Set("_Points"_name, static_cast<float>(std::max(element.points, 3)));
        pass.Set("_Radiance"_name, tint * LinearRgb(element.color) * element.color.a);
        Gpu::DrawMesh(EngineLocal<UnitQuad>().mesh, quadToClip, pass.GetMaterial(), {.pass = kDrawElement});
    }
}

}  // namespace

void DrawHaze(const CameraFrame& frame) {
    const Picture picture = PictureOf(frame);
    Shared<RenderTarget> layer;
    for (const Ref<VolumetricLight>& haze : VolumetricLight::Running()) {
        const auto light = std::ranges::find(frame.lights, haze->GetComponent<Light>());
        // Only lights that this frame lists count, since the shader is given the light as an index
        // into that list. The negated test also skips a NaN brightness.
        if (light == frame.lights.end() || !(haze->brightness > 0)) continue;
        // Taken at the first haze that needs it, so a frame without haze costs neither a target
        // nor a merge.
        if (!layer) layer = TakeScratch(picture.color->Size(), PixelFormat::Half, 3);
        auto pass = ScreenPass::Of<"Post/Haze">();
        pass.SetDepth(picture);
        pass.Set("_ViewToWorld"_name, Inverse(picture.view));
        pass.Set("_HazeLight"_name, static_cast<int>(light - frame.lights.begin()));
        pass.Set("_Haze"_name, Vec2{kHazeDensity * haze->brightness, std::max(haze->rangeFalloff, 0.0f)});
        pass.Enable("HAZE_COOKIE"_name, (*light)->cookie != nullptr);
        pass.Enable("NOISE"_name, haze->noise);
        pass.Enable("SHADOWS"_name, haze->shadows);
        pass.Draw(nullptr, layer);
    }
    if (layer) MergeLayer(layer, Merge::Add, picture);
}

void DrawFlares(const Picture& picture) {
    for (const Ref<LensFlare>& flare : LensFlare::Running()) {
        const Ref<Light> light = flare->GetComponent<Light>();
        if (!light || !light->IsRunning() || !flare->data || !(flare->intensity > 0)) continue;
        if (const auto sighting = Sight(*light, picture)) DrawFlare(*flare, *light, *sighting, picture);
    }
}

uint64_t LightEffectsFingerprint() {
    Hasher hasher;
    for (const Ref<VolumetricLight>& haze : VolumetricLight::Running()) {
        hasher.Add(haze.InstanceId(), haze->brightness, haze->rangeFalloff, haze->noise, haze->shadows);
    }
    for (const Ref<LensFlare>& flare : LensFlare::Running()) {
        // A lamp can flare although its range reaches nothing in view, and then the camera does not watch it.
        const Ref<Light> light = flare->GetComponent<Light>();
        // A light that is missing or stopped adds 0, so switching a lamp on or off changes the
        // result.
        hasher.Add(light && light->IsRunning() ? light->Fingerprint() : 0);
        // The elements count through the version of their data, so editing them without
        // `MarkChanged` goes unnoticed here.
        hasher.Add(flare->data ? flare->data->Version() : 0, flare->intensity, flare->scale);
    }
    return hasher.Value();
}

}  // namespace platform::post
