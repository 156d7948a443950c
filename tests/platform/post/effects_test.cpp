/*
 * Renders a fixed scene of coloured patches, two spheres and two lights under various volume
 * settings and compares the pictures. An Edit writes parameter overrides into the profile and a
 * Measure reduces a picture to one number; operators combine both into a table of cases. One test
 * walks that table, and others cover neutral settings, switching off and exact values. ShotWith
 * empties the profile before it applies an edit, whereas a bare Shot keeps the profile as it is,
 * which several tests rely on to render the same settings again.
 */
#include <functional>

#include "platform/post/toon_feature.h"
#include "post_test.h"

namespace platform {
namespace {

// Where things are in the picture.
constexpr Vec2 kDark{0.2f, 0.8f}, kRust{0.4f, 0.8f}, kPale{0.6f, 0.8f}, kLamp{0.8f, 0.8f}, kChecks{0.16f, 0.16f};
// Points are fractions of the picture with y upwards. The camera's 90 degree view is 8 units wide
// at depth 4, so in 160 pixels a unit there covers 20 and a sphere of radius 0.9 is about 36
// across.
constexpr Vec2 kCharacter{0.32f, 0.5f}, kProp{0.7f, 0.5f};
constexpr Vec2 kBackdrop{0.51f, 0.3f}, kTop{0.5f, 0.97f}, kCorner{0.97f, 0.03f};
constexpr int kCharacterLayer = 8;

using Edit = std::function<void(VolumeProfile&)>;
using Measure = std::function<float(const Image&)>;

// The type_identity_t keeps the value out of deduction, so T comes from the parameter alone and an
// int such as 300 converts to a float parameter instead of clashing with it. The value is captured
// by copy, so the edit can outlive the call.
template <class Effect, class T>
Edit Set(Parameter<T> Effect::*parameter, std::type_identity_t<T> value) {
    return [=](VolumeProfile& profile) { (profile.GetOrAdd<Effect>().*parameter).Override(value); };
}
// The right edit runs last and wins where both set the same parameter: focused sets the focus
// distance to 4, and adding an edit that sets 1 leaves 1.
Edit operator+(Edit a, Edit b) {
    return [=](VolumeProfile& profile) { a(profile), b(profile); };
}
const Edit kNothing = [](VolumeProfile&) {};

// Turns a measure that should fall into one that should rise, the one direction the table test
// checks.
Measure operator-(Measure measure) {
    return [=](const Image& image) { return -measure(image); };
}
// A change that moves both places equally cancels out, so the difference shows what acts on one
// more than on the other.
Measure operator-(Measure a, Measure b) {
    return [=](const Image& image) { return a(image) - b(image); };
}
// Around returns mean bytes, so results are on a scale of 0 to 255 per unit of weight.
Measure Mix(Vec3 weights, Vec2 point, int radius) {
    return [=](const Image& image) { return Dot(Around(image, point, radius), weights); };
}
Measure Bright(Vec2 point, int radius = 2) { return Mix(kOne / 3, point, radius); }
// The weights add up to zero, so any grey measures 0, while a colour of bytes 200, 100, 100
// measures 200 - 50 - 50 = 100. Brightening alone therefore does not count as reddening a grey.
Measure Red(Vec2 point, int radius = 2) { return Mix({1, -0.5f, -0.5f}, point, radius); }
Measure Green(Vec2 point) { return Mix({-0.5f, 1, -0.5f}, point, 2); }

/// The mean difference between neighbouring pixels.
Measure Detail(Vec2 point) {
    return [=](const Image& image) {
        float sum = 0;
        const int x = ToInt(point.x * image.width), y = ToInt(point.y * image.height);
        for (int i = 0; i < 100; ++i) {
            // Column i % 10 and row i / 10 walk a 10 by 10 window, comparing each pixel's red with
            // its right neighbour's. Pixels alternating between 0 and 200 give 200 and an even
            // patch gives 0, so blur lowers the result and grain raises it.
            sum += std::abs(image.At(x + i % 10 - 5, y + i / 10 - 5).r - image.At(x + i % 10 - 4, y + i / 10 - 5).r);
        }
        return sum / 100;
    };
}

/// A table that turns each colour into its negative.
Shared<Texture> NegativeTable() {
    // Four 4 by 4 slices lie side by side: red runs along a slice, green down the rows and blue
    // from slice to slice. Entry 5 is red 1, green 0, blue 1 and so stores 2/3, 1, 2/3.
    Image table(16, 4);
    for (int i = 0; i < 64; ++i)
        table.pixels[i] = ToColor32({1 - i % 4 / 3.0f, 1 - i / 16 / 3.0f, 1 - i / 4 % 4 / 3.0f});
    return MakeShared<Texture2D>(std::move(table), PixelFormat::Linear8);
}

class PostEffects : public PostTest {
protected:
    PostEffects() {
        const auto patch = [&](Vec2 point, Color color, float size = 0.8f) {
            return Place(MakeQuadMesh({size, size}), ToVec3(point, 4), "Kuvo/Unlit", color);
        };
        patch(kDark, {0.15f, 0.15f, 0.15f});
        patch(kRust, {0.7f, 0.3f, 0.3f});
        patch(kPale, {0.9f, 0.9f, 0.9f});
        // A value of 2 goes beyond white, which gives bloom a source; the case that raises the
        // threshold to 2 then takes that source away.
        patch(kLamp, {2, 2, 2}, 0.3f);
        Image checks(16, 16);
        // Adding the row number shifts the pattern by one on each row, which makes a checkerboard
        // instead of stripes. The patch is 32 pixels wide, so a check covers about two.
        for (int i = 0; i < 256; ++i) checks.pixels[i] = ToColor32((i + i / 16) % 2 ? Color{0.8f, 0.8f, 0.8f} : kBlack);
        patch(kChecks, kWhite, 1.6f)->materials[0]->SetMainTexture(MakeShared<Texture2D>(checks));

        const auto character = Place(MakeSphereMesh(0.9f), ToVec3(kCharacter, 4), "Kuvo/Toon", {0.6f, 0.6f, 0.6f});
        character->materials[0]->SetColor("_SpecularColor", kWhite);
        // The layer and the mask on the next line mark this sphere as a character. The prop has
        // the same mesh and base colour but neither the layer nor the toon shader, so comparing
        // the two isolates settings meant for one of them.
        character->GetObject().SetLayer(kCharacterLayer);
        Pipeline::Get().FindFeature<ToonFeature>()->characterLayers = MaskOf(kCharacterLayer);
        Place(MakeSphereMesh(0.9f), ToVec3(kProp, 4), "Kuvo/Lit", {0.6f, 0.6f, 0.6f});
        // Shining towards -x, this light leaves the spheres' left sides in shade, where the
        // indirect light case takes its sample.
        AddLight(LightType::Directional, {}, {-1, -0.3f, 0.3f});
        AddLight(LightType::Point, {-1.5f, -1, 2}, kForward);
    }

