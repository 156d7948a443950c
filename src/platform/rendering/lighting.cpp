/*
 * Chooses the lights for one camera, has their shadows drawn, and hands everything to the shaders
 * as globals. `Prepare` has to run before the items of that camera are drawn, since drawing relies
 * on the light list, the shadow tiles and the matrix it leaves behind. A light's place in the list
 * is its index everywhere: in the published arrays, in the shadow tiles and in the bit mask that
 * each item gets. Drawing an item then narrows the lights to those that reach it and picks
 * keywords to match.
 */
#include "platform/rendering/lighting.h"

#include "platform/graphics/gpu.h"
#include "platform/rendering/environment.h"

namespace platform {
namespace {

const Name kLightCount = "_LightCount", kHasSun = "_HasSun", kLightMask = "_LightMask";
const Name kLightPositions = "_LightPositions", kLightColors = "_LightColors", kLightAxes = "_LightAxes";
const Name kLightShapes = "_LightShapes", kLightShadows = "_LightShadows", kLightSides = "_LightSides";
const Name kCookies[Lighting::kMaxCookies] = {"_Cookie0", "_Cookie1", "_Cookie2", "_Cookie3"};
const Name kAmbient = "_Ambient", kReflection = "_Reflection", kReflectionLevels = "_ReflectionLevels";
const Name kEye = "_Eye", kEyeForward = "_EyeForward";
const Name kSmoothness = "_Smoothness";
const Name kDestinationBlend = "_DstBlend", kDepthWrite = "_ZWrite";

const Name kOnlyShadows = "_OnlyShadows";
const Name kSunShadow = "SUN_SHADOW", kSunCascades = "SUN_CASCADES", kOtherLights = "OTHER_LIGHTS";
const Name kOtherShadows = "OTHER_SHADOWS", kWithCookies = "COOKIES", kReflections = "REFLECTIONS";
const Name kWideShadowFilter = "WIDE_SHADOW_FILTER";

/// Up to this smoothness, "pbr.glsl" takes a reflection from the ambient light alone.
constexpr float kBlurredReflection = 0.5f;

Bounds ReachOf(const Light& light) {
    // The box goes one range to each side of the light, for a spot too, whatever way it shines.
    return Bounds::FromCenter(light.GetTransform().Position(), kOne * (2 * light.range));
}

/// The scale and offset that take the cosine of the angle from a light's axis to 0 outside its cone and 1 well inside.
Vec2 ConeOf(const Light& light) {
    if (light.type != LightType::Spot) return {0, 1};
    // The inner angle stays below the outer one, so that the fade between them has some width; the
    // floor of 1e-5 below covers a cone of 0 degrees.
    const float outer = Clamp(light.spotAngle, 0, 179), inner = Clamp(light.innerSpotAngle, 0, outer * 0.98f);
    const float edge = std::cos(ToRadians(outer / 2));
    const float scale = 1 / std::max(std::cos(ToRadians(inner / 2)) - edge, 1e-5f);
    // With angles of 30 and 21.8 degrees the scale is about 62.4 and the offset about -60.2, which
    // gives 0 at 15 degrees from the axis and 1 at 10.9.
    return {scale, -edge * scale};
}

/// Cookies per metre: at any distance for a directional light, and one metre away for the others.
float CookieScaleOf(const Light& light) {
    if (light.type == LightType::Directional) return 1 / std::max(light.cookieSize, 1e-3f);
    // A circle one metre around the light is 2 pi long, and the panorama goes round it once.
    if (light.type == LightType::Point) return 1 / (2 * kPi);
    // A cone of 90 degrees is 2 metres wide at one metre, which gives 0.5 cookies per metre.
    return 0.5f / std::tan(ToRadians(Clamp(light.spotAngle, 1, 179) / 2));
}

bool IsShown(const DrawItem& item, std::string_view pass) {
    // Only a surface that blends and does not write depth itself needs this pass.
    if (pass == kSolidDepthPass) return item.GetFloat(kDestinationBlend) != 0 && item.GetFloat(kDepthWrite) == 0;
    if (pass != kOutlinePass) return pass != kShadowPass;
    return item.OwnOutlineWidth() > 0;
}

/// The pixels that a box may cover, which is all of them when it reaches behind the camera.
Rect PixelsOf(const Bounds& box, const Mat4& worldToClip, Vec2 pixelSize) {
    const Rect picture = Rect::Between({}, pixelSize);
    Vec2 low{kInfinity, kInfinity}, high = -low;
    for (const Vec3 corner : box.Corners()) {
        const Vec4 clip = worldToClip * ToVec4(corner, 1);
        // Dividing by a `w` of 0 or less would put the corner on the wrong side of the picture.
        // Written as a negation, the test also catches a NaN.
        if (!(clip.w > 1e-3f)) return picture;
        // From -1..1 to pixels: 0.5 in a picture 800 pixels wide gives 1.5 / 2 * 800 = 600.
        const Vec2 pixel = (Vec2{clip.x, clip.y} / clip.w + Vec2{1, 1}) / 2 * pixelSize;
        low = Min(low, pixel);
        high = Max(high, pixel);
    }
    return picture.Intersection(Rect::Between(low - Vec2{1, 1}, high + Vec2{1, 1}));
}

}  // namespace

void Lighting::Prepare(const Pipeline& pipeline, const Camera& camera, const Frustum& frustum,
                       std::span<const DrawItem> items) {
    worldToClip_ = camera.ProjectionMatrix() * camera.ViewMatrix();
    pixelSize_ = ToVec2(camera.PixelSize());
    ChooseLights(camera, frustum);
    // Needs the final order of the lights, since tiles are asked for by index later, and has to
    // come before `PublishLights`, which reads them.
    shadows_.Update(lights_, items, camera, pipeline.shadowDistance, pipeline.quality.shadowResolution);
    Gpu::Globals().SetKeyword(kWideShadowFilter, pipeline.quality.wideShadowFilter);
    PublishLights(camera);
    PublishEnvironment();
}

void Lighting::ChooseLights(const Camera& camera, const Frustum& frustum) {
    lights_.clear();
    for (const Ref<Light>& light : Light::Running()) {
        const bool inView =
            light->type == LightType::Directional || (light->range > 0 && frustum.Intersects(ReachOf(*light)));
        const float strength = Dot(light->Radiance(), kOne);
        // A strength that is not a number would also leave the sort below without a valid order.
        if (inView && strength > 0 && IsFinite(strength)) lights_.push_back(light);
    }
    const Vec3 eye = camera.GetTransform().Position();
    std::ranges::sort(lights_, {}, [eye](const Ref<Light>& light) {
        const bool local = light->type != LightType::Directional;
        const float distance = local ? Distance(eye, light->GetTransform().Position()) : 0;
        // False sorts before true, which puts directional lights first. The minus puts the
        // stronger first: a local light of strength 6 at 5 metres counts 1 and comes after one of
        // strength 3 at 1 metre, which counts 1.5.
        return std::tuple(local, -Dot(light->Radiance(), kOne) / (1 + distance), light);
    });
    // Cut only after sorting, so that the lights dropped are the last in that order.
    if (lights_.size() > kMaxLights) lights_.resize(kMaxLights);
    hasSun_ = !lights_.empty() && lights_[0]->type == LightType::Directional;
}

void Lighting::PublishLights(const Camera& camera) const {
    Properties& globals = Gpu::Globals();
    std::array<Vec4, kMaxLights> positions, colors, axes, sides, shapes, shadows;
    int cookieCount = 0;
    // Slots that this camera does not fill must not keep the cookies of the one before.
    for (const Name& slot : kCookies) globals.SetTexture(slot, nullptr);
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Light& light = *lights_[i];
        const Transform& transform = light.GetTransform();
        const bool local = light.type != LightType::Directional;
        // Slots go out in the order of the list. Once all are taken, a light gets -1 and shines
        // without its cookie.
        const int cookie = light.cookie && cookieCount < kMaxCookies ? cookieCount++ : -1;
        if (cookie >= 0) globals.SetTexture(kCookies[cookie], light.cookie);
        const auto [firstTile, tileCount] = shadows_.TilesOf(i);
        const Vec2 cone = ConeOf(light);

        positions[i] = ToVec4(transform.Position(), local ? 1 : 0);
        // `ChooseLights` lets no local light through with a range of 0, so the division holds. A
        // range of 10 gives 0.01.
        colors[i] = ToVec4(light.Radiance(), local ? 1 / Square(light.range) : 0);
        axes[i] = ToVec4(transform.Forward(), static_cast<float>(light.type));
        sides[i] = ToVec4(transform.Right(), cookie >= 0 ? light.cookie->Width() : 0);
        shapes[i] = {cone.x, cone.y, float(cookie), CookieScaleOf(light)};
        shadows[i] = {float(firstTile), float(tileCount), tileCount > 0 ? Clamp01(light.shadowStrength) : 0,
                      light.shadows == LightShadows::Hard ? 3.0f : 1.0f};
    }
    globals.SetInt(kLightCount, static_cast<int>(lights_.size()));
    globals.SetInt(kHasSun, hasSun_);
    globals.SetVectors(kLightPositions, positions);
    globals.SetVectors(kLightColors, colors);
    globals.SetVectors(kLightAxes, axes);
    globals.SetVectors(kLightSides, sides);
    globals.SetVectors(kLightShapes, shapes);
    globals.SetVectors(kLightShadows, shadows);

