/*
 * Each test fills a volume profile with effects, starts the manager over it and posts slider
 * events, then reads the numbers back from the profile's own effects. An event carries the raw
 * slider value and, where an effect has several settings, a number that picks one. The effects
 * have to be added before Start, which puts the profile on the volume, binds the events and runs
 * Init. The later tests change what lies under the manager, its profile or its whole volume, and
 * expect the next event to reach the new one.
 */
#include "ui/managers/post_process_manager.h"

#include "core/events/event_manager.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"

namespace Kuvo3 {
namespace {

/// The post-process manager over a scene whose only volume has the effects that a test gives its profile, seen by a
/// main camera at the origin.
class PostEffectSliders : public EngineTest {
protected:
    PostEffectSliders() {
        // Walks over a copy, because a volume that is switched off may leave the running list
        // during the loop. Any other volume left on could be the one that the manager picks.
        for (const Ref<Volume>& other : std::vector(Volume::Running())) other->GetObject().SetActive(false);
        const Ref<SceneObject> camera = SceneObject::Create("camera");
        camera->tag = std::string(Camera::kMainTag);
        camera->AddComponent<Camera>();
        profile = MakeShared<VolumeProfile>();
    }

    /// Adds the volume with the profile as it is now, and starts the manager over it.
    PostProcessManager& Start() {
        // The volume gets its profile before the manager exists, so Init already finds both.
        SceneObject::Create("volume")->AddComponent<Volume>()->profile = profile;
        const Ref<SceneObject> client = SceneObject::Create("client");
        manager = client->AddComponent<PostProcessManager>();
        manager->BindEvent();
        manager->Init();
        return *manager;
    }

