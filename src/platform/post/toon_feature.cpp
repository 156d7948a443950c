#include "platform/post/toon_feature.h"

#include "platform/base/hasher.h"
#include "platform/post/screen_pass.h"
#include "platform/post/volume.h"

namespace platform {
namespace {

using namespace post;

/// The height of a picture in which a line of width 1 is one pixel wide.
constexpr float kReferenceHeight = 800;

constexpr Vec3 kSunsetWarmth{1.2f, 0.9f, 0.55f};

enum OverlayPass { kMark, kFindEdges, kCombine };

Vec4 Tinted(const Parameter<Color>& color, const Parameter<float>& multiplier) {
    return ToVec4(LinearRgb(color.Get()) * multiplier.Get());
}

Vec4 Beside(const Parameter<Color>& color, const Parameter<float>& number) {
    return ToVec4(LinearRgb(color.Get()), number.Get());
}

/// Sets what "shaders/post/toon_controls.glsl" declares.
void SteerSurfaces(const VolumeProfile& controls) {
    Properties& globals = Gpu::Globals();

    const auto* environment = controls.Find<ToonEnvironment>();
    globals.SetKeyword("TOON_ENVIRONMENT"_name, environment);
    if (environment) {
        globals.SetVector("_AmbientTint"_name, ToVec4(LinearRgb(environment->tintColor.Get())));
        globals.SetVector("_AmbientAdd"_name, ToVec4(LinearRgb(environment->addColor.Get())));
    }

    const bool steered = controls.Find<ToonCharacter>() || controls.Find<ToonShadow>();
    globals.SetKeyword("TOON_CHARACTER"_name, steered);
    if (!steered) return;
    const auto& c = controls.GetOrInitial<ToonCharacter>();
    const auto& shadow = controls.GetOrInitial<ToonShadow>();
    globals.SetVector("_ToonBase"_name, Tinted(c.baseColorTint, c.baseColorMultiplier));
    globals.SetVector("_ToonMultiply"_name, Tinted(c.multiplyColor, c.multiplyIntensity));
    globals.SetVector("_ToonMainLight"_name, Tinted(c.mainLightColor, c.mainLightMultiplier));
    globals.SetVector("_ToonOtherLights"_name, Tinted(c.additionalLightColor, c.additionalLightMultiplier));
    globals.SetVector("_ToonSpecular"_name, Tinted(c.specularTint, c.specularMultiplier));
    globals.SetVector("_ToonRim"_name, Tinted(c.rimLightTint, c.rimLightMultiplier));
    globals.SetVector("_ToonLerp"_name, Beside(c.lerpColor, c.lerpUsage));
    globals.SetVector("_ToonIndirect"_name, Beside(c.indirectLightMinColor, c.indirectLightMultiplier));
    globals.SetVector("_ToonShadow"_name,
                      Beside(c.shadowTint, c.shadowStrength) * Beside(shadow.tint, shadow.strength));
    globals.SetVector("_ToonOutline"_name, Beside(c.outlineColor, c.outlineWidthMultiplier));
    globals.SetFloat("_ToonOcclusion"_name, c.occlusionUsage.Get());
    globals.SetFloat("_ToonRimWidth"_name, c.rimAndShadowWidthMultiplier.Get());
}

/// So that what is drawn outside a camera, or after the feature is switched off, is left alone.
void ReleaseSurfaces() {
    Gpu::Globals().SetKeyword("TOON_ENVIRONMENT"_name, false);
    Gpu::Globals().SetKeyword("TOON_CHARACTER"_name, false);
}

struct Line {
    float pixels, strength;
    Vec3 tint;

