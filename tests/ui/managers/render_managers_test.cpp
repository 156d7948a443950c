/*
 * Drives the render and save managers through events and reads the outcome from the volume
 * profile, the log and the recorded loading steps. The volume tests start from an empty profile,
 * so any effect found in it was added by the events of the test; values arrive at once, except the
 * focus distance, which needs time to run. The save tests post one load request and look at
 * whether it moves start-up on by itself, which depends on the save file being there.
 */
#include "common/models/editor_models.h"
#include "common/models/game_model.h"
#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "platform/io/files.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/scene_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/managers/net_manager.h"
#include "ui/managers/render_manager.h"
#include "ui/managers/save_manager.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The render manager over a new scene, whose global volume has a profile without any effect.
class VolumePanel : public SceneTest {
protected:
    VolumePanel() {
        manager = SceneObject::Create("client")->AddComponent<RenderManager>();
        manager->BindEvent();
        manager->Init();
        // Kept in the fixture as well, so that Profile() still reaches the volume in the test that
        // clears the model's own reference.
        volume = RenderModel::Instance().GetVolume();
        volume->profile = MakeShared<VolumeProfile>();
    }

    VolumeProfile& Profile() { return *volume->profile; }

    Ref<RenderManager> manager;
    Ref<Volume> volume;
};

TEST_F(VolumePanel, SwitchingAMissingEffectAddsItAndSetsItsFlag) {
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, RENDER_TYPE::MOTION, true);
    ASSERT_TRUE(Profile().Find<MotionBlur>());
    EXPECT_TRUE(Profile().Find<MotionBlur>()->active);
    // Switching off clears the flag but leaves the effect in the profile, so it can still be found
    // afterwards.
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, RENDER_TYPE::MOTION, false);
    EXPECT_FALSE(Profile().Find<MotionBlur>()->active);

    // HALO changes nothing in the profile. Comparing fingerprints covers the whole of it, so an
    // effect added by mistake would show as well.
    const uint64_t before = Profile().Fingerprint();
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, RENDER_TYPE::HALO, true);
    EXPECT_EQ(Profile().Fingerprint(), before);

    // A number outside the panel's means bloom.
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, static_cast<RENDER_TYPE>(42), true);
    ASSERT_TRUE(Profile().Find<Bloom>());
    EXPECT_TRUE(Profile().Find<Bloom>()->active);
}

TEST_F(VolumePanel, VignetteAndBloomValuesGoToTheirParameter) {
    EventManager::Post(VOLUME_EVENT::SET_VIG, 0.4f, 0);
    EventManager::Post(VOLUME_EVENT::SET_VIG, 0.3f, 1);
    // Vignette has two parameters here, 0 for intensity and 1 for smoothness. Number 2 must reach
    // neither, so 0.4 and 0.3 still stand below; for bloom the same number sets the scatter.
    EventManager::Post(VOLUME_EVENT::SET_VIG, 0.9f, 2);
    EventManager::Post(VOLUME_EVENT::SET_BLOOM, 2.0f, 0);
    EventManager::Post(VOLUME_EVENT::SET_BLOOM, 0.5f, 1);
    EventManager::Post(VOLUME_EVENT::SET_BLOOM, 0.2f, 2);
    const Vignette& vignette = *Profile().Find<Vignette>();
    EXPECT_FLOAT_EQ(vignette.intensity.Get(), 0.4f);
    EXPECT_FLOAT_EQ(vignette.smoothness.Get(), 0.3f);
    EXPECT_FALSE(vignette.active) << "an added effect starts switched off";
    const Bloom& bloom = *Profile().Find<Bloom>();
    EXPECT_FLOAT_EQ(bloom.intensity.Get(), 2);
    EXPECT_FLOAT_EQ(bloom.threshold.Get(), 0.5f);
    EXPECT_FLOAT_EQ(bloom.scatter.Get(), 0.2f);
}

TEST_F(VolumePanel, FocusingOnAPointAddsTheBlurSwitchedOffAndGlidesToTheDistance) {
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    ASSERT_TRUE(camera);
    // Three units away from the camera along z, which is where the focus distance of 3 expected
    // below comes from.
    const Vec3 point = camera->GetTransform().Position() + Vec3{0, 0, 3};
    EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, point);
    const DepthOfField& dof = *Profile().Find<DepthOfField>();
    EXPECT_FALSE(dof.active);
    // The distance glides to its value instead of jumping, so it is read only after half a second,
    // when the glide has to be over.
    RunSeconds(0.5);
    EXPECT_NEAR(dof.focusDistance.Get(), 3, 1e-4);
}

TEST_F(VolumePanel, WithoutAVolumeTheSwitchesAndSlidersChangeNothingAndStayQuiet) {
    // Both steps are needed: the model holds a reference to the volume, and an active volume could
    // be found again once that reference is cleared.
    volume->GetObject().SetActive(false);
    RenderModel::Instance().volume = nullptr;
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    ASSERT_TRUE(camera);
    EventManager::Post(RENDER_EVENT::SWITCH_VOLUME, RENDER_TYPE::DOF, true);
    // Every tick of a slider posts again.
    for (int tick = 0; tick < 3; ++tick) {
        EventManager::Post(VOLUME_EVENT::SET_VIG, 0.4f, 0);
        EventManager::Post(VOLUME_EVENT::SET_BLOOM, 2.0f, 0);
        EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, camera->GetTransform().Position() + Vec3{0, 0, 3});
    }
    // Gives a glide that was started by mistake the time to run and log its errors.
    RunSeconds(0.5);
    EXPECT_THAT(TakeErrors(), IsEmpty());
    // Profile() goes through the fixture's own reference, so the untouched profile can still be
    // compared with an empty one.
    EXPECT_EQ(Profile().Fingerprint(), VolumeProfile().Fingerprint());
    EXPECT_FALSE(RenderModel::Instance().GetVolume());
}

/// The save manager with the request manager registered as start-up registers it.
class SavedData : public EngineTest {
protected:
    SavedData() {
        const Ref<SceneObject> client = SceneObject::Create("client");
        GameModel::Instance().SetController<NetManager>(client->AddComponent<NetManager>());
        manager = client->AddComponent<SaveManager>();
        manager->BindEvent();
        manager->Init();
        // Records the steps that are posted, so an empty list means that start-up was not moved
        // on.
        EventManager::AddEventListener(MainEvent::START_LOADING, [this](LOADING_STEP step) { steps.push_back(step); });
    }

    Ref<SaveManager> manager;
    std::vector<LOADING_STEP> steps;
};

TEST_F(SavedData, WithoutTheFileStartUpGoesOnToRestore) {
    EventManager::Post(SaveEvent::LOADING_SAVEDATA);
    EXPECT_THAT(steps, ElementsAre(LOADING_STEP::RESTORE));
    EXPECT_THAT(log.TakeLines(), testing::Contains(PathTools::GetSavePath(false)));
}

TEST_F(SavedData, WithTheFileItIsOnlyAskedFor) {
    WriteFile(WithFolderCreated(PathTools::GetSavePath(false)), "saved");
    EventManager::Post(SaveEvent::LOADING_SAVEDATA);
    // The event itself must not post RESTORE when the file is there. A few frames give a step
    // posted late the chance to show up.
    RunFrames(3);
    EXPECT_THAT(steps, IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
