/*
 * Paints the face textures of a body and builds the looks that wear them, writing both into
 * packages with a JSON table that lists them. The looks are protobuf messages filled by small
 * setters, which share no state and write into the message they are given. The two halves meet
 * only through texture names: a look refers to an iris, brow or blush by the name under which its
 * picture was added, so both must change together. A body's own build is turned into slider values
 * first, and the looks that set sliders start from those.
 */
#include "content/figures/base_body/looks.h"

#include "content/figures/base_body/base_body.h"
#include "content/figures/base_body/body_shapes.h"
#include "content/figures/base_body/materials.h"
#include "content/modelling/paint.h"
#include "messages/Resources.pb.h"
#include "messages/ordered_map.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;
using Kuvo3::MapSet;
using Look = pb::DiyActorParamPrefab;
using Part = pb::DiyActorParamPrefabType;

constexpr auto Rgb = [](int r, int g, int b) { return Color::FromBytes(r, g, b); };

// ---- Face parts

/// Where the textures of one part go.
struct FaceSlot {
    // `folder` serves twice, as the picture's directory in the package and as the `path` of its
    // row.
    std::string_view part, folder, material;
    int layer;
};

constexpr FaceSlot kIris{"瞳孔", "irises", "Eyelris", 2}, kBlush{"脸颊", "cheeks", "FaceSkin", 2};
// A brow is cut out of the whole stroke, so it takes the place of that one's texture.
constexpr FaceSlot kEyebrow{"眉毛", "eyebrows", "Eyebrow", 0};

/// `depth` is positive within the brow, from how far along and how far up the stroke a place is.
Image PaintBrow(float (*depth)(float along, float up)) {
    // `uv.x` is folded around the middle, so 0.5 gives 0 along and both 0 and 1 give 1. One
    // texture thus serves both brows, each starting at its inner end. The alpha fades over a depth
    // of 0.08 to either side of the outline.
    return PaintSquare(
        256, [&](Vec2 uv) { return kHair.WithAlpha(Ramp(-0.08f, 0.08f, depth(std::abs(uv.x * 2 - 1), uv.y))); });
}

/// A glow on each cheek, with the short slanted strokes that a comic draws over it.
Color BlushColor(Vec3 p) {
    const Vec2 onCheek = Vec2{std::abs(p.x), p.y} - Vec2{0.039f, 1.4745f};
    const float glow = 0.7f * Bell(onCheek, {0.017f, 0.009f});
    // The sign undoes the mirroring for the slant alone, so the strokes lean the same way on both
    // cheeks.
    const float across = onCheek.x - 0.5f * onCheek.y * Sign(p.x);
    // The cosine peaks every 0.0052 and the next factor ends at 0.0085, which leaves three
    // strokes, at -0.0052, 0 and 0.0052.
    const float strokes = Ramp(0.55f, 0.95f, std::cos(across * 2 * kPi / 0.0052f)) *
                          Ramp(0.0085f, 0.007f, std::abs(across)) * Ramp(0.0036f, 0.002f, std::abs(onCheek.y));
    // The back of the head has the same x and y as the cheeks, so depth has to keep the blush off
    // it.
    const float alpha = std::max(glow, 0.85f * strokes) * Ramp(0.03f, 0.05f, p.z);
    return Lerp(Rgb(244, 128, 130), Rgb(220, 92, 102), strokes).WithAlpha(alpha);
}

// ---- Looks

void SetColor(Look& look, Part part, std::string_view slot, Color color) {
    // This appends without looking for an earlier entry, so a part and slot should be set once per
    // look.
    pb::DiyActorParamColor& entry = *look.add_colors();
    entry.set_ptype(part);
    entry.set_cname(std::string(slot));
    const Color32 bytes = ToColor32(color);
    entry.mutable_color()->set_r(bytes.r);
    entry.mutable_color()->set_g(bytes.g);
    entry.mutable_color()->set_b(bytes.b);
    entry.mutable_color()->set_a(bytes.a);
}

/// Shows the part's texture as it was painted, whatever the user has done to it.
void SetUntinted(Look& look, Part part, std::string_view slot) {
    SetColor(look, part, slot, kWhite);
    MapSet(*look.mutable_maps(), part, true);
    MapSet(*look.mutable_mapoverlayinfo(), part, false);
    MapSet(*look.mutable_intensitys(), part, 1.0f);
}

void SetFace(Look& look, const char* iris, const char* brow, const char* blush = nullptr) {
    MapSet(*look.mutable_facials(), pb::FaceIrises, iris);
    MapSet(*look.mutable_facials(), pb::FaceEyebrows, brow);
    if (blush) MapSet(*look.mutable_facials(), pb::FaceCheeks, blush);
    SetUntinted(look, pb::FaceIrises, "Both\nEye");
    SetUntinted(look, pb::FaceEyebrows, "颜色");
    SetUntinted(look, pb::FaceCheeks, "颜色");
}

/// Slider values from -100 to 100 by label.
using SliderValues = std::map<std::string_view, int>;

SliderValues ValuesOfBuild(std::span<const BuildSetting> build) {
    SliderValues values;
    for (const auto& [key, value] : build) {
        // Every key of the build must belong to a slider. The map's keys are views of the labels,
        // which must outlive it.
        const auto slider = std::ranges::find(BodySliders(), key, &BodySlider::key);
        values[slider->label] = static_cast<int>(std::lround(value * 100));
    }
    return values;
}

