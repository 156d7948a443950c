/*
 * Makes in code what lights are shown and filtered with: gizmo meshes, cookie and ring pictures,
 * and the templates for a light and the shadow floor. `RegisterLightResources` hands the builders
 * to `Resources` under names. The light template loads its meshes, material and ring picture back
 * by those names, so registration has to come before a light is made. The pictures are drawn by
 * `Paint`, which samples a function of position.
 */
#include "scene/lights/light_resources.h"

#include "common/models/marker_mesh.h"
#include "core/layers.h"
#include "platform/assets/record_file.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "platform/post/lens_flare.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/surface_type.h"
#include "scene/lights/light_com.h"

namespace Kuvo3 {
namespace {

constexpr Color kMarkerColor = Color::FromBytes(255, 214, 102);
constexpr float kWire = 0.004f;

/// A point on a circle about the z axis.
Vec3 Around(float radius, float turns, float z) {
    return {radius * std::cos(2 * kPi * turns), radius * std::sin(2 * kPi * turns), z};
}

// ---- The three models

Shared<Mesh> MakePointModel() {
    MarkerMesh model(kMarkerColor);
    model.Add(*MakeSphereMesh(0.035f, 12));
    // Three axes and four diagonals, each taken both ways, make 14 rays. Normalizing gives the
    // diagonals the same reach as the axes, from 0.06 to 0.11.
    for (const Vec3 ray : {kRight, kUp, kForward, Vec3{1, 1, 1}, Vec3{1, 1, -1}, Vec3{1, -1, 1}, Vec3{-1, 1, 1}}) {
        for (const float side : {-1.0f, 1.0f}) {
            model.AddRod(Normalize(ray) * (0.06f * side), Normalize(ray) * (0.11f * side), kWire);
        }
    }
    return model.Finish();
}

Shared<Mesh> MakeSpotModel() {
    MarkerMesh model(kMarkerColor);
    model.Add(*MakeSphereMesh(0.03f, 12));
    model.AddRing({0, 0, 0.18f}, 0.09f, kWire);
    // The rods run from the lamp to a ring of radius 0.09 at 0.18, an opening of about 53 degrees,
    // close to the template's `spotAngle`. Dividing by 6.0f matters: integer division would put
    // every rod at turn 0.
    for (int i = 0; i < 6; ++i) model.AddRod({}, Around(0.09f, i / 6.0f, 0.18f), kWire);
    return model.Finish();
}

Shared<Mesh> MakeDirectionalModel() {
    MarkerMesh model(kMarkerColor);
    model.Add(*MakeSphereMesh(0.03f, 12));
    model.AddRing({}, 0.075f, kWire);
    for (int i = 0; i < 4; ++i) {
        const Vec3 head = Around(0.075f, i / 4.0f, 0.17f);
        model.AddRod(Around(0.075f, i / 4.0f, 0), head, kWire);
        model.Add(*MakeConeMesh(0.014f, 0.045f, 8), {head, Quat::FromTo(kUp, kForward)});
    }
    return model.Finish();
}

/// It leaves no depth behind, or the model would hide its own light's flare and cut into the haze.
Shared<Material> MakeModelMaterial() {
    const auto material = MakeShared<Material>("Kuvo/VertexColor");
    SetSurfaceType(*material, SurfaceType::Transparent);
    return material;
}

// ---- Pictures

/// `colorAt` gets places from -1 to 1 both ways.
template <class ColorAt>
Shared<Texture> Paint(ColorAt colorAt) {
    constexpr int kSize = 256;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half steps sample pixel centres: x runs from -0.996 to 0.996, so a repeating
            // pattern meets its next tile without a doubled column.
            image.At(x, y) = ToColor32(colorAt(Vec2{x + 0.5f, y + 0.5f} * (2.0f / kSize) - Vec2{1, 1}));
        }
    }
    return MakeShared<Texture2D>(std::move(image), PixelFormat::Srgb8, MipMaps::Generate);
}

/// 1 where `inside` is positive and 0 where it is not, with an edge of about three pixels.
float Soft(float inside) { return SmoothStep(0.5f + inside / 0.024f); }

