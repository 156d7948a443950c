#include "platform/post/blurs.h"

#include <array>
#include <bit>

namespace platform::post {
namespace {

constexpr float kFilmHeight = 0.024f;

/// In heights of the picture. Any wider, and the gaps between the taps would show.
constexpr float kMaxBlurRadius = 0.016f;

constexpr int kApertureRings = 3;
constexpr int kApertureTaps = 8 * kApertureRings * (kApertureRings + 1) / 2;

/// Rings of points that fill the opening of the blades: x and y within the unit circle, and the ring's radius in z.
std::array<Vec4, kApertureTaps> ApertureTaps(const DepthOfField& lens) {
    const float blade = 2 * kPi / lens.bladeCount.Get();
    std::array<Vec4, kApertureTaps> taps;
    auto tap = taps.begin();
    for (int ring = 1; ring <= kApertureRings; ++ring) {
        const float ringRadius = static_cast<float>(ring) / kApertureRings;
        for (int i = 0; i < 8 * ring; ++i) {
            const float angle = 2 * kPi * i / (8 * ring);
            const float toBlade = std::cos(blade / 2) / std::cos(Repeat(angle, blade) - blade / 2);
            const float radius = ringRadius * Lerp(toBlade, 1, lens.bladeCurvature.Get());
            const float turned = angle + ToRadians(lens.bladeRotation.Get());
            *tap++ = {radius * std::cos(turned), radius * std::sin(turned), ringRadius, 0};
        }
    }
    return taps;
}

/// The radius to which a point at infinity is blurred, in heights of the picture.
float BlurRadiusAtInfinity(const DepthOfField& lens) {
    const float focalLength = lens.focalLength.Get() / 1000;
    const float opening = focalLength / lens.aperture.Get();
    const float magnification = focalLength / std::max(lens.focusDistance.Get() - focalLength, 0.001f);
    return opening * magnification / (2 * kFilmHeight);
}

}  // namespace

Shared<RenderTarget> Defocus(const Picture& picture, const DepthOfField& lens) {
    if (lens.mode.Get() == DepthOfField::Mode::Off) return picture.color;
    enum { kPrepare, kGather, kCombine };

    auto pass = ScreenPass::Of<"Post/DepthOfField">();
    pass.SetDepth(picture);
    pass.Set("_Lens"_name,
             Vec4{lens.focusDistance.Get(), BlurRadiusAtInfinity(lens), kMaxBlurRadius, AspectOf(*picture.color)});
    pass.Set("_Aperture"_name, ApertureTaps(lens));

    const auto reduced = TakeScratch(picture.color->Size(), PixelFormat::Half, 2);
    const auto blurred = TakeScratchLike(*reduced);
    const auto result = TakeScratchLike(*picture.color);
    pass.Draw(picture.color, reduced, kPrepare);
    pass.Draw(reduced, blurred, kGather);
    pass.Set("_Blurred"_name, blurred);
    pass.Draw(picture.color, result, kCombine);
    return result;
}

Shared<RenderTarget> BlurMotion(const Picture& picture, const Mat4& previousView, const MotionBlur& shutter) {
    if (shutter.intensity.Get() == 0 || previousView == picture.view) return picture.color;
    constexpr std::array kTapsByQuality{8, 14, 24};

    auto pass = ScreenPass::Of<"Post/MotionBlur">();
    pass.SetDepth(picture);
    pass.Set("_ViewToPreviousClip"_name, picture.projection * previousView * Inverse(picture.view));
    pass.Set("_Shutter"_name, shutter.intensity.Get());
    pass.Set("_Taps"_name, kTapsByQuality[Clamp(static_cast<int>(shutter.quality.Get()), 0, 2)]);
    const auto result = TakeScratchLike(*picture.color);
    pass.Draw(picture.color, result);
    return result;
}

Shared<Texture> SpillLight(const Shared<Texture>& picture, const Bloom& bloom) {
    if (bloom.intensity.Get() == 0) return nullptr;
    enum { kExtract, kHalve, kWiden };

    // Halving goes on until a few pixels are left, so the widest blur has the same share of a picture of any size.
    std::array<Shared<RenderTarget>, 16> levels;
    const int halvings = std::bit_width(static_cast<unsigned>(std::max(picture->Width(), picture->Height())));
    const int count = Clamp(halvings - 3 - bloom.skipIterations.Get(), 1, std::ssize(levels));

    auto pass = ScreenPass::Of<"Post/Bloom">();
    pass.Set("_Threshold"_name, SrgbToLinear(bloom.threshold.Get()));
    pass.Set("_Scatter"_name, Lerp(0.1f, 0.9f, bloom.scatter.Get()));
    for (int i = 0; i < count; ++i) {
        const Shared<Texture> source = i == 0 ? picture : levels[i - 1];
        levels[i] = TakeScratch(source->Size(), PixelFormat::Half, 2);
        pass.Draw(source, levels[i], i == 0 ? kExtract : kHalve);
    }
    for (int i = count - 1; i > 0; --i) pass.Draw(levels[i], levels[i - 1], kWiden);
    return levels[0];
}

}  // namespace platform::post
