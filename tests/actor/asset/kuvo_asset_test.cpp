/*
 * Packs small assets, loads them again and checks which items and configurations can be read and
 * what KuvoAsset::Clear closes. A further test builds particle emitters by hand and checks how
 * KuvoEffect shows them at a given point, from 0 to 100 of its length.
 */
#include "actor/asset/kuvo_effect.h"
#include "actor/asset/package_config.h"
#include "platform/particles/particle_emitter.h"
#include "support/assets_test.h"

namespace Kuvo3 {
namespace {

using KuvoAssetTest = AssetsTest;

TEST_F(KuvoAssetTest, ListsItsItemsAndReadsItsConfigurations) {
    // Two items are called fkmask.json in different folders, and the one added last answers.
    // Reading the broken face.json throws, whereas the point configuration, which was not packed,
    // just comes back empty.
    const Shared<KuvoAsset> asset = KuvoAsset::LoadFromFile(Pack(Cube("chair"), [](PackageWriter& package) {
        package.AddText("source/chair.fbx", "");
        package.AddText("old/fkmask.json", R"([{"bone_name": "leg"}])");
        package.AddText("new/fkmask.json", R"([{"bone_name": "back"}])");
        package.AddText("config.json", "[]");
        package.AddText("face.json", "[{");
    }));

    EXPECT_EQ(asset->mainAssetKey, "chair");
    EXPECT_TRUE(asset->GetModelResource());
    EXPECT_TRUE(asset->HasResource("config"));
    EXPECT_FALSE(asset->HasResource("chair.fbx"));
    EXPECT_EQ(asset->GetConfig<BoneMask>("fkmask")->at(0).bone_name, "back");
    EXPECT_TRUE(asset->GetConfig<PoseConfigInfo2>("config")->empty());
    EXPECT_FALSE(asset->GetPointConfig());
    EXPECT_THROW(asset->GetFaceConfig(), Error);

    // Read again: the same record, a malformed item as malformed as before, and nothing once the package is closed.
    EXPECT_EQ(asset->GetConfig<BoneMask>("fkmask")->at(0).bone_name, "back");
    EXPECT_THROW(asset->GetFaceConfig(), Error);
    KuvoAsset::Clear();
    EXPECT_THROW(asset->GetConfig<BoneMask>("fkmask"), Error);
}

TEST_F(KuvoAssetTest, ClearSparesShaders) {
    const Shared<KuvoAsset> chair = KuvoAsset::LoadFromFile(Pack(Cube("chair")));
    const Shared<KuvoAsset> shaders = KuvoAsset::LoadFromFile(Pack(Cube("basic_shader")));
    KuvoAsset::Clear();
    // The ordinary package has lost its bundle; the one named basic_shader can still hand out its
    // model.
    EXPECT_FALSE(chair->bundle);
    EXPECT_TRUE(shaders->GetModelResource());
}

TEST_F(KuvoAssetTest, AnEffectLastsAsLongAsItsLongestEmitterAndStandsStill) {
    const Ref<SceneObject> fire = SceneObject::Create();
    // An emitter lasts its duration plus its particles' lifetime: 2 + 1 = 3 s and 3 + 0.5 = 3.5 s.
    // The longer one sets the effect's length, so point 50 is 1.75 s for both.
    for (const auto& [duration, lifetime] : {std::pair{2.0f, 1.0f}, {3.0f, 0.5f}}) {
        ParticleSettings& settings =
            SceneObject::Create("", fire->GetTransform())->AddComponent<ParticleEmitter>()->settings;
        settings.duration = duration;
        settings.lifetime = {lifetime, lifetime};
        settings.speed = {0.5f, 3};
        settings.spread = 60;
    }
    KuvoEffect& effect = *fire->AddComponent<KuvoEffect>();
    effect.Init(fire->GetComponentsInChildren<ParticleEmitter>());

    effect.PlayEfByPre(50);
    // This changes the point, held to 100, but not the particles: three frames later the emitter
    // still stands at the 1.75 s of point 50.
    effect.SetCurTimer(150);
    RunFrames(3);
    EXPECT_DOUBLE_EQ(effect.psArr[0]->Time(), 1.75);
    EXPECT_EQ(effect.GetCurTimer(), 100);

    // Showing a point again gives the very same particles, however the effect was seeked in between.
    effect.PlayEfByPre(50);
    const std::vector<Particle> shown = effect.psArr[1]->Particles();
    // Keeps the comparisons below from holding between empty lists.
    ASSERT_GE(shown.size(), 5u);
    effect.PlayEfByPre(80);
    EXPECT_NE(effect.psArr[1]->Particles(), shown);
    effect.PlayEfByPre(50);
    EXPECT_EQ(effect.psArr[1]->Particles(), shown);

    // Points outside the range are held to its ends: -5 shows 0 s, and 150 the full 3.5 s.
    for (const auto& [asked, seconds, point] : {std::tuple{-5.0f, 0.0, 0.0f}, {150.0f, 3.5, 100.0f}}) {
        effect.PlayEfByPre(asked);
        EXPECT_DOUBLE_EQ(effect.psArr[1]->Time(), seconds) << asked;
        EXPECT_EQ(effect.GetCurTimer(), point) << asked;
    }
}

}  // namespace
}  // namespace Kuvo3
