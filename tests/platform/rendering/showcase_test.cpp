/*
 * Builds three lit scenes from simple shapes, renders each one, saves the picture and makes two
 * coarse checks on it. The fixture sets the picture size and a default view; a test then fills the
 * environment, lights and shapes and ends with `Show`, which must come last because it draws what
 * is there at that moment. The checks catch gross failures only, so the look of a scene is left to
 * the person who views it.
 */
#include "platform/rendering/surface_type.h"
#include "support/rendering_test.h"

namespace platform {
namespace {

/// Scenes for a person to judge (see `SavePicture`). On the way they prove that every shader compiles and draws.
class Showcase : public RenderingTest {
protected:
    Showcase() {
        camera->target = RenderTarget::Take({.size = {900, 600}});
        camera->fieldOfView = 35;
        LookFrom({0, 2.2f, -6}, {0, 0.6f, 0});
    }

    // Paints a panorama whose row 0 is the bottom: rows below 64 are ground, and the air above
    // runs from pale at the horizon to deep blue 30 rows higher, so row 79 is halfway. Clouds fill
    // rows 79 to 91 in the first 14 of every 64 columns, which makes four around the sky. Their
    // value of 1.5 is brighter than white, hence the float image.
    static Shared<Material> DaySky() {
        FloatImage picture(256, 128);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const Color air = Lerp(Color{0.6f, 0.65f, 0.7f}, {0.1f, 0.22f, 0.55f}, (y - 64) / 30.0f);
                const bool cloud = y > 78 && y < 92 && x % 64 < 14;
                picture.At(x, y) = y < 64 ? Color{0.2f, 0.18f, 0.16f} : cloud ? Color{1.5f, 1.5f, 1.5f} : air;
            }
        }
        const auto sky = MakeShared<Material>("Kuvo/Sky/Panorama");
        sky->SetMainTexture(MakeShared<Texture2D>(picture, MipMaps::Generate));
        return sky;
    }

    // Stands a figure on the floor point `at`, with all heights measured up from there. Legs and
    // arms are mirrored through `side`, which also flips the tilt of the arms so that both slope
    // outwards from the shoulders.
    static void AddFigure(const Shared<Material>& skin, const Shared<Material>& cloth, Vec3 at) {
        AddShape(MakeSphereMesh(0.16f, 48), skin, at + Vec3{0, 1.55f, 0});
        AddShape(MakeCapsuleMesh(0.2f, 0.75f), cloth, at + Vec3{0, 1.05f, 0});
        for (const float side : {-1.0f, 1.0f}) {
            AddShape(MakeCapsuleMesh(0.08f, 0.85f), skin, at + Vec3{0.1f * side, 0.42f, 0});
            AddShape(MakeCapsuleMesh(0.05f, 0.7f), skin, at + Vec3{0.4f * side, 1.1f, -0.05f})
                ->GetTransform()
                .SetEulerAngles({0, 0, 50 * side});
        }
    }

    void Show(std::string_view name) {
        const Image picture = Picture();
        SavePicture(name, picture);
        // A scene must not use pure magenta itself, since a single such pixel fails the test.
        EXPECT_EQ(CountPixels(picture, {255, 0, 255, 255}), 0);
        // A picture that is nearly all one colour fails: at 900 by 600, at least 10,800 pixels
        // must differ from the corner pixel.
        EXPECT_LT(CountPixels(picture, picture.At(0, 0), 4), picture.width * picture.height * 0.98);
    }
};

