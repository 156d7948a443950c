/*
 * Checks a cache of textures by path and the render targets that the cameras draw into. A get
 * returns the remembered texture, while a refresh looks at the file again. Camera targets are
 * replaced when their size changes, and a scene load drops those of the main and mini cameras but
 * keeps the deputy one.
 */
#include "core/resources/res_com.h"

#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

class ResourceCache : public EngineTest {
protected:
    Ref<ResCom> cache = World::Com<ResCom>();
    const std::string path = DataFolder() / "picture.png";
};

TEST_F(ResourceCache, RefreshingFollowsTheFileAndLeavesEarlierHoldersAlone) {
    WriteFile(path, EncodePng(Image(2, 2, {255, 0, 0, 255})));
    const Shared<Texture2D> red = cache->GetTex2D(path);
    EXPECT_EQ(cache->RefreshTex2D(path), red);

    WriteFile(path, EncodePng(Image(2, 2, {0, 0, 255, 255})));
    // The file is blue by now, but a get does not look at it; only the refresh below does.
    EXPECT_EQ(cache->GetTex2D(path), red);
    const Shared<Texture2D> blue = cache->RefreshTex2D(path);
    EXPECT_EQ(blue->GetPixel(0, 0).b, 1);
    // The refresh makes a new texture instead of painting over the old one, so whoever holds the
    // red one still sees red.
    EXPECT_EQ(red->GetPixel(0, 0).r, 1);
    EXPECT_EQ(cache->GetTex2D(path), blue);
}

TEST_F(ResourceCache, WhatIsNoPictureGivesNothingAndIsNotRemembered) {
    // With no file, a refresh gives null and a get throws. With a file that is no picture, both
    // give null and an error is logged.
    EXPECT_FALSE(cache->RefreshTex2D(path));
    EXPECT_THROW(cache->GetTex2D(path), Error);

    WriteFile(path, "only text");
    EXPECT_FALSE(cache->GetTex2D(path));
    EXPECT_FALSE(cache->RefreshTex2D(path));
    EXPECT_FALSE(TakeErrors().empty());

    WriteFile(path, EncodePng(Image(2, 2)));
    // Had the earlier failure been cached, this get would still return null.
    EXPECT_TRUE(cache->GetTex2D(path));
}

TEST_F(ResourceCache, TheDeputyTargetFollowsTheScreen) {
    const Shared<RenderTarget> upright = cache->CreateDeputyCameraRT();
    EXPECT_EQ(cache->CreateDeputyCameraRT(), upright);
    Screen::Get().size = {960, 540};
    EXPECT_EQ(cache->CreateDeputyCameraRT()->Width(), 960);
}

using CameraTargets = SceneTest;

TEST_F(CameraTargets, AreMadeOncePerSizePointedAtAndGivenBackByALoad) {
    const Ref<ResCom> cache = World::Com<ResCom>();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    cache->CreateMainCameraRT(64, 32);
    const Shared<RenderTarget> first = cache->GetMainCameraRT();
    cache->CreateMainCameraRT(64, 32);
    EXPECT_EQ(cache->GetMainCameraRT(), first);
    EXPECT_EQ(layers->cameraMain()->target, first);
    EXPECT_EQ(layers->cameraMini()->target, cache->GetMiniCameraRT());
    // This has to come before GetDepthCopyRT, which creates the copy on its first call.
    EXPECT_FALSE(cache->mainCameraDepthRT) << "only a depth shot needs the depth copy";
    EXPECT_EQ(cache->GetDepthCopyRT()->Width(), 64);
    EXPECT_EQ(cache->GetDepthCopyRT(), cache->GetDepthCopyRT());

    // Width and height trade places, so the pixel count stays the same and only a comparison of
    // both sides notices the change.
    cache->CreateMainCameraRT(32, 64);
    EXPECT_NE(cache->GetMainCameraRT(), first);
    EXPECT_EQ(cache->GetMainLayerRT()->Height(), 64);
    EXPECT_EQ(cache->GetDepthCopyRT()->Height(), 64);

    const Shared<RenderTarget> deputy = cache->CreateDeputyCameraRT();
    NewScene();
    EXPECT_FALSE(cache->GetMainCameraRT() || cache->GetMiniLayerRT() || cache->GetDepthCopyRT());
    EXPECT_EQ(cache->GetDefaultCameraRT(), deputy);
}

}  // namespace
}  // namespace Kuvo3