    bool operator==(const Line&) const = default;
};

/// A line that is thinner than the whole pixels that it takes is fainter instead.
Line MakeLine(const ToonScreenOutline& outline, float intensity, float width, Color tint, int pictureHeight) {
    const float exact = outline.width.Get() * width * pictureHeight / kReferenceHeight;
    const float pixels = std::max(Round(exact), 1.0f);
    return {pixels, outline.intensity.Get() * intensity * Clamp01(exact / pixels),
            LinearRgb(outline.tint.Get()) * LinearRgb(tint)};
}

/// Where the camera sees a character, with its shading normal, and where it sees something that draws its own
/// outline, or nothing when it sees neither.
Shared<Texture> Mark(const ScreenPass& pass, const CameraFrame& frame, LayerMask layers, float outlineWidths) {
    const auto isCharacter = [&](const DrawItem& item) {
        return item.renderer.As<SkinnedMeshRenderer>() || HasLayer(layers, item.renderer->GetObject().Layer());
    };
    const auto marked = [&](const DrawItem& item) { return isCharacter(item) || item.OwnOutlineWidth() > 0; };
    if (std::ranges::none_of(frame.items, marked)) return nullptr;

    // At half the size: the depth that each mark carries keeps it off whatever stands before what it marks. Where
    // marks overlap, the nearest is kept.
    const Vec2Int size = frame.color->Size();
    const auto marks = RenderTarget::Take(
        {.size = {(size.x + 1) / 2, (size.y + 1) / 2}, .format = PixelFormat::Half, .depth = true}, "Post");
    const Gpu::TargetScope target(marks, frame.view, frame.projection);
    Gpu::Clear(Color{0, 0, 0, 0});
    Properties mark;
    for (const DrawItem& item : frame.items) {
        if (!marked(item)) continue;
        mark.SetVector("_Mark"_name, {isCharacter(item) ? 1.0f : 0.0f, item.OwnOutlineWidth() * outlineWidths, 0, 0});
        Gpu::DrawMesh(*item.mesh, item.meshToWorld, pass.GetMaterial(),
                      {.subMesh = item.subMesh, .pass = kMark, .overrides = &mark});
    }
    return marks;
}

bool UseOutline(ScreenPass& pass, const VolumeProfile& controls, const CameraFrame& frame, LayerMask characterLayers) {
    const auto& o = controls.GetOrInitial<ToonScreenOutline>();
    const int height = frame.color->Height();
    const Line environment =
        MakeLine(o, o.environmentIntensity.Get(), o.environmentWidth.Get(), o.environmentTint.Get(), height);
    const Line character =
        MakeLine(o, o.characterIntensity.Get(), o.characterWidth.Get(), o.characterTint.Get(), height);
    const bool visible = !frame.items.empty() && (environment.strength > 0 || character.strength > 0);
    if (!pass.Enable("OUTLINE"_name, visible)) return false;

    pass.SetDepth(PictureOf(frame));
    const float outlineWidths = controls.Find<ToonCharacter>() || controls.Find<ToonShadow>()
                                    ? controls.GetOrInitial<ToonCharacter>().outlineWidthMultiplier.Get()
                                    : 1.0f;
    // Characters are marked even when their lines match the environment's: the marks carry their shading normals,
    // which tell a crease of the model from faces that only meet at an angle. Marking draws every character a second
    // time, which in a scene of several figures is most of a draft; a draft, which shows only while the view moves,
    // finds all its lines from the depth as the environment's are found, and the still picture has the marks again.
    const auto marks = frame.draft ? nullptr : Mark(pass, frame, characterLayers, outlineWidths);
    if (pass.Enable("MARKS"_name, marks != nullptr)) pass.Set("_Marks"_name, marks);
    pass.Enable("WIDE_LINES"_name, std::max(environment.pixels, character.pixels) > 2);
    pass.Set("_Lines"_name, Vec4{environment.pixels, environment.strength, character.pixels, character.strength});
    const auto edges = TakeScratch(frame.color->Size(), PixelFormat::Linear8);
    pass.Draw(nullptr, edges, kFindEdges);
    pass.Set("_Edges"_name, edges);
    pass.Set("_EnvironmentTint"_name, environment.tint);
    pass.Set("_CharacterTint"_name, character.tint);
    return true;
}

/// That of the brightest directional light; white without one.
Vec3 MainLightColor(const CameraFrame& frame) {
    Vec3 color = kOne;
    float brightest = 0;
    for (const Ref<Light>& light : frame.lights) {
        const float brightness = Dot(light->Radiance(), kLuminanceWeights);
        if (light->type != LightType::Directional || brightness <= brightest) continue;
        brightest = brightness;
        color = LinearRgb(light->color);
    }
    return color;
}

bool UseAnimeLight(ScreenPass& pass, const ToonAnimeLight& anime, const CameraFrame& frame) {
    const float intensity = anime.intensity.Get();
    if (!pass.Enable("ANIME_LIGHT"_name, intensity > 0)) return false;
    const Vec3 sun = MainLightColor(frame) * kSunsetWarmth;
    const Vec3 light = Lerp(sun, kOne * Dot(sun, kLuminanceWeights), anime.topDesaturation.Get());
    // The root spreads the wide range of the two intensities over what the eye can tell apart.
    const float top = 0.6f * intensity * std::sqrt(anime.topIntensity.Get());
    const float bottom = intensity * std::sqrt(anime.bottomIntensity.Get());
    pass.Set("_TopLight"_name, ToVec4(light * LinearRgb(anime.topTint.Get()) * top, anime.topHeight.Get()));
    pass.Set("_BottomShade"_name, Vec2{bottom, anime.bottomHeight.Get()});
    return true;
}

void DrawOverlay(const VolumeProfile& controls, CameraFrame& frame, LayerMask characterLayers) {
    auto pass = ScreenPass::Of<"Post/ToonOverlay">();
    const bool outlined = UseOutline(pass, controls, frame, characterLayers);
    const bool lit = UseAnimeLight(pass, controls.GetOrInitial<ToonAnimeLight>(), frame);
    if (!outlined && !lit) return;
    // A high-range picture stays so for the effects after this one.
    const auto result = frame.color->Format() == PixelFormat::Half ? OutputLike(frame) : OutputOf(frame);
    pass.Draw(frame.color, result, kCombine);
    frame.color = result;
}

}  // namespace

uint64_t ToonFeature::Fingerprint(const Camera& camera) {
    return camera.postProcessing ? Hasher().Add(VolumeStack::Blend().Fingerprint(), characterLayers).Value() : 0;
}

void ToonFeature::Render(RenderStage stage, CameraFrame& frame) {
    if (!frame.camera.postProcessing) return;
    if (stage == RenderStage::BeforeOpaque) SteerSurfaces(VolumeStack::Blend());
    if (stage != RenderStage::PostProcess) return;
    ReleaseSurfaces();
    DrawOverlay(VolumeStack::Blend(), frame, characterLayers);
}

}  // namespace platform
