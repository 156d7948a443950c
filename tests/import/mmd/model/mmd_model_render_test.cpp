#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/mmd/manager/mmd_manager.h"
#include "import/mmd/manager/toon_character_controller.h"
#include "import/mmd/model/mmd_model.h"
#include "platform/io/files.h"
#include "pmx_writer.h"
#include "support/rendering_test.h"

namespace Kuvo3 {
namespace {

using namespace test;

/// An imported model drawn by a camera that looks at its front, as the model's own tools show it.
class ModelPicture : public RenderingTest {
protected:
    Ref<MMDModel> Import(const std::filesystem::path& file) {
        Ref<MMDModel> model;
        bool done = false;
        camera->GetTransform().StartRoutine([&]() -> Routine {
            co_await MMDModel::ImportModel(file.string(), true, model);
            done = true;
        });
        // The import waits for workers, which take real time while the frames take none.
        for (int i = 0; i < 10'000 && !done; ++i) {
            RunFrames();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return model;
    }

    TemporaryFolder folder;
};

/// Adds a square of side 8 at (x, y, 0) of the file, facing the file's viewer, with its texture upright. Its vertices
/// may say that it faces elsewhere.
void AddSquare(PmxModel& model, float x, int material, float y = 0, std::array<float, 3> normal = {0, 0, -1}) {
    const int first = static_cast<int>(model.vertices.size());
    for (const auto& [dx, dy, u, v] : {std::array{-4.0f, 4.0f, 0.0f, 0.0f},
                                       {4.0f, 4.0f, 1.0f, 0.0f},
                                       {4.0f, -4.0f, 1.0f, 1.0f},
                                       {-4.0f, -4.0f, 0.0f, 1.0f}}) {
        model.vertices.push_back({.position = {x + dx, y + dy, 0}, .normal = normal, .uv = {u, v}});
    }
    model.indexes.insert(model.indexes.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    model.materials[material].indexCount = 6;
}

TEST_F(ModelPicture, ShowsColoursAndTexturesUprightAndUnmirrored) {
    // The picture's top left is blue and its top right green; its lower half is white.
    Image picture(8, 8, {255, 255, 255, 255});
    for (int y = 4; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) picture.At(x, y) = x < 4 ? Color32{0, 0, 255, 255} : Color32{0, 255, 0, 255};
    }
    SavePng(folder / "look.png", picture);
    PmxModel model;
    model.textures = {"look.png"};
    model.materials = {{.name = "plain", .diffuse = {0, 1, 1, 1}}, {.name = "printed", .texture = 0}};
    model.bones = {{"センター", {0, 0, 0}, -1}};
    AddSquare(model, 5, 0);
    AddSquare(model, -5, 1);
    WriteFile(folder / "squares.pmx", WritePmx(model));
    ASSERT_TRUE(Import(folder / "squares.pmx"));

    // The file's viewer stands on its -z side; here that side is +z.
    LookFrom({0, 0, 3});
    const Image shot = Picture();
    SavePicture("mmd_squares", shot);
    // The file's +x is on the viewer's right, as it is in the file's own view.
    const float right = -0.4f, left = 0.4f;
    EXPECT_THAT(At(shot, {right, 0, 0}), IsColor({0, 255, 255, 255}, 2)) << "untextured, the colour alone";
    EXPECT_THAT(At(shot, {left + 0.16f, 0.16f, 0}), IsColor({0, 0, 255, 255}, 2)) << "top left";
    EXPECT_THAT(At(shot, {left - 0.16f, 0.16f, 0}), IsColor({0, 255, 0, 255}, 2)) << "top right";
    EXPECT_THAT(At(shot, {left, -0.16f, 0}), IsColor({255, 255, 255, 255}, 2)) << "below";
}

TEST_F(ModelPicture, ASheetThatTheFileDrawsOnBothSidesShowsFromBehind) {
    PmxModel model;
    model.materials = {{.name = "skirt", .diffuse = {1, 0, 0, 1}, .drawFlags = 1 | 16},
                       {.name = "front only", .diffuse = {0, 0, 1, 1}, .drawFlags = 16}};
    model.bones = {{"センター", {0, 0, 0}, -1}};
    AddSquare(model, -5, 0);
    AddSquare(model, 5, 1);
    WriteFile(folder / "sheets.pmx", WritePmx(model));
    const Ref<MMDModel> imported = Import(folder / "sheets.pmx");
    ASSERT_TRUE(imported);

    // From the side that both squares turn away from.
    LookFrom({0, 0, -3});
    const Vec3 skirt{0.4f, 0, 0}, frontOnly{-0.4f, 0, 0};
    const Image asProp = Picture();
    EXPECT_THAT(At(asProp, skirt), IsColor({255, 0, 0, 255}, 2));
    EXPECT_THAT(At(asProp, frontOnly), IsColor({0, 0, 0, 255}, 2)) << "culled";

    // A figure's materials go over to the toon shader, which shades by the light.
    AddLight(LightType::Directional, {0, 0, -3});
    MMDManager::AutoSetupCharacterGameObject(
        imported->GetObject().AddComponent<KuvoLab::ToonCharacterController>().Get());
    const Image asFigure = Picture();
    SavePicture("mmd_sheets_from_behind", asFigure);
    EXPECT_GT(At(asFigure, skirt).r, 100);
    EXPECT_THAT(At(asFigure, frontOnly), IsColor({0, 0, 0, 255}, 2)) << "culled";
}

TEST_F(ModelPicture, SphereMapsMultiplyOrAddTheColourThatTheSurfaceFacesIn) {
    // Middle, top middle and right middle of the sphere picture; the rest is black.
    Image sphere(3, 3, {0, 0, 0, 255});
    sphere.At(1, 1) = {200, 100, 50, 255};
    sphere.At(1, 2) = {50, 200, 100, 255};
    sphere.At(2, 1) = {100, 50, 200, 255};
    SavePng(folder / "light.sph", sphere);
    SavePng(folder / "light.spa", sphere);
    PmxModel model;
    model.textures = {"light.sph", "light.spa"};
    const PmxMaterial multiplied{.sphere = 0, .sphereMode = 1};
    model.materials = {
        multiplied, multiplied, multiplied, {.diffuse = {0.2f, 0.4f, 0.6f, 1}, .sphere = 1, .sphereMode = 2}};
    model.bones = {{"センター", {0, 0, 0}, -1}};
    // The file's viewer looks along +z, with the file's +x on the right.
    AddSquare(model, -5, 0, 5);
    AddSquare(model, 5, 1, 5, {0, 1, 0});
    AddSquare(model, -5, 2, -5, {1, 0, 0});
    AddSquare(model, 5, 3, -5);
    WriteFile(folder / "spheres.pmx", WritePmx(model));
    ASSERT_TRUE(Import(folder / "spheres.pmx"));

    LookFrom({0, 0, 3});
    const Image shot = Picture();
    SavePicture("mmd_spheres", shot);
    const float left = 0.4f, right = -0.4f, top = 0.4f, bottom = -0.4f;
    EXPECT_THAT(At(shot, {left, top, 0}), IsColor({200, 100, 50, 255}, 2)) << "facing the viewer: the middle";
    EXPECT_THAT(At(shot, {right, top, 0}), IsColor({50, 200, 100, 255}, 2)) << "facing up: the top";
    EXPECT_THAT(At(shot, {left, bottom, 0}), IsColor({100, 50, 200, 255}, 2)) << "facing right: the right";
    // 0.2, 0.4 and 0.6 of the full bytes, plus the middle of the picture.
    EXPECT_THAT(At(shot, {right, bottom, 0}), IsColor({251, 202, 203, 255}, 2)) << "added as shown";
}

}  // namespace
}  // namespace Kuvo3