    Shared<VolumeProfile> profile;
    Ref<PostProcessManager> manager;
};

TEST_F(PostEffectSliders, SliderValuesAreMappedAndKeptInRange) {
    auto& adjust = profile->GetOrAdd<ColorAdjustments>();
    auto& dof = profile->GetOrAdd<DepthOfField>();
    auto& bloom = profile->GetOrAdd<Bloom>();
    auto& vignette = profile->GetOrAdd<Vignette>();
    profile->GetOrAdd<FilmGrain>();
    Start();

    // The post and the reading are kept as functions, so that each reading is taken after its own
    // event and not while the table is built.
    struct Case {
        std::function<void()> post;
        std::function<float()> read;
        float expected;
    };
    // Contrast and saturation sliders run from 0 to 100 over values from -100 to 100, as twice the
    // slider less 100: 50 gives 0, 100 gives 100 and 0 gives -100. Exposure passes unchanged. A
    // blade count drops its fraction, 5.9 to 5, while a focal length of 500 stops at 300 and a
    // grain of 2 at 1.
    const Case cases[] = {
        {[] { EventManager::Post(VOLUME_EVENT::SET_COLOR_ADJUST, 50.0f, 1); }, [&] { return adjust.contrast.Get(); },
         0},
        {[] { EventManager::Post(VOLUME_EVENT::SET_COLOR_ADJUST, 100.0f, 1); }, [&] { return adjust.contrast.Get(); },
         100},
        {[] { EventManager::Post(VOLUME_EVENT::SET_COLOR_ADJUST, 0.0f, 2); }, [&] { return adjust.saturation.Get(); },
         -100},
        {[] { EventManager::Post(VOLUME_EVENT::SET_COLOR_ADJUST, 1.5f, 0); }, [&] { return adjust.postExposure.Get(); },
         1.5f},
        {[] { EventManager::Post(VOLUME_EVENT::SET_DOF, 200.0f, 4); }, [&] { return dof.bladeRotation.Get(); }, 20},
        {[] { EventManager::Post(VOLUME_EVENT::SET_DOF, 5.9f, 2); }, [&] { return float(dof.bladeCount.Get()); }, 5},
        {[] { EventManager::Post(VOLUME_EVENT::SET_DOF, 500.0f, 0); }, [&] { return dof.focalLength.Get(); }, 300},
        {[] { EventManager::Post(VOLUME_EVENT::SET_BLOOM, 0.3f, 2); }, [&] { return bloom.scatter.Get(); }, 0.3f},
        {[] { EventManager::Post(VOLUME_EVENT::SET_VIG, 0.4f, 1); }, [&] { return vignette.smoothness.Get(); }, 0.4f},
        {[] { EventManager::Post(VOLUME_EVENT::SET_GRAIN, 2.0f); },
         [&] { return profile->Find<FilmGrain>()->intensity.Get(); }, 1},
    };
    for (const Case& c : cases) {
        c.post();
        EXPECT_FLOAT_EQ(c.read(), c.expected);
    }
    // A number that names no value changes nothing.
    const uint64_t before = profile->Fingerprint();
    // The fingerprint is compared instead of single values, so a number out of range that landed
    // in a neighbouring setting would be noticed too.
    EventManager::Post(VOLUME_EVENT::SET_VIG, 0.9f, 2);
    EventManager::Post(VOLUME_EVENT::SET_DOF, 1.0f, 5);
    EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE, Vec3{0.2f, 0.3f, 0.4f}, 3);
    EXPECT_EQ(profile->Fingerprint(), before);
}

TEST_F(PostEffectSliders, ToneBandsTakeColourAndStrengthApartAndTheirSwitch) {
    auto& smh = profile->GetOrAdd<ShadowsMidtonesHighlights>();
    Start();
    EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE, Vec3{0.2f, 0.3f, 0.4f}, 1);
    // Colour and strength share one Vec4: the colour fills the first three parts and this the
    // fourth, giving (0.2, 0.3, 0.4, 0.5). Neither event may reset the other's share, and band 1
    // is the midtones.
    EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE_ALPHA, 0.5f, 1);
    EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE_TOGGLE, true, 1);
    EXPECT_EQ(smh.midtones.Get(), (Vec4{0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_TRUE(smh.midtones.overrides);
    // The shadows were never addressed, so they keep the neutral wheel and stay switched off.
    EXPECT_EQ(smh.shadows.Get(), kNeutralWheel);
    EXPECT_FALSE(smh.shadows.overrides);

    // This turns off the effect as a whole, apart from the switch that each band has.
    manager->SwitchVolume(VOLUME_TYPE::COLORTONE, false);
    EXPECT_FALSE(smh.active);
}

TEST_F(PostEffectSliders, AnEffectTheProfileLacksIsLeftAlone) {
    Start();
    // The profile is empty here. Each event must pass without a crash, whatever its value,
    // including the focus point, whose effect would be moved over several frames.
    for (const float value : {10.0f, 60.0f}) {
        EventManager::Post(VOLUME_EVENT::SET_BLOOM, value, 0);
        EventManager::Post(VOLUME_EVENT::SET_DOF, value, 0);
        EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, Vec3{0, 0, value});
    }
    manager->SwitchVolume(VOLUME_TYPE::BLOOM, true);
    RunFrames(30);
    // The manager may only look an effect up; adding one on demand would make it turn up here.
    EXPECT_FALSE(profile->Find<Bloom>());
    EXPECT_FALSE(profile->Find<DepthOfField>());
}

TEST_F(PostEffectSliders, TheSlidersFollowANewProfileAndANewVolume) {
    profile->GetOrAdd<FilmGrain>();
    Start();
    // A filter gives the volume another profile.
    const auto filtered = MakeShared<VolumeProfile>();
    filtered->GetOrAdd<FilmGrain>();
    manager->volume->profile = filtered;
    // Nothing tells the manager of the swap, so it has to ask the volume for its profile when the
    // event comes. The old profile's grain stays at 0.
    EventManager::Post(VOLUME_EVENT::SET_GRAIN, 0.25f);
    EXPECT_FLOAT_EQ(filtered->Find<FilmGrain>()->intensity.Get(), 0.25f);
    EXPECT_FLOAT_EQ(profile->Find<FilmGrain>()->intensity.Get(), 0);

    // A scene load replaces the volume.
    manager->volume->GetObject().Destroy();
    // A frame passes so that the old volume is gone before the next one is made.
    RunFrames();
    const auto next = MakeShared<VolumeProfile>();
    next->GetOrAdd<FilmGrain>();
    SceneObject::Create("next volume")->AddComponent<Volume>()->profile = next;
    // No new Init or binding is done; the manager has to find the new volume by itself.
    EventManager::Post(VOLUME_EVENT::SET_GRAIN, 0.5f);
    EXPECT_FLOAT_EQ(next->Find<FilmGrain>()->intensity.Get(), 0.5f);
}

TEST_F(PostEffectSliders, FocusingOnAPointGlidesToItsDistanceAndTheLatestPointWins) {
    auto& dof = profile->GetOrAdd<DepthOfField>();
    Start();
    EXPECT_FLOAT_EQ(dof.focusDistance.Get(), 10);
    // The camera stands at the origin, so this point is 5 away, the root of 9 + 16.
    EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, Vec3{0, 3, 4});
    RunFrames(6);
    // After six frames the distance must lie strictly between 10 and 5: it has set off but neither
    // jumped nor arrived.
    const float halfway = dof.focusDistance.Get();
    EXPECT_LT(halfway, 10);
    EXPECT_GT(halfway, 5);
    // Sent while the first glide is still on its way. If that one kept running, it would go on
    // pulling towards 5 and the distance would not settle at 2.
    EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, Vec3{0, 0, 2});
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(dof.focusDistance.Get(), 2);
}

}  // namespace
}  // namespace Kuvo3
