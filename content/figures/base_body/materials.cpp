/*
 * Paints the pictures for the base body's skin, eyes and features, and wraps them in toon
 * materials. Skin colours are worked out point by point from the rest position in metres: helpers
 * return a depth inside some outline, `Within` turns it into a soft share, and `Lerp` lays the
 * next colour over the last, so the order of layers matters. `BodyColor` and `FaceColor` fold x
 * onto the +x side first, which the outlines rely on. The places are fixed numbers, so they have
 * to move with the surface if its shape changes.
 */
#include "content/figures/base_body/materials.h"

#include "content/modelling/paint.h"

namespace content::base_body {
namespace {

constexpr Color kSkin = Color::FromBytes(247, 216, 196), kFlush = Color::FromBytes(240, 160, 150);
constexpr Color kShade = Color::FromBytes(226, 180, 164);
constexpr Color kCrease = Color::FromBytes(190, 124, 108), kLip = Color::FromBytes(226, 134, 130);
constexpr Color kCloth = Color::FromBytes(104, 122, 146), kTrim = Color::FromBytes(70, 84, 106);
constexpr Color kSheen = Color::FromBytes(164, 124, 102);
constexpr Color kInk = Color::FromBytes(58, 40, 42);

/// How much of a pixel lies within an outline, from the metres by which its middle does.
float Within(float depth, float softness = 0.0022f) { return Ramp(-softness, softness, depth); }

/// How far inside a pair of shorts the place is; negative on bare skin.
float ShortsDepth(Vec3 p) { return std::min(0.955f - 0.12f * p.z - p.y, p.y - 0.728f - 0.16f * p.x); }

/// How far inside a sports top and a pair of shorts the place is; negative on bare skin.
float GarmentDepth(Vec3 p) {
    const float behind = Ramp(0.02f, -0.05f, p.z);
    const float neckline = Length((p.XY() - Vec2{0, 1.36f}) / Vec2{0.064f, Lerp(0.100f, 0.066f, behind)}) - 1;
    const float armhole = Length((p.XY() - Vec2{0.19f, 1.315f}) / Vec2{0.097f, 0.135f}) - 1;
    // An ellipse gives a bare ratio that is 0 on the outline, so it is scaled by roughly its
    // radius to count in metres like the other terms; the trim is measured in this depth. The
    // smallest term is the nearest edge, and the larger of top and shorts joins the two garments.
    const float top = std::min({p.y - 1.118f, neckline * 0.08f, armhole * 0.09f, 0.17f - p.x, 1.38f - p.y});
    return std::max(top, ShortsDepth(p));
}

/// The shadow that the head casts on the neck, without which chin and throat would be one flat tone.
float ShadeUnderJaw(Vec3 p) {
    // The jaw line climbs from 1.402 at z = 0.075 to 1.436 at z = -0.012. Body and face both use
    // this shadow, so it runs on across the seam between their materials.
    const float belowJaw = 1.402f + 0.034f * Square(InverseLerp(0.075f, -0.012f, p.z)) - p.y;
    return Within(belowJaw, 0.003f) * Within(p.y - 1.382f - 19 * Square(p.x), 0.004f) * Ramp(-0.03f, -0.005f, p.z);
}

/// From -1 to 1, in streaks that run from the hairline over the crown.
float Strands(float degrees) {
    return 0.5f * std::sin(degrees * 1.9f) + 0.3f * std::sin(degrees * 0.83f + 1) + 0.2f * std::sin(degrees * 3.1f);
}

/// Close-cropped, so that any hairstyle covers it.
Color WithHair(Color skin, Vec3 p) {
    // Degrees around the head from the front, and the height of the hairline there.
    constexpr Vec2 kHairline[] = {{0, 1.567f},   {14, 1.570f},  {28, 1.566f},  {42, 1.554f}, {54, 1.536f},
                                  {64, 1.519f},  {72, 1.496f},  {77, 1.496f},  {83, 1.514f}, {98, 1.517f},
                                  {109, 1.502f}, {122, 1.470f}, {140, 1.452f}, {181, 1.447f}};
    const float degrees = ToDegrees(std::atan2(p.x, p.z + 0.012f));
    float height = 0;
    for (const float nudge : {-3.0f, -1.0f, 1.0f, 3.0f}) {
        // Four samples over 6 degrees round off the table's corners: at 14 degrees they average
        // about 1.5695 instead of 1.570. The clamp and the last row at 181 make sure that there is
        // a row on either side of `at`, even at 0 and 180, so `after[-1]` and `after` can both be
        // read.
        const float at = Clamp(degrees + nudge, 0, 180);
        const Vec2* after = std::ranges::upper_bound(kHairline, at, {}, &Vec2::x);
        height += Lerp(after[-1].y, after->y, InverseLerp(after[-1].x, after->x, at)) / 4;
    }
    // Towards the crown the angles crowd together, so the streaks fade out between 1.6 and 1.628.
    const float strands = Strands(degrees) * Ramp(1.628f, 1.6f, p.y);
    const float sheen = Bell(Vec2{0, p.y - 1.592f - 0.005f * strands}, {1, 0.008f});
    const Color hair = Lerp(Lerp(kHair, kInk, 0.3f + 0.08f * strands), kSheen, 0.45f * sheen);
    return Lerp(skin, hair, Within(p.y - height - 0.0012f * strands, 0.0028f));
}

Color BodyColor(Vec3 p, BodyForm form) {
    p.x = std::abs(p.x);
    Color color = kSkin;
    constexpr std::pair<Vec3, Vec3> kWarmSpots[] = {{{0.081f, 0.475f, 0.056f}, {0.03f, 0.036f, 0.03f}},
                                                    {{0.405f, 1.295f, -0.058f}, {0.026f, 0.024f, 0.02f}},
                                                    {{0.81f, 1.295f, -0.02f}, {0.04f, 0.05f, 0.08f}},
                                                    {{0.085f, 0.01f, 0.16f}, {0.08f, 0.03f, 0.04f}}};
    for (const auto& [centre, reach] : kWarmSpots) color = Lerp(color, kFlush, 0.22f * Bell(p - centre, reach));
    color = Lerp(color, kCrease, 0.7f * Bell(p - Vec3{0, 0.998f, 0.083f}, {0.003f, 0.0065f, 0.02f}));
    color = Lerp(color, kShade, ShadeUnderJaw(p));
    const float depth = form == BodyForm::Male ? ShortsDepth(p) : GarmentDepth(p);
    // The outer 8 mm of a garment is trim: a depth of 0.004 gives `kTrim`, 0.02 gives `kCloth`,
    // and -0.01 leaves the skin as it was.
    return Lerp(color, Lerp(kTrim, kCloth, Within(depth - 0.008f)), Within(depth));
}

/// Cel shading draws nothing on a face that is lit, so the lines that an illustrator would add are painted on.
Color FaceColor(Vec3 p) {
    p.x = std::abs(p.x);
    Color color = Lerp(kSkin, kFlush, 0.45f * Bell(p - Vec3{0.08f, 1.488f, -0.016f}, {0.008f, 0.016f, 0.012f}));
    color = WithHair(Lerp(color, kShade, ShadeUnderJaw(p)), p);
    const float earHollow = Length(Vec2{p.y - 1.488f, p.z + 0.0135f - 0.2f * (1.488f - p.y)} / Vec2{0.0125f, 0.007f});
    color = Lerp(color, kCrease,
                 0.35f * Ramp(1.15f, 0.8f, earHollow) * Ramp(-0.006f, -0.018f, p.z - 0.6f * (p.y - 1.488f)));
    // What follows is placed mostly by x and height, so without this the back of the head would
    // get a mouth and eyelids too. The blush starts from nothing at this same z, which hides the
    // cut.
    if (p.z < 0.03f) return color;

    const Vec2 place = p.XY();
    color = Lerp(color, kFlush, 0.34f * Bell(place - Vec2{0.041f, 1.473f}, {0.017f, 0.010f}) * Ramp(0.03f, 0.05f, p.z));
    color = Lerp(color, kFlush, 0.3f * Bell(place - kNoseTip, {0.006f, 0.006f}));
    color = Lerp(color, kCrease, 0.75f * Bell(place - Vec2{0.0046f, 1.4618f}, {0.0022f, 0.0009f}));
    color = Lerp(color, kCrease, 0.25f * Bell(place - Vec2{0, 1.4606f}, {0.005f, 0.0012f}));

    const Vec2 fromEye = place - kEyeCentre;
    color = Lerp(color, kCrease, 0.24f * Bell(fromEye - Vec2{0.002f, 0.011f}, {0.017f, 0.007f}));
    const float fold = 0.0176f - 24 * Square(fromEye.x - 0.0005f);
    // `fold` bends the crease: its top is 17.6 mm above the eye's centre, and 10 mm further out it
    // is about 2 mm lower. Squaring x keeps the line strong across the middle and lets it drop off
    // quickly at around 13 mm.
    color = Lerp(color, kCrease, 0.6f * Bell(Vec2{Square(fromEye.x), fromEye.y - fold}, {0.00016f, 0.0005f}));

    const float across = p.x / kMouthCorner.x, offLine = p.y - MouthLine(p.x);
    // At the middle the upper lip is 3.6 mm high less a dip of 0.8 mm, and the lower one 5.2 mm.
    // The factors 1.08 and 1.12 bring them to nothing at about 0.93 and 0.89 of the way to the
    // corner.
    const float upperLip = 0.0036f * (1 - Square(across * 1.08f)) - 0.0008f * Bell(Vec2{p.x, 0}, {0.0022f, 1});
    const float lowerLip = 0.0052f * (1 - Square(across * 1.12f));
    color = Lerp(color, kLip, 0.72f * Within(offLine > 0 ? upperLip - offLine : lowerLip + offLine, 0.0009f));
    return Lerp(color, Lerp(kLip, kInk, 0.6f), Within(0.00045f - std::abs(offLine), 0.0004f) * Ramp(1.12f, 1, across));
}

Color EyeWhiteColor(Vec2 uv) {
    const float underLid = Ramp(0.58f, 0.7f, uv.y + 0.9f * Square(uv.x - 0.5f));
    return Lerp(Color::FromBytes(252, 250, 248), Color::FromBytes(206, 200, 212), underLid);
}

Shared<Material> Toon(std::string name, Image picture) {
    const auto texture = MakeShared<Texture2D>(std::move(picture), PixelFormat::Srgb8, MipMaps::Generate);
    texture->name = name;
    texture->wrap = Wrap::Clamp;
    const auto material = MakeShared<Material>("Kuvo/Toon");
    material->name = std::move(name);
    material->SetMainTexture(texture);
    material->SetMainColor(kWhite);
    return material;
}

Shared<Material> Skin(std::string name, Image picture, Name kind) {
    const Shared<Material> material = Toon(std::move(name), std::move(picture));
    material->SetFloat(kind, 1);
    // Both skins get the same values, so that shade and outline match where they meet; only the
    // flag named by `kind` differs.
    material->SetColor("_SkinShadowTintColor", kSkinShadowTint);
    material->SetColor("_DepthTexRimLightTintColor", {0.6f, 0.56f, 0.52f});
    material->SetColor("_OutlineColor", kSkinOutline);
    material->SetFloat("_ShadowEdge", 0.3f);
    material->SetFloat("_ShadowSoftness", 0.16f);
    return material;
}

/// Drawn on the face: shaded with it, and without a rim or an outline of its own.
Shared<Material> Feature(std::string name, Image picture) {
    const Shared<Material> material = Toon(std::move(name), std::move(picture));
    material->SetFloat("_IsFace", 1);
    material->SetFloat("_Outline", 0);
    material->SetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow", 0);
    return material;
}

Image Plain(Color color) { return Image(16, 16, ToColor32(color)); }

}  // namespace

Image PaintIris(const IrisPalette& palette) {
    return PaintSquare(128, [&](Vec2 uv) {
        const Vec2 place = uv * 2 - Vec2{1, 1};
        const float radius = Length(place);
        Color color = Lerp(palette.top, palette.bottom, Ramp(0.5f, -0.75f, place.y));
        color = Lerp(color, palette.glow, 0.6f * Bell(place - Vec2{0, -0.62f}, {0.4f, 0.18f}));
        color = Lerp(color, palette.ink, std::max(Ramp(0.8f, 0.95f, radius), Ramp(0.45f, 0.38f, radius)));
        // The catchlights come after the ink, so that the larger one can lie over the edge of the
        // pupil.
        color = Lerp(color, kWhite, Ramp(0.24f, 0.2f, Distance(place, {0.34f, 0.36f})));
        return Lerp(color, kWhite, 0.7f * Ramp(0.11f, 0.07f, Distance(place, {-0.42f, -0.34f})));
    });
}

// The list has to keep the order of `SurfacePart`, whose values number the materials of the faces;
// a new part needs its entry at the same place here.
std::vector<Shared<Material>> MakeMaterials(const Shape& surface, BodyForm form) {
    const auto bodyColor = [form](Vec3 p) { return BodyColor(p, form); };
    // The editor finds materials by these words in their names: "body", "face", "eyelris", "_l" and "_r".
    return {
        Skin("BodySkin", PaintSurface(surface, kBodySkin, 1024, bodyColor), "_IsSkin"),
        Skin("FaceSkin", PaintSurface(surface, kFaceSkin, 1024, FaceColor), "_IsFace"),
        Feature("Mouth", Plain(Color::FromBytes(128, 52, 60))),
        Feature("Teeth", Plain(Color::FromBytes(250, 247, 242))),
        Feature("Tongue", Plain(Color::FromBytes(222, 118, 122))),
        Feature("EyeWhite", PaintSquare(128, EyeWhiteColor)),
        Feature("Eyelris_l", PaintIris(kBlueIris)),
        Feature("Eyelris_r", PaintIris(kBlueIris)),
        Feature("Eyebrow", Plain(kHair)),
        Feature("Eyeline", Plain(kInk)),
    };
}

}  // namespace content::base_body