/// Sliders that are named in neither go to 0; the values of both add up, to the slider's ends at most.
void SetBody(Look& look, const SliderValues& values, const SliderValues& base = {}) {
    for (const BodySlider& slider : BodySliders()) {
        const auto valueOf = [&](const SliderValues& from) {
            return from.contains(slider.label) ? from.at(slider.label) : 0;
        };
        // With 70 from a preset and 40 from the build, the sum of 110 is held at 100. A label that
        // matches no slider is never looked up and has no effect.
        const int value = std::clamp(valueOf(values) + valueOf(base), -100, 100);
        MapSet(*look.mutable_changesliders(), fmt::format("身体_&_{}", slider.label), value);
    }
}

Look DefaultLook(const SliderValues& build) {
    Look look;
    SetBody(look, build);
    SetFace(look, "iris_blue", "brow_natural");
    // Body and face get the same three colours, so that the skin matches where they meet.
    for (const Part skin : {pb::Body, pb::FaceSkin}) {
        SetUntinted(look, skin, "肤色");
        SetColor(look, skin, "阴影", kSkinShadowTint);
        SetColor(look, skin, "轮廓", kSkinOutline);
    }
    return look;
}

Look TallBody(const SliderValues& build) {
    Look look;
    look.set_ptype(pb::Body);
    look.set_pname("tall");
    // Every slider is written, so without the build as a base this look would reset the body's own
    // proportions to 0.
    SetBody(look, {{"腿部长度", 70}, {"手臂长度", 45}, {"躯干长度", 15}, {"脖子长度", 25}, {"头部尺寸", -25}}, build);
    return look;
}

Look ShyFace() {
    Look look;
    look.set_ptype(pb::FaceSets);
    look.set_pname("shy");
    SetFace(look, "iris_amber", "brow_fine", "blush_strokes");
    return look;
}

}  // namespace

void AddBaseBodyFaces(PackageWriter& package) {
    Json rows = Json::array();
    const auto add = [&](const FaceSlot& slot, const std::string& name, Image picture) {
        const auto texture = MakeShared<Texture2D>(std::move(picture));
        texture->name = name;
        texture->wrap = Wrap::Clamp;
        package.Add(fmt::format("{}/{}.png", slot.folder, name), texture);
        rows.push_back({{"id", name},
                        {"name", name},
                        {"part", slot.part},
                        {"path", slot.folder},
                        {"rendererName", "Face"},
                        {"materialName", slot.material},
                        {"blendShapeParameters", Json::array()},
                        {"matLayer", slot.layer}});
    };
    add(kIris, "iris_blue", PaintIris(kBlueIris));
    add(kIris, "iris_amber", PaintIris({Rgb(96, 50, 30), Rgb(226, 152, 62), Rgb(252, 220, 140), Rgb(58, 32, 26)}));
    add(kIris, "iris_green", PaintIris({Rgb(36, 78, 56), Rgb(120, 188, 104), Rgb(208, 234, 158), Rgb(26, 46, 38)}));
    // Pale and without a hue, so that it takes any tint.
    add(kIris, "iris_silver", PaintIris({Rgb(112, 112, 116), Rgb(226, 226, 228), kWhite, Rgb(44, 44, 50)}));

    add(kEyebrow, "brow_natural", PaintBrow([](float, float) { return 1.0f; }));
    // The lower edge falls from 0.52 of the stroke's height at the inner end to 0 at the outer
    // one, where the stroke itself is thin.
    add(kEyebrow, "brow_fine", PaintBrow([](float along, float up) { return up - 0.52f * (1 - Square(along)); }));
    // An ellipse around 0.25 with a half-width of 0.25, so the brow ends halfway along the stroke.
    add(kEyebrow, "brow_short", PaintBrow([](float along, float up) {
            return 1 - Length(Vec2{(along - 0.25f) / 0.25f, (up - 0.5f) / 0.56f});
        }));

    add(kBlush, "blush_strokes", PaintSurface(WholeSurface(), kFaceSkin, 1024, BlushColor));
    package.AddText("config.json", ToText(rows, 1));
}

void AddBaseBodyPresets(PackageWriter& package, std::string_view bodyId) {
    const auto add = [&](const std::string& name, const Look& look) {
        package.Add(fmt::format("prefab/{}.bytes", name), MakeShared<DataFile>(look.SerializeAsString()));
    };
    const SliderValues build = ValuesOfBuild(BuildOf(bodyId));
    add("DiyBasePrefab", DefaultLook(build));

    Json rows = Json::array();
    for (const auto& [label, look] : {std::pair("高挑", TallBody(build)), {"害羞", ShyFace()}}) {
        // The row's `fileName` must equal the name the look is stored under, so both use this key.
        // Type and name together have to be unique.
        const std::string key = fmt::format("{}_&_{}", pb::DiyActorParamPrefabType_Name(look.ptype()), look.pname());
        add(key, look);
        rows.push_back({{"fileName", key}, {"displayName", label}, {"type", "prefab"}, {"beginFrame", 0}});
    }
    package.AddText("config.json", ToText(rows, 1));
}

}  // namespace content