    /// With the camera coming to rest from the side, for the sake of motion blur.
    Image ShotWith(const Edit& edit) {
        profile->Clear();
        edit(*profile);
        // One frame is drawn 0.3 units aside, about 6 pixels at the patches' depth, so the shot
        // after the return contains movement. A further Shot without a move shows the camera at
        // rest.
        camera->GetTransform().SetPosition({0.3f, 0, 0});
        RunFrames();
        camera->GetTransform().SetPosition({});
        return Shot();
    }
};

// One row of the table: the picture under base is compared with the picture under base plus
// change. The name appears in failure messages.
struct Case {
    const char* name;
    Edit change;
    Measure rises;  ///< Empty when the change has no direction.
    Edit base = kNothing;
};

// Builds the table anew on each call. Local aliases shorten the effect names, and the edits shared
// by several rows are named first.
std::vector<Case> Cases() {
    using Adjust = ColorAdjustments;
    using Dof = DepthOfField;
    using Wheels = LiftGammaGain;
    using Bands = ShadowsMidtonesHighlights;
    using Toon = ToonCharacter;
    using Lines = ToonScreenOutline;
    using Anime = ToonAnimeLight;
    // Hides the direction vector of the same name within this function.
    constexpr Vec4 kUp{1, 1, 1, 0.5f};
    constexpr Color kPink{1, 0.3f, 0.3f};
    // The patches lie at depth 4, so this start is in focus, and moving the focus to 1 has to cost
    // detail. The long focal length and wide aperture make such an error show strongly.
    const Edit focused = Set(&Dof::mode, Dof::Mode::Bokeh) + Set(&Dof::focalLength, 300) + Set(&Dof::aperture, 1) +
                         Set(&Dof::focusDistance, 4);
    // Starts out of focus, with three straight-edged blades, so that a change of blade count,
    // curvature or rotation alters the shape of the blur.
    const Edit blurred =
        focused + Set(&Dof::focusDistance, 1) + Set(&Dof::bladeCount, 3) + Set(&Dof::bladeCurvature, 0);
    // These serve both as cases and as bases: an effect's colour, centre or threshold needs the
    // effect itself to be on before it can show.
    const Edit vignette = Set(&Vignette::intensity, 0.8f), bloom = Set(&Bloom::intensity, 5);
    const Edit smeared = Set(&MotionBlur::intensity, 1), negative = Set(&ColorLookup::texture, NegativeTable());
    // The screen leaves alone what draws an outline of its own, so the character's hull is taken away.
    const Edit lines = Set(&Lines::intensity, 1) + Set(&Lines::width, 10) + Set(&Toon::outlineWidthMultiplier, 0);
    const Edit anime = Set(&Anime::intensity, 1);
    // The lamp reaches 3 pixels from its centre. The near point lies about 6 to the right, just
    // outside it, and the far one about 19 across and 16 up, where a wide scatter is needed to
    // bring light.
    const Vec2 nearLamp = kLamp + Vec2{0.04f, 0}, farFromLamp = kLamp + Vec2{0.12f, 0.1f};
    // A radius of 24 takes in a whole sphere and the outline around it, and the two windows do not
    // overlap.
    const Measure character = Bright(kCharacter, 24), prop = Bright(kProp, 24);
    const Measure redCharacter = Red(kCharacter, 24), redProp = Red(kProp, 24);
    // A row holds the name, the change, the measure that must rise and, if needed, the base. Where
    // a setting targets the character or the environment, the measure subtracts the other sphere.
    // An empty measure asks merely that pixels change. The negative table, for instance, lifts the
    // dark patch and turns the rust patch's surplus of red into a lack, so brightness minus
    // redness rises. Order matters too: a later test chains the changes, and the last override of
    // a parameter wins.
    return {
        {"exposure", Set(&Adjust::postExposure, 1), Bright(kBackdrop)},
        {"contrast", Set(&Adjust::contrast, 40), Bright(kPale) - Bright(kDark)},
        {"hue", Set(&Adjust::hueShift, 120), Green(kRust)},
        {"filter", Set(&Adjust::colorFilter, kPink), Red(kBackdrop)},
        {"saturation", Set(&Adjust::saturation, -80), -Red(kRust)},
        {"temperature", Set(&WhiteBalance::temperature, 50), Mix({1, 0, -1}, kBackdrop, 2)},
        {"tint", Set(&WhiteBalance::tint, 50), -Green(kBackdrop)},

        {"focus distance", Set(&Dof::focusDistance, 1), -Detail(kChecks), focused},
        {"focal length", Set(&Dof::focalLength, 10), Detail(kChecks), blurred},
        {"aperture", Set(&Dof::aperture, 32), Detail(kChecks), blurred + Set(&Dof::focalLength, 50)},
        {"blade count", Set(&Dof::bladeCount, 9), {}, blurred},
        {"blade curvature", Set(&Dof::bladeCurvature, 1), {}, blurred},
        {"blade rotation", Set(&Dof::bladeRotation, 60), {}, blurred},

        {"vignette", vignette, Bright(kBackdrop) - Bright(kCorner)},
        {"vignette centre", Set(&Vignette::center, {0.9f, 0.1f}), Bright(kCorner), vignette},
        {"vignette smoothness", Set(&Vignette::smoothness, 1), -Bright(kBackdrop), vignette},
        {"vignette colour", Set(&Vignette::color, kRed), Red(kCorner), vignette},
        {"grain", Set(&FilmGrain::intensity, 0.5f), Detail(kBackdrop)},

        {"bloom", bloom, Bright(nearLamp, 1)},
        {"bloom threshold", Set(&Bloom::threshold, 2), -Bright(nearLamp, 1), bloom},
        {"bloom scatter", Set(&Bloom::scatter, 1), Bright(farFromLamp), bloom + Set(&Bloom::scatter, 0.2f)},
        {"bloom tint", Set(&Bloom::tint, kRed), Red(nearLamp, 1), bloom},
        {"bloom skipping", Set(&Bloom::skipIterations, 3), -Bright(farFromLamp), bloom},

        {"aberration", Set(&ChromaticAberration::intensity, 1), Red({0.825f, 0.825f}, 1)},
        {"motion blur", smeared, -Detail(kChecks)},
        {"motion blur quality", Set(&MotionBlur::quality, MotionBlur::Quality::High), {}, smeared},
        {"lens scale", Set(&LensDistortion::scale, 1.5f), Bright({0.95f, 0.95f})},
        {"neutral curve", Set(&Tonemapping::mode, Tonemapping::Mode::Neutral), -Bright(kPale)},
        {"filmic curve", Set(&Tonemapping::mode, Tonemapping::Mode::Aces), -Bright(kDark)},
        {"lookup", negative, Bright(kDark) - Red(kRust)},
        {"lookup contribution", Set(&ColorLookup::contribution, 0.5f), -Bright(kDark), negative},

        {"lift", Set(&Wheels::lift, kUp), Bright(kDark) - Bright(kPale)},
        {"gamma", Set(&Wheels::gamma, kUp), Bright(kBackdrop) - Bright(kPale)},
        {"gain", Set(&Wheels::gain, kUp), Bright(kBackdrop) - Bright(kDark)},
        {"shadows", Set(&Bands::shadows, kUp), Bright(kDark) - Bright(kBackdrop)},
        {"midtones", Set(&Bands::midtones, {1, 0.7f, 0.7f, 0}), Red(kBackdrop) - Red(kPale)},
        {"highlights", Set(&Bands::highlights, kUp), Bright(kPale) - Bright(kBackdrop)},

        {"ambient tint", Set(&ToonEnvironment::tintColor, kRed), redProp},
        {"ambient addition", Set(&ToonEnvironment::addColor, kGray), prop},
        {"toon shadow strength", Set(&ToonShadow::strength, 2), prop - character},
        {"toon shadow tint", Set(&ToonShadow::tint, kPink), redCharacter - redProp},

        {"base multiplier", Set(&Toon::baseColorMultiplier, 2), character - prop},
        {"base tint", Set(&Toon::baseColorTint, kPink), redCharacter},
        {"multiply intensity", Set(&Toon::multiplyIntensity, 2), character},
        {"multiply colour", Set(&Toon::multiplyColor, kPink), redCharacter},
        {"lerp usage", Set(&Toon::lerpUsage, 0.5f), character},
        {"lerp colour", Set(&Toon::lerpColor, kRed), redCharacter, Set(&Toon::lerpUsage, 0.5f)},
        {"occlusion usage", Set(&Toon::occlusionUsage, 1), -character},
        {"indirect multiplier", Set(&Toon::indirectLightMultiplier, 10), Bright(kCharacter - Vec2{0.09f, 0.03f})},
        {"indirect minimum", Set(&Toon::indirectLightMinColor, kRed), redCharacter},
        {"main multiplier", Set(&Toon::mainLightMultiplier, 0), -character},
        {"main colour", Set(&Toon::mainLightColor, kPink), redCharacter},
        {"additional multiplier", Set(&Toon::additionalLightMultiplier, 4), character},
        {"additional colour", Set(&Toon::additionalLightColor, kRed), redCharacter},
        {"specular multiplier", Set(&Toon::specularMultiplier, 0), {}},
        {"specular tint", Set(&Toon::specularTint, kRed), {}},
        {"rim width", Set(&Toon::rimAndShadowWidthMultiplier, 4), {}},
        {"shadow strength", Set(&Toon::shadowStrength, 0), character},
        {"shadow tint", Set(&Toon::shadowTint, kPink), redCharacter},
        {"rim multiplier", Set(&Toon::rimLightMultiplier, 5), character},
        {"rim tint", Set(&Toon::rimLightTint, kRed), {}},
        {"hull width", Set(&Toon::outlineWidthMultiplier, 10), -character},
        {"hull colour", Set(&Toon::outlineColor, kRed), {}, Set(&Toon::outlineWidthMultiplier, 10)},

        {"lines", lines, -prop},
        {"lines on characters", Set(&Lines::characterIntensity, 0), character - prop, lines},
        {"lines on the environment", Set(&Lines::environmentIntensity, 0), prop - character, lines},
        {"line width", Set(&Lines::width, 3), prop, lines},
        {"line width on characters", Set(&Lines::characterWidth, 3), prop - character, lines},
        {"line width on the environment", Set(&Lines::environmentWidth, 3), character - prop, lines},
        {"line tint", Set(&Lines::tint, kRed), redProp, lines},
        {"line tint on characters", Set(&Lines::characterTint, kRed), redCharacter - redProp, lines},
        {"line tint on the environment", Set(&Lines::environmentTint, kRed), redProp - redCharacter, lines},

        {"anime light", anime, Bright(kTop) - Bright(kCorner)},
        {"top height", Set(&Anime::topHeight, 1), Bright(kDark), anime},
        {"top intensity", Set(&Anime::topIntensity, 5), Bright(kTop), anime},
        {"top tint", Set(&Anime::topTint, kRed), Red(kTop), anime},
        {"top desaturation", Set(&Anime::topDesaturation, 1), -Red(kTop), anime},
        {"bottom height", Set(&Anime::bottomHeight, 1), -Bright(kBackdrop), anime},
        {"bottom intensity", Set(&Anime::bottomIntensity, 5), -Bright(kCorner), anime},
    };
}

TEST_F(PostEffects, EachParameterMovesThePictureInItsOwnDirection) {
    for (const Case& test : Cases()) {
        const Image before = ShotWith(test.base), after = ShotWith(test.base + test.change);
        // Demands a visible change even from rows without a direction, so a parameter that has no
        // effect fails here.
        EXPECT_GT(CountChanged(before, after), 4) << test.name;
        if (!test.rises) continue;
        // The measure must gain more than one byte step, which keeps rounding from passing as an
        // effect.
        EXPECT_GT(test.rises(after), test.rises(before) + 1) << test.name;
    }
}

// Adds the effects without overriding a parameter, so they are present with their defaults.
template <class... Effects>
void AddAll(VolumeProfile& profile) {
    (profile.GetOrAdd<Effects>(), ...);
}

TEST_F(PostEffects, NeutralSettingsAndSwitchedOffCamerasChangeNothing) {
    const Image plain = ShotWith(kNothing);
    EXPECT_EQ(plain, ShotWith(AddAll<ColorAdjustments, WhiteBalance, DepthOfField, Vignette, FilmGrain, Bloom,
                                     ChromaticAberration, MotionBlur, LensDistortion, Tonemapping, ColorLookup,
                                     LiftGammaGain, ShadowsMidtonesHighlights, ToonScreenOutline, ToonAnimeLight>));
    // The toon overrides need not match bit for bit: CountChanged forgives up to two byte steps in
    // a channel.
    EXPECT_EQ(CountChanged(plain, ShotWith(AddAll<ToonEnvironment, ToonCharacter, ToonShadow>)), 0);

    Edit everything = kNothing;
    // Every step copies the sum so far and the row's edit into a new function, so the result stays
    // valid after the table is gone.
    for (const Case& test : Cases()) everything = everything + test.change;
    // Without this the comparison below could pass simply because the edits did nothing.
    ASSERT_NE(ShotWith(everything), plain);
    camera->postProcessing = false;
    EXPECT_EQ(ShotWith(everything), plain);
}

TEST_F(PostEffects, TheToonFeatureSwitchesItsControls) {
    const Image plain = ShotWith(kNothing);
    const Edit toon = Set(&ToonScreenOutline::intensity, 1) + Set(&ToonCharacter::lerpUsage, 1);
    ASSERT_NE(ShotWith(toon), plain);
    Pipeline::Get().FindFeature("Toon")->active = false;
    // A bare Shot keeps the toon overrides in the profile, so the picture can return to plain only
    // through the inactive feature.
    EXPECT_EQ(Shot(), plain);
}

TEST_F(PostEffects, OneStopDoublesTheLightAndKeepsAlpha) {
    camera->backgroundColor = {0.5f, 0.5f, 0.5f, 0.2f};
    const Image image = ShotWith(Set(&ColorAdjustments::postExposure, 1));
    EXPECT_NEAR(BrightnessAt(image, kBackdrop), 175, 1);  // 0.214 doubled and encoded.
    // The left edge shows bare background, whose alpha of 0.2 is 51 of 255; doubling it as well
    // would give 102.
    EXPECT_EQ(image.At(0, kSize / 2).a, 51);
}

TEST_F(PostEffects, ARoundedVignetteReachesEquallyFarInBothDirections) {
    // Hides the scene, so what is measured is the vignette over an even background.
    camera->cullingMask = 0;
    camera->target = RenderTarget::Take({.size = {200, 100}});
    const Edit vignette = Set(&Vignette::intensity, 1) + Set(&Vignette::smoothness, 1);
    const Image oval = ShotWith(vignette), round = ShotWith(vignette + Set(&Vignette::rounded, true));
    // From the centre at 100, 50 these points lie 80 of 100 pixels across and 40 of 50 up, both
    // 0.8 of the way to the edge.
    EXPECT_NEAR(oval.At(180, 50).r, oval.At(100, 90).r, 2);
    // Rounded, equal pixel distances count instead: 40 in both directions.
    EXPECT_NEAR(round.At(140, 50).r, round.At(100, 90).r, 2);
    EXPECT_GT(oval.At(140, 50).r, oval.At(100, 90).r + 10);
}

// Uses the base fixture, so the black bar is the one object in view.
TEST_F(PostTest, LensDistortionBendsAStraightEdgeOutwardsOrInwards) {
    Place(MakeQuadMesh({20, 2.4f}), {0.5f, 0.5f, 4}, "Kuvo/Unlit", kBlack);
    const auto bulge = [&](float intensity) {
        profile->GetOrAdd<LensDistortion>().intensity.Override(intensity);
        const Image image = Shot();
        int extraInTheMiddle = 0;
        // Counts dark pixels in the middle column and subtracts those in a column near the left
        // edge: positive means the bar bulges in the middle, negative that it narrows there.
        for (int y = 0; y < kSize; ++y) extraInTheMiddle += (image.At(kSize / 2, y).r < 64) - (image.At(4, y).r < 64);
        return extraInTheMiddle;
    };
    EXPECT_GT(bulge(0.8f), 5);
    EXPECT_EQ(bulge(0), 0);
    EXPECT_LT(bulge(-0.5f), -5);
}

TEST_F(PostEffects, ACameraAtRestIsDrawnSharpOnceAndThenLeftAlone) {
    const Edit grain = Set(&FilmGrain::intensity, 0.5f);
    const Image sharp = ShotWith(grain);
    ASSERT_NE(ShotWith(grain + Set(&MotionBlur::intensity, 1)), sharp);
    // The motion blur override is still set, but the camera did not move for this frame, so the
    // picture must be sharp again. Exact equality also demands that the grain stays the same.
    EXPECT_EQ(Shot(), sharp);

    const int64_t drawn = Pipeline::Get().PicturesDrawn();
    RunFrames(3);
    // The settled picture was drawn by the Shot above, so further frames without a change must not
    // add to the count.
    EXPECT_EQ(Pipeline::Get().PicturesDrawn(), drawn);
}

}  // namespace
}  // namespace platform
