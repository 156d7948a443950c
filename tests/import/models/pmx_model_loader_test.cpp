/*
 * Checks that loading a PMX file that does not exist completes with an empty model, and that a
 * readable texture copy is a new object with equal pixels.
 */
#include "import/models/pmx_model_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using PmxModelLoader = EngineTest;

TEST_F(PmxModelLoader, APathWithoutAFileCompletesWithNothing) {
    const size_t objectsBefore = SceneObject::FindAll<Transform>().size();
    log.TakeLines();
    // Starts out set, so the empty reference found afterwards must come from the loader.
    Ref<Transform> model = SceneObject::Create("placeholder")->GetTransform();
    bool done = false;
    const Ref<Component> owner = SceneObject::Create("owner")->AddComponent<Component>();
    owner->StartRoutine([&]() -> Routine {
        co_await PMXModelLoader::LoadPMXModel("/nowhere/model.pmx", model);
        done = true;
    });
    RunFrames();
    EXPECT_TRUE(done);
    EXPECT_FALSE(model);
    EXPECT_THAT(log.TakeLines(), testing::IsSupersetOf({"/nowhere/model.pmx", "与えられたパスにファイルが存在ません"}));
    // The two additional transforms belong to the placeholder and the owner made above, so the
    // failed load left no object behind.
    EXPECT_EQ(SceneObject::FindAll<Transform>().size(), objectsBefore + 2);
}

TEST_F(PmxModelLoader, AReadableCopyHasTheSamePixelsAndIsANewTexture) {
    Image picture(2, 1);
    picture.At(0, 0) = {255, 0, 0, 255};
    // A half-transparent pixel shows that alpha is copied along with the colours.
    picture.At(1, 0) = {0, 0, 255, 128};
    const auto texture = MakeShared<Texture2D>(picture, PixelFormat::Linear8);
    const Shared<Texture2D> copy = Texture2DExtension::CreateReadabeTexture2D(texture);
    EXPECT_NE(copy.get(), texture.get());
    EXPECT_EQ(copy->Pixels(), picture);
}

}  // namespace
}  // namespace Kuvo3