/// How far `x` is from the middle of its stripe, when there are `count` from -1 to 1.
float OffStripe(float x, float count) { return std::abs(Repeat(x + 1, 2 / count) - 1 / count); }

// `share` is the lit part of each period. With 5 stripes a period is 0.4 wide and the middles lie
// at -0.8, -0.4, 0, 0.4 and 0.8; a share of 0.5 lights 0.1 to either side of each.
float Stripes(float x, float count, float share) { return Soft(share / count - OffStripe(x, count)); }

// Measuring along x + y and x - y turns the grid by 45 degrees. At size 1 neighbouring dots just
// touch; the second halftone varies its size from 0.3 in the middle to 1.14 at the top and bottom,
// where dots merge.
float Dots(Vec2 p, float count, float size) {
    return Soft(size / count - Length(Vec2{OffStripe(p.x + p.y, count), OffStripe(p.x - p.y, count)}));
}

float Frame(Vec2 p, Vec2 half) { return Soft(std::min(half.x - std::abs(p.x), half.y - std::abs(p.y))); }

float Hatching(Vec2 p) {
    const float waver = 0.015f * std::sin(3 * kPi * p.x) * std::cos(2 * kPi * p.y);
    const float pressure = 0.07f * std::sin(kPi * (2 * p.x - 3 * p.y));
    // `pressure` widens the gaps of one set of strokes while it narrows the other's. Both it and
    // `waver` repeat after 2 in x and y, which keeps the picture tiling.
    return Stripes(p.x + p.y + waver, 9, 0.76f + pressure) * Stripes(p.x - p.y - waver, 9, 0.82f - pressure);
}

/// How much light passes, in the order of `LightCom::kBuiltInCookies`. Each tiles, for directional lights.
constexpr float (*kCookiePatterns[])(Vec2) = {
    [](Vec2 p) {
        return Stripes(p.y, 12, 0.6f) * Stripes(p.x + 0.5f, 2, 0.975f) * Frame(p, {0.86f, 0.84f});
    },
    [](Vec2 p) {
        // `Abs` folds four quarters into one, so a single pane from 0.05 to 0.63 across and 0.05
        // to 0.71 up appears four times, with a dark cross 0.1 wide between.
        return Frame(Abs(p) - Vec2{0.34f, 0.38f}, {0.29f, 0.33f});
    },
    [](Vec2 p) { return Stripes(p.x + p.y, 5, 0.5f); },
    [](Vec2 p) { return Stripes(p.y, 6, 0.5f); },
    Hatching,
    [](Vec2 p) { return Stripes(p.x + 0.5f * p.y + 0.5f, 4, 0.8f) * Stripes(p.x - 0.5f * p.y + 0.5f, 4, 0.8f); },
    [](Vec2 p) { return Dots(p, 10, 0.7f); },
    [](Vec2 p) { return 1 - Dots(p, 10, 0.72f - 0.42f * std::cos(kPi * p.y)); },
    [](Vec2 p) { return Stripes(p.x, 5, 0.8f) * Stripes(p.y, 5, 0.8f); },
};
// Checks the number only. Key and pattern are paired by position, so reordering one list alone
// would give cookies the wrong pictures.
static_assert(std::size(kCookiePatterns) == std::size(LightCom::kBuiltInCookies));

Shared<Texture> MakeRingPicture() {
    // The outer edge fades out at 0.97 + 0.014 + 0.012 = 0.996, just inside the picture. It is
    // white throughout and only alpha varies, so `RawImage::color` can tint it.
    return Paint([](Vec2 p) { return kWhite.WithAlpha(Soft(0.014f - std::abs(Length(p) - 0.97f))); });
}

// ---- The template

constexpr std::string_view kModelMaterial = "kuvo3/light/model";
constexpr std::string_view kRingPicture = "kuvo3/light/ring";

void AddRing(Transform& tag, std::string name, float size, float opacity) {
    RectTransform& rect = *RectTransform::Create(std::move(name), tag);
    rect.SetSize({size, size});
    rect.GetObject().SetLayer(Layer::kLight);
    RawImage& ring = *rect.GetObject().AddComponent<RawImage>();
    ring.texture = Resources::Load<Texture>(kRingPicture);
    ring.color = kMarkerColor.WithAlpha(opacity);
    ring.catchesPointer = false;
}