    // The height of a pixel in the world, at one metre for a perspective camera: a matrix entry of
    // 1 and 1000 pixels give 0.002.
    const float pixel = 2 / (camera.ProjectionMatrix()[1].y * std::max(camera.PixelSize().y, 1));
    globals.SetVector(kEye, ToVec4(camera.GetTransform().Position(), camera.orthographic ? 0 : 1));
    globals.SetVector(kEyeForward, ToVec4(camera.GetTransform().Forward(), pixel));
}

void Lighting::PublishEnvironment() {
    Environment& environment = Environment::Get();
    const AmbientLight ambient = environment.Ambient();
    const Shared<Cubemap> reflection = environment.Reflection();
    hasReflection_ = reflection != nullptr;
    Properties& globals = Gpu::Globals();
    globals.SetVectors(kAmbient, ambient.terms);
    globals.SetTexture(kReflection, reflection);
    // The number of halvings down to one pixel: 6 for a width of 64.
    globals.SetFloat(kReflectionLevels, reflection ? std::log2(static_cast<float>(reflection->Width())) : 0);
}

void Lighting::SelectLightsFor(const DrawItem& item) const {
    int mask = 0, sunTiles = 0, otherTiles = 0;
    bool cookies = false;
    for (size_t i = 0; i < lights_.size(); ++i) {
        // The list is kept after `Prepare`, so a light may have gone since. Its index is skipped,
        // not closed up, because the published arrays keep their places.
        const Light* light = lights_[i].Get();
        if (!light || !HasLayer(light->cullingMask, item.renderer->GetObject().Layer())) continue;
        if (!light->Reaches(item.bounds)) continue;
        mask |= 1 << i;
        cookies |= light->cookie != nullptr;
        // An item that receives no shadows leaves both counts at 0, which turns all the shadow
        // keywords off.
        if (item.renderer->receiveShadows) (i == 0 && hasSun_ ? sunTiles : otherTiles) += shadows_.TilesOf(i).count;
    }
    Properties& globals = Gpu::Globals();
    globals.SetInt(kLightMask, mask);
    globals.SetKeyword(kSunShadow, sunTiles == 1);
    globals.SetKeyword(kSunCascades, sunTiles > 1);
    // The sun is bit 0. With a sun, a mask of 1 means the sun alone and 2 or more means others;
    // without one, any bit is another light.
    globals.SetKeyword(kOtherLights, mask > int{hasSun_});
    globals.SetKeyword(kOtherShadows, otherTiles > 0);
    globals.SetKeyword(kWithCookies, cookies);
    globals.SetKeyword(kReflections, hasReflection_ && item.GetFloat(kSmoothness) > kBlurredReflection);
}

