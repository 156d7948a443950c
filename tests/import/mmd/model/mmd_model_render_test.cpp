#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

/// Adds a square of side 8 at (x, 0, 0) of the file, facing the file's viewer, with its texture upright.
void AddSquare(PmxModel& model, float x, int material) {
    const int first = static_cast<int>(model.vertices.size());
    for (const auto& [dx, dy, u, v] : {std::array{-4.0f, 4.0f, 0.0f, 0.0f},
                                       {4.0f, 4.0f, 1.0f, 0.0f},
                                       {4.0f, -4.0f, 1.0f, 1.0f},
                                       {-4.0f, -4.0f, 0.0f, 1.0f}}) {
        model.vertices.push_back({.position = {x + dx, dy, 0}, .normal = {0, 0, -1}, .uv = {u, v}});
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

}  // namespace
}  // namespace Kuvo3
