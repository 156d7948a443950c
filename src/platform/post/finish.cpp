/*
 * Turns the effect settings of a volume into keywords and values for one shader, then draws the
 * picture through it once. `Finish` hands the same pass to each `Use` function and collects their
 * answers; when all are false, the frame keeps its target. Bloom is the exception to the single
 * draw, since it first runs passes of its own to make the texture that the shader adds. Neutral
 * settings must give exactly neutral values, as several answers rest on exact comparisons.
 */
#include "platform/post/finish.h"

#include "platform/post/blurs.h"

// Each `Use` function switches its part of the shader on or off, and says which.

namespace platform::post {
namespace {

bool UseDistortion(ScreenPass& pass, const LensDistortion& lens, float aspect) {
    const float intensity = lens.intensity.Get();
    if (!pass.Enable("DISTORTION"_name, intensity != 0 || lens.scale.Get() != 1)) return false;

    // The bend is never 0, even when only the scale is set: an intensity of 0 gives -0.001. The
    // largest bend, 1.2, stays below the pole of the tangent at about 1.57.
    const float bend = intensity > 0 ? std::max(1.2f * intensity, 0.001f) : std::min(2 * intensity, -0.001f);
    const float zoom = 1 / lens.scale.Get();
    // A bulge would reach for what lies beyond the corners, so it zooms in until they are inside.
    const float corner = bend > 0 ? std::tan(std::min(zoom, 1.0f) * bend) / bend : 1;
    // Scaled by this, an offset of half the picture in both directions has length 1, whatever the
    // aspect.
    const Vec2 toCorner = Normalize(Vec2{aspect, 1}) * 2;
    pass.Set("_Distortion"_name, Vec4{toCorner.x, toCorner.y, bend, zoom});
    // An intensity of 0.5 at scale 1 bends by 0.6, so the corner lands at tan(0.6) / 0.6 = 1.14
    // and the fit is 0.88. The fit never exceeds 1.
    pass.Set("_DistortionFit"_name, 1 / std::max(corner, 1.0f));
    return true;
}

bool UseFringes(ScreenPass& pass, const ChromaticAberration& aberration) {
    pass.Set("_Fringe"_name, 0.04f * aberration.intensity.Get());
    return pass.Enable("FRINGES"_name, aberration.intensity.Get() > 0);
}

bool UseBloom(ScreenPass& pass, const Bloom& bloom, const Shared<Texture>& picture) {
    // The spill is gathered from the picture as it came in, before this pass distorts it. It is
    // null at intensity 0, which switches bloom off.
    const Shared<Texture> spill = SpillLight(picture, bloom);
    if (!pass.Enable("BLOOM"_name, spill != nullptr)) return false;
    pass.Set("_Spill"_name, spill);
    pass.Set("_SpillColor"_name, LinearRgb(bloom.tint.Get()) * bloom.intensity.Get());
    return true;
}

/// Gains per channel that leave a grey as bright as it was.
Vec3 BalanceGains(const WhiteBalance& balance) {
    const Vec3 stops = Vec3{0.6f, 0, -0.9f} * (balance.temperature.Get() / 100) +
                       Vec3{0.3f, -0.3f, 0.35f} * (balance.tint.Get() / 100);
    // Returning exactly one avoids rounding in the division below, which could make the colour
    // matrix differ from the identity and cause a needless draw.
    if (stops == kZero) return kOne;
    const Vec3 gains = PerAxis([](float stop) { return std::exp2(stop); }, stops);
    // Full warmth gives gains of about 1.52, 1 and 0.54 before this division brings the luminance
    // of white back to 1.
    return gains / Dot(gains, kLuminanceWeights);
}

/// White balance, filter, exposure, hue and saturation are all linear, so one matrix does them.
bool UseColorMatrix(ScreenPass& pass, const ColorAdjustments& adjust, const WhiteBalance& balance) {
    const Vec3 filter = adjust.colorFilter.Get() == kWhite ? kOne : LinearRgb(adjust.colorFilter.Get());
    const Vec3 gains = BalanceGains(balance) * filter * std::exp2(adjust.postExposure.Get());
    // The gains apply first, then the turn about the grey axis, which leaves greys alone and
    // carries red to green at 120 degrees.
    Mat4 matrix = Mat4::Rotate(Quat::AngleAxis(adjust.hueShift.Get(), Normalize(kOne))) * Mat4::Scale(gains);
    for (int channel = 0; channel < 3; ++channel) {
        const Vec3 color = matrix[channel].XYZ();
        const Vec3 chroma = color - kOne * Dot(color, kLuminanceWeights);
        // Changing what each input channel turns into changes every colour alike, as the mapping
        // is linear. At -100 only luminance is left; at 100 the chroma doubles.
        matrix[channel] += ToVec4(chroma * (adjust.saturation.Get() / 100));
    }
    pass.Set("_ColorMatrix"_name, matrix);
    return pass.Enable("COLOR_MATRIX"_name, matrix != Mat4());
}

bool UseContrast(ScreenPass& pass, const ColorAdjustments& adjust) {
    pass.Set("_Contrast"_name, 1 + adjust.contrast.Get() / 100);
    return pass.Enable("CONTRAST"_name, adjust.contrast.Get() != 0);
}

/// How far a wheel pushes each channel; zero at rest.
Vec3 Push(const Parameter<Vec4>& wheel) {
    const Vec3 color = wheel.Get().XYZ();
    const float value = std::max({color.x, color.y, color.z});
    const Vec3 lack = color - kOne * value;
    // Taking off the luminance of `lack` lets the hue tint without changing brightness, which
    // comes from the value and w alone. A wheel of 0.5, 0.5, 0.5 and w 0.2 pushes each channel by
    // 0.5 - 1 + 0.2 = -0.3.
    return lack + kOne * (value - 1 + wheel.Get().w - Dot(lack, kLuminanceWeights));
}

Vec3 Exp2(Vec3 stops) {
    // The wheels have no range of their own, so the stops are limited here, which keeps the
    // factors between 1/256 and 256.
    return PerAxis([](float stop) { return std::exp2(Clamp(stop, -8, 8)); }, stops);
}

bool UseBands(ScreenPass& pass, const ShadowsMidtonesHighlights& bands) {
    const Vec3 shadows = Push(bands.shadows), midtones = Push(bands.midtones), highlights = Push(bands.highlights);
    if (!pass.Enable("BANDS"_name, shadows != kZero || midtones != kZero || highlights != kZero)) return false;
    pass.Set("_Shadows"_name, Exp2(shadows * 1.5f));
    pass.Set("_Midtones"_name, Exp2(midtones * 1.5f));
    pass.Set("_Highlights"_name, Exp2(highlights * 1.5f));
    return true;
}

bool UseWheels(ScreenPass& pass, const LiftGammaGain& wheels) {
    const Vec3 lift = Push(wheels.lift), gamma = Push(wheels.gamma), gain = Push(wheels.gain);
    if (!pass.Enable("WHEELS"_name, lift != kZero || gamma != kZero || gain != kZero)) return false;
    pass.Set("_Lift"_name, lift * 0.3f);
    // The sign is turned: a push of 1 gives 0.5 here, where the gain gives 2.
    pass.Set("_Gamma"_name, Exp2(-gamma));
    pass.Set("_Gain"_name, Exp2(gain));
    return true;
}

bool UseToneCurve(ScreenPass& pass, const Tonemapping& curve) {
    // Both switches are set before the answers are joined. Calling `Enable` inside the `||` would
    // skip the second whenever the first is on.
    const bool neutral = pass.Enable("TONE_NEUTRAL"_name, curve.mode.Get() == Tonemapping::Mode::Neutral);
    const bool filmic = pass.Enable("TONE_FILMIC"_name, curve.mode.Get() == Tonemapping::Mode::Aces);
    return neutral || filmic;
}

bool UseLookup(ScreenPass& pass, const ColorLookup& lookup) {
    const Shared<Texture>& table = lookup.texture.Get();
    // A table 16 high must be 256 wide. The height test turns away a picture of a single pixel,
    // which would otherwise pass as 1 by 1 * 1.
    const bool usable = table && table->Height() > 1 && table->Width() == table->Height() * table->Height();
    if (!pass.Enable("LOOKUP"_name, usable && lookup.contribution.Get() > 0)) return false;
    pass.Set("_Lookup"_name, table);
    pass.Set("_LookupUse"_name, Vec2{lookup.contribution.Get(), table->Format() == PixelFormat::Linear8 ? 1.0f : 0.0f});
    return true;
}

bool UseVignette(ScreenPass& pass, const Vignette& vignette, float aspect) {
    const float intensity = vignette.intensity.Get(), smoothness = vignette.smoothness.Get();
    if (!pass.Enable("VIGNETTE"_name, intensity > 0)) return false;

    // Distances are 1 at the middle of each side; for a circle, where that is on average.
    const Vec2 stretch = vignette.rounded.Get() ? Vec2{aspect, 1} * (4 / (aspect + 1)) : Vec2{2, 2};
    // The edge moves from 1.4, just inside the ellipse's corners at 1.41, to 0.85. Full intensity
    // with smoothness 0.5 ramps from 0.425 to 1.05.
    const float edge = Lerp(1.4f, 0.85f, intensity);
    pass.Set("_VignetteShape"_name, Vec4{vignette.center.Get().x, vignette.center.Get().y, stretch.x, stretch.y});
    pass.Set("_VignetteRamp"_name, Vec2{edge * (1 - smoothness), edge + 0.4f * smoothness});
    pass.Set("_VignetteColor"_name, ToVec4(LinearRgb(vignette.color.Get()), Clamp01(1.25f * intensity)));
    return true;
}

bool UseGrain(ScreenPass& pass, const FilmGrain& grain, int height) {
    // The second value is 1 up to 720 rows and then falls with the height, to 0.5 at 1440.
    pass.Set("_Grain"_name, Vec2{grain.intensity.Get(), std::min(1.0f, 720.0f / height)});
    return pass.Enable("GRAIN"_name, grain.intensity.Get() > 0);
}

}  // namespace

void Finish(CameraFrame& frame, const VolumeProfile& effects) {
    // This copy keeps hold of the input after `frame.color` is replaced below.
    const Shared<RenderTarget> picture = frame.color;
    const float aspect = AspectOf(*picture);
    const auto& adjustments = effects.GetOrInitial<ColorAdjustments>();

    auto pass = ScreenPass::Of<"Post/Finish">();
    const std::array used{
        UseDistortion(pass, effects.GetOrInitial<LensDistortion>(), aspect),
        UseFringes(pass, effects.GetOrInitial<ChromaticAberration>()),
        UseBloom(pass, effects.GetOrInitial<Bloom>(), picture),
        UseColorMatrix(pass, adjustments, effects.GetOrInitial<WhiteBalance>()),
        UseContrast(pass, adjustments),
        UseBands(pass, effects.GetOrInitial<ShadowsMidtonesHighlights>()),
        UseWheels(pass, effects.GetOrInitial<LiftGammaGain>()),
        UseToneCurve(pass, effects.GetOrInitial<Tonemapping>()),
        UseLookup(pass, effects.GetOrInitial<ColorLookup>()),
        UseVignette(pass, effects.GetOrInitial<Vignette>(), aspect),
        UseGrain(pass, effects.GetOrInitial<FilmGrain>(), picture->Height()),
    };
    if (std::ranges::count(used, true) == 0) return;

    frame.color = OutputOf(frame);
    pass.Draw(picture, frame.color);
}

}  // namespace platform::post