Rect Lighting::ShadedPixelsOf(const DrawItem& item) const {
    std::optional<Bounds> shaded;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const auto part =
            lights_[i] ? shadows_.ShadedPartOf(item.bounds, *lights_[i], shadows_.TilesOf(i)) : std::nullopt;
        if (!part) continue;
        // The box starts as the first part found; starting from a default box could draw in space
        // where no shadow lies.
        shaded = shaded.value_or(*part);
        shaded->Encapsulate(*part);
    }
    return shaded ? PixelsOf(*shaded, worldToClip_, pixelSize_) : Rect{};
}

void Lighting::Draw(const DrawItem& item) const {
    // A floor that only catches shadows fills half the picture, and most of that would be blended in to no effect.
    const auto scissor = item.GetFloat(kOnlyShadows) != 0 ? std::optional(ShadedPixelsOf(item)) : std::nullopt;
    // No shadow falls on the item within the picture, so a catcher has nothing to show.
    if (scissor && scissor->width * scissor->height == 0) return;
    SelectLightsFor(item);
    const Shader& shader = *item.material->GetShader();
    // Passes run in the shader's order, which the solid depth pass relies on to come before those
    // it goes with.
    for (int pass = 0; pass < shader.PassCount(); ++pass) {
        if (IsShown(item, shader.PassName(pass))) item.DrawPass(pass, scissor);
    }
}

}  // namespace platform
