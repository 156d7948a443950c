// The body-proportion prototype and its texture layers.

#include "devtools/authoring/test_scale.h"

#include <gmock/gmock.h>

#include "core/bus/protocal_tools.h"
#include "devtools/authoring/skin_mapping_test.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

// With the mix off, a frame puts the target's bones where the reference has them, and the rigs
// then move the bones they carry.
TEST_F(SkinMapping, EveryFrameTheTargetStartsFromTheReferenceAndTakesItsPartsFromTheRigs) {
    const Ref<Transform> reference = Add("reference", nullptr);
    Add("J_Bip_L_LowerLeg", reference, {0, 1, 0});
    Add("J_Bip_C_Head", reference, {0, 10, 0});
    Add("J_Bip_L_Foot", reference, {0, 0, 1});
    const Ref<Transform> skeleton = Add("target", nullptr);
    // The target's bones start at 7, 7, 7, which no check expects, so a bone left untouched can't
    // pass.
    const Ref<Transform> lower = Add("J_Bip_L_LowerLeg", skeleton, {7, 7, 7});
    const Ref<Transform> head = Add("J_Bip_C_Head", skeleton, {7, 7, 7});
    const Ref<Transform> foot = Add("J_Bip_L_Foot", skeleton, {7, 7, 7});

    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    scaler->target = skeleton->GetObject();
    scaler->normalSkeleton = reference->GetObject();
    scaler->leg = Rig("leg", "J_Bip_L_LowerLeg", {}, 4.0f)->GetObject();
    // The head is at height 10 in the reference. The neck rig has it at 11 and the body rig at 12,
    // so their offsets are 1 and 2, and both add up: 10 + 1 + 2 = 13.
    scaler->neck = Rig("neck", "J_Bip_C_Head", {0, 11, 0})->GetObject();
    scaler->body = Rig("body", "J_Bip_C_Head", {0, 12, 0})->GetObject();
    // The second entry places the leg rig halfway along its clip, where a height that ends at 4
    // has reached 2.
    scaler->scales = {0, 0.5f, 0, 0, 0};
    scaler->isMix = false;
    scaler->run = true;
    RunFrames();
    EXPECT_EQ(lower->LocalPosition(), Vec3(0, 2, 0)) << "the leg rig halfway along its clip";
    EXPECT_EQ(head->Position(), Vec3(0, 13, 0)) << "the reference plus the neck's and the body's offsets";
    EXPECT_EQ(foot->Position(), Vec3(0, 0, 1)) << "no rig moves the foot";
    // Pushes the foot away by hand. No rig brings it back, so its return shows the new start from
    // the reference.
    foot->SetPosition({9, 9, 9});
    RunFrames();
    EXPECT_EQ(foot->Position(), Vec3(0, 0, 1)) << "each frame starts from the reference again";

    // The mix takes only its own rigs.
    scaler->isMix = true;
    scaler->targets = {Rig("mix", "J_Bip_L_Foot", {0, 0, 5})->GetObject()};
    RunFrames();
    EXPECT_EQ(foot->LocalPosition(), Vec3(0, 0, 5));
    // The lower leg stays at 2, although the reference has it at 1 and the mix's one rig was made
    // for the foot.
    EXPECT_EQ(lower->LocalPosition(), Vec3(0, 2, 0));
}

// The rigs hold the head at 1 and 3, so the mix gives (1 + 3) / 2 = 2. The target's own height of
// 5 does not count: with it the mean would be 3.
TEST_F(SkinMapping, TheProportionMixAveragesItsRigsAndNothingMovesUntilItRuns) {
    const Ref<Transform> skeleton = Add("target", nullptr);
    const Ref<Transform> head = Add("J_Bip_C_Head", skeleton, {0, 5, 0});
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    scaler->target = skeleton->GetObject();
    for (const float y : {1.0f, 3.0f}) {
        const Ref<Transform> rig = Add("rig", nullptr);
        Add("J_Bip_C_Head", rig, {0, y, 0});
        scaler->targets.emplace_back(rig->GetObject());
    }
    RunFrames(2);
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 5, 0)) << "not while it does not run";
    scaler->Mix();
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 2, 0));
}

TEST_F(SkinMappingDrawn, StackedLayersGoThroughATexturePackFileAndBack) {
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    const auto solid = [](Color32 color) { return MakeShared<Texture2D>(Image(4, 4, color)); };
    // Both layers are opaque and the blue one lies on top, so it would hide the red if its opacity
    // of 0 were ignored.
    scaler->srcTex = {solid({255, 0, 0, 255}), solid({0, 0, 255, 255})};
    scaler->dstTex = scaler->srcTex.front();
    scaler->scales = {1, 0};  // The second layer is faded out entirely.
    scaler->display = SceneObject::Create("display")->AddComponent<RawImage>();
    scaler->Binding();
    ASSERT_TRUE(std::filesystem::is_regular_file(KuvoLab::TestScale::PackFile()));
    const auto shown = std::dynamic_pointer_cast<Texture2D>(scaler->display->texture);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Size(), Vec2Int(4, 4));
    const Color32 pixel = shown->Pixels().At(1, 1);
    EXPECT_GT(pixel.r, 200) << "the red layer shows";
    EXPECT_LT(pixel.b, 50) << "the blue one is faded out";
}

TEST_F(SkinMappingDrawn, OnlyLayersWithAColourAreTintedAndALayerWithoutAnOpacityShowsWhole) {
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    const auto solid = [](Color32 color) { return MakeShared<Texture2D>(Image(4, 4, color)); };
    // Three layers meet two colours and two opacities, matched by index. Red and blue times black
    // both give black, and the green third has no entry in either list. Taken as opacity 0, or
    // tinted like the others, it would leave the pixel black and g far below 200.
    scaler->srcTex = {solid({255, 0, 0, 255}), solid({0, 0, 255, 255}), solid({0, 255, 0, 255})};
    scaler->dstTex = scaler->srcTex.front();
    scaler->colors = {Color{0, 0, 0, 1}, Color{0, 0, 0, 1}};  // Multiplied by black.
    scaler->scales = {1, 1};
    scaler->display = SceneObject::Create("display")->AddComponent<RawImage>();
    scaler->Binding();
    const auto shown = std::dynamic_pointer_cast<Texture2D>(scaler->display->texture);
    ASSERT_TRUE(shown);
    const Color32 pixel = shown->Pixels().At(1, 1);
    EXPECT_GT(pixel.g, 200) << "the third layer, untinted and whole, covers the two black ones";
    EXPECT_LT(pixel.r, 50);
}

}  // namespace
}  // namespace Kuvo3