/// The rings hang just in front of the light, where a view along it sees them. They are on a canvas, since that view
/// switches the light's renderers off.
void AddAlignViewTag(Transform& model, bool isCone) {
    const Ref<SceneObject> tag = SceneObject::CreateInactive("AlignViewTag", model);
    tag->SetLayer(Layer::kLight);
    Canvas& canvas = *tag->AddComponent<Canvas>();
    canvas.mode = Canvas::Mode::World;
    canvas.GetRect().SetSize({400, 400});
    // At a scale of 1/1000 the ring sizes of 80 and 120 become 0.08 and 0.12 across, and the
    // canvas 0.4.
    tag->GetTransform().SetLocal({{0, 0, 0.5f}, {}, kOne / 1000});
    if (isCone) AddRing(tag->GetTransform(), "MinCircle", 80, 0.5f);
    AddRing(tag->GetTransform(), "MaxCircle", 120, 1);
}

void AddModel(Transform& lamp, const std::string& name, float middle) {
    const Ref<SceneObject> model = SceneObject::Create(name, lamp);
    model->SetLayer(Layer::kLight);
    MeshRenderer& renderer = *model->AddComponent<MeshRenderer>();
    renderer.mesh = Resources::Load<Mesh>("kuvo3/light/" + name);
    renderer.materials = {Resources::Load<Material>(kModelMaterial)};
    renderer.castShadows = false;
    SphereCollider& collider = *model->AddComponent<SphereCollider>();
    // The sphere is shifted to cover the whole model: for the spot, -0.04 to 0.24 along z takes in
    // its lamp and the ring at 0.18.
    collider.SetCenter({0, 0, middle});
    collider.SetRadius(0.14f);
    AddAlignViewTag(model->GetTransform(), name == "spot_model");
}

/// A key light for a figure that stands at the origin and faces +z, near enough to serve as a point light too.
void BuildLight(SceneObject& root) {
    root.GetTransform().SetLocalPosition({0.8f, 2.1f, 1.1f});
    root.GetTransform().SetLocalEulerAngles({40, 215, 0});
    Light& light = *root.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = Color::FromBytes(255, 250, 240);
    light.intensity = 0.8f;
    // A directional light uses neither range nor cone angles; they are starting values for a
    // change of type.
    light.range = 9;
    light.spotAngle = 53.4f;
    light.innerSpotAngle = 36.6f;
    light.shadows = LightShadows::Soft;

    // All three are built for every light; the template does not choose between them.
    AddModel(root.GetTransform(), "point_model", 0);
    AddModel(root.GetTransform(), "spot_model", 0.1f);
    AddModel(root.GetTransform(), "directional_model", 0.09f);
}

void BuildShadowFloor(SceneObject& root) {
    MeshRenderer& renderer = *root.AddComponent<MeshRenderer>();
    renderer.mesh = MakePlaneMesh({100, 100});
    renderer.materials = {MakeShared<Material>("Kuvo/ShadowFloor")};
    renderer.castShadows = false;
}

}  // namespace

void RegisterLightResources() {
    Resources::RegisterTemplate("kuvo3/light/light_prefab", BuildLight);
    Resources::Register<Mesh>("kuvo3/light/point_model", MakePointModel);
    Resources::Register<Mesh>("kuvo3/light/spot_model", MakeSpotModel);
    Resources::Register<Mesh>("kuvo3/light/directional_model", MakeDirectionalModel);
    Resources::Register<Material>(kModelMaterial, MakeModelMaterial);
    Resources::Register<Texture>(kRingPicture, MakeRingPicture);

    for (size_t i = 0; i < std::size(kCookiePatterns); ++i) {
        // `i` is captured by value because the function is handed over and can run after the loop
        // has ended.
        Resources::Register<Texture>(fmt::format("LightCookie/{}", LightCom::kBuiltInCookies[i]), [i] {
            return Paint([i](Vec2 p) { return Lerp(kBlack, kWhite, kCookiePatterns[i](p)); });
        });
    }
    RegisterRecordFiles<LensFlareData>(".flare");
    Resources::RegisterTemplate("ShadowFloor", BuildShadowFloor);
}

}  // namespace Kuvo3