TEST_F(Showcase, MaterialsInDaylight) {
    Environment::Get().sky = DaySky();
    AddLight(LightType::Directional, {-3, 4, -2})->shadows = LightShadows::Soft;
    AddShape(MakePlaneMesh({30, 30}), MakeMaterial("Kuvo/Lit", {0.7f, 0.7f, 0.68f}));
    for (int i = 0; i < 5; ++i) {
        const auto material = MakeMaterial("Kuvo/Lit", i < 3 ? Color{0.75f, 0.2f, 0.15f} : Color{1, 0.85f, 0.55f});
        // The comparison becomes 0 or 1, so the first three spheres are not metallic and the last
        // two fully are.
        material->SetFloat("_Metallic", i >= 3);
        material->SetFloat("_Smoothness", std::array{0.1f, 0.55f, 0.9f, 0.65f, 0.97f}[i]);
        AddShape(MakeSphereMesh(0.4f, 64), material, {i - 2.0f, 0.4f, 0.8f});
    }
    const std::pair<const char*, Color> kOthers[] = {{"Kuvo/Skin", {0.9f, 0.72f, 0.62f}},
                                                     {"Kuvo/DollSkin", {0.95f, 0.87f, 0.8f}},
                                                     {"Kuvo/Hair/Core", {0.35f, 0.2f, 0.1f}},
                                                     {"Kuvo/Hair/Fringe", {0.35f, 0.2f, 0.1f, 0.4f}},
                                                     {"Kuvo/Cornea", {0.15f, 0.3f, 0.5f}}};
    for (float x = -1.6f; const auto& [shader, color] : kOthers) {
        // The exchange hands over the old x and then advances it, which places the five spheres at
        // -1.6, -0.8, 0, 0.8 and 1.6.
        AddShape(MakeSphereMesh(0.3f, 64), MakeMaterial(shader, color), {std::exchange(x, x + 0.8f), 0.3f, -0.9f});
    }
    const auto glass = MakeMaterial("Kuvo/Lit", {0.3f, 0.8f, 0.6f, 0.4f});
    // The alpha of 0.4 sits in the colour, while the surface type is set separately.
    SetSurfaceType(*glass, SurfaceType::Transparent);
    AddShape(MakeCubeMesh({1, 1.6f, 0.2f}), glass, {1.2f, 0.8f, 2.5f});
    AddShape(MakeCubeMesh({1, 1.6f, 1}), MakeMaterial("Kuvo/Lit"), {-1.2f, 0.8f, 2.8f});
    Show("materials");
}

TEST_F(Showcase, ToonFiguresOnAShadowFloor) {
    Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Color");
    Environment::Get().sky->SetColor("_Tint", {0.85f, 0.87f, 0.9f});
    Environment::Get().ambientIntensity = 0.5f;
    AddLight(LightType::Directional, {-3, 4, -3})->shadows = LightShadows::Soft;
    AddShape(MakePlaneMesh({30, 30}), MakeShared<Material>("Kuvo/ShadowFloor"));
    const auto skin = MakeMaterial("Kuvo/Toon", {1, 0.9f, 0.84f});
    // Only the skin material gets this flag; the cloth uses the same shader without it.
    skin->SetFloat("_IsSkin", 1);
    AddFigure(skin, MakeMaterial("Kuvo/Toon", {0.35f, 0.5f, 0.85f}), {-0.7f, 0, 0});
    const auto resin = MakeMaterial("Kuvo/DollSkin", {0.85f, 0.76f, 0.7f});
    AddFigure(resin, resin, {0.7f, 0, 0});
    // Replaces the fixture's view with a closer one, so it has to come before `Show`.
    LookFrom({0, 1.6f, -3.8f}, {0, 0.85f, 0});
    Show("toon");
}

TEST_F(Showcase, LampsAtNight) {
    Environment::Get().ambientColor = {0.1f, 0.11f, 0.15f};
    const auto plaster = MakeMaterial("Kuvo/Lit", {0.8f, 0.8f, 0.8f});
    AddShape(MakePlaneMesh({30, 30}), plaster);
    AddShape(MakeCubeMesh({8, 4, 0.1f}), plaster, {0, 2, 2});
    AddShape(MakeCubeMesh({0.5f, 0.5f, 0.5f}), plaster, {1, 0.25f, 0});
    AddFigure(plaster, plaster, {-0.8f, 0, 0.4f});

    Image blinds(64, 64, {255, 255, 255, 255});
    // Dividing by the width of 64 gives the row, and the first two rows of every eight drop to
    // alpha 60: pixel 70 is in row 1 and is dimmed, pixel 130 in row 2 is not. The colour stays
    // white, so the stripes exist in alpha alone.
    for (size_t i = 0; i < blinds.pixels.size(); ++i) blinds.pixels[i].a = i / 64 % 8 < 2 ? 60 : 255;
    // The second point is the figure's place at a height of 0.8, so moving the figure means moving
    // this too.
    const auto spot = AddLight(LightType::Spot, {-2.5f, 2.8f, -2}, {-0.8f, 0.8f, 0.4f}, 14);
    spot->spotAngle = 53;
    spot->innerSpotAngle = 36;
    spot->shadows = LightShadows::Soft;
    spot->cookie = MakeShared<Texture2D>(blinds, PixelFormat::Srgb8, MipMaps::Generate);
    const auto lamp = AddLight(LightType::Point, {1.7f, 0.9f, -0.4f}, {}, 1.5f);
    lamp->color = {1, 0.7f, 0.4f};
    lamp->shadows = LightShadows::Hard;
    Show("lamps");
}

}  // namespace
}  // namespace platform
