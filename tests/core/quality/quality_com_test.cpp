/*
 * Sends quality commands as the host does and reads the outcome from the pipeline, the screen, the
 * main camera and the lights. A level of -1 asks for the current level, and other numbers set one.
 * The plain tests need only the engine, while the effects on lights and cameras are checked in a
 * scene whose fixture adds a spot and a point light with shadows.
 */
#include "core/quality/quality_com.h"

#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using Quality = EngineTest;
using testing::ElementsAre;

TEST_F(Quality, QueriesAreAnsweredOnePerFrame) {
    const auto query = Msg<pb::SetQuality>(R"({"level": -1})");
    // The loop compares totals, so earlier replies must go first: one reply after frame 1, two
    // after frame 2, three after frame 3.
    received.clear();
    Queue(query);
    Queue(query);
    Queue(pb::GetOperHistory());
    for (size_t frame = 1; frame <= 3; ++frame) {
        RunFrames();
        EXPECT_EQ(received.size(), frame);
    }
    EXPECT_THAT(ReceivedMethods(), ElementsAre("SetQuality", "SetQuality", "GetOperHistory"));
    EXPECT_EQ(Await<pb::SetQuality>().level(), 1);
}

TEST_F(Quality, ALevelWithoutAPresetTakesTheNearestAndIsReportedAsGiven) {
    // Level 7 takes preset 2 and level -5 takes preset 0, yet the query returns 7 and -5. Only -1
    // is a query, not every negative number.
    for (const auto& [level, preset] : {std::pair(7, 2), {-5, 0}}) {
        pb::SetQuality request;
        request.set_level(level);
        Send(request);
        EXPECT_EQ(Pipeline::Get().quality.shadowResolution, RenderQuality::Preset(preset).shadowResolution);
        EXPECT_EQ(Ask<pb::SetQuality>(R"({"level": -1})").level(), level);
    }
    // Each also accepts an empty list, so this allows no errors at all or only ones that start
    // this way.
    EXPECT_THAT(TakeErrors(), testing::Each(testing::StartsWith("SetQuality: layer")));
}

TEST_F(Quality, AmbientOcclusionIsOffUntilTheHostAsks) {
    // The same feature object is read before and after the command, so the command has to switch
    // it in place.
    const RenderFeature* feature = Pipeline::Get().FindFeature("ScreenSpaceAmbientOcclusion");
    ASSERT_TRUE(feature);
    EXPECT_FALSE(feature->active);
    EXPECT_FALSE(Ask<pb::OptSSAO>().ison());
    Send<pb::OptSSAO>(R"({"operType": "Set", "isOn": true})");
    EXPECT_TRUE(feature->active);
    EXPECT_TRUE(Ask<pb::OptSSAO>().ison());
}

class QualityOfAScene : public SceneTest {
protected:
    // With a screen of 90, a target of 90 at level 2 can be told from the 30 and 120 of the other
    // levels.
    QualityOfAScene() { Screen::Get().refreshRate = 90; }

    Ref<ArchiveLight> CreateWithShadows(pb::KVLightType type) {
        pb::CreateLight create;
        create.set_ltype(type);
        Send(create);
        const Ref<ArchiveLight> light = World::Com<LightCom>()->GetLightIds().back();
        // The edit starts from a copy of the light's whole node, so that only the shadows change.
        pb::EditLightNode edit;
        *edit.mutable_node() = light->curNode();
        edit.mutable_node()->set_shadows(pb::LightNode::Soft);
        Send(edit);
        return light;
    }
    void SetLevel(int level) {
        pb::SetQuality request;
        request.set_level(level);
        Send(request);
    }
    static std::vector<float> Intensities() {
        std::vector<float> found;
        for (const Ref<ArchiveLight>& light : World::Com<LightCom>()->GetLightIds()) {
            // Read from the live light and not from its node, because the level's effect on the
            // rendered light is what counts.
            found.push_back(light->thisLight->intensity);
        }
        return found;
    }
    static bool PostProcessing() { return World::Com<LayerCom>()->cameraMain()->postProcessing; }

    Ref<ArchiveLight> spot = CreateWithShadows(pb::Spot), point = CreateWithShadows(pb::Point);
};

TEST_F(QualityOfAScene, EachLevelSetsFrameRateEffectsLightsAndPointShadows) {
    SetLevel(2);
    EXPECT_EQ(Screen::Get().targetFrameRate, 90);
    EXPECT_TRUE(PostProcessing());
    EXPECT_THAT(Intensities(), testing::Each(1.0f));
    EXPECT_EQ(point->curNode().shadows(), pb::LightNode::Soft);

    SetLevel(0);
    EXPECT_EQ(Screen::Get().targetFrameRate, 30);
    EXPECT_FALSE(PostProcessing());
    // The size check keeps Each from passing on an empty list; it asks for the fixture's two
    // lights and at least one more.
    EXPECT_THAT(Intensities(), testing::AllOf(testing::SizeIs(testing::Ge(3u)), testing::Each(0.5f)));
    // Level 0 takes the shadows from the point light, in its node and in the live light, but the
    // spot light keeps them.
    EXPECT_EQ(point->curNode().shadows(), pb::LightNode::None);
    EXPECT_EQ(point->thisLight->shadows, LightShadows::None);
    EXPECT_EQ(spot->curNode().shadows(), pb::LightNode::Soft);
    EXPECT_NE(spot->thisLight->shadows, LightShadows::None);

    // Level 1 leaves the effects as they were.
    const Ref<ArchiveLight> later = CreateWithShadows(pb::Point);
    // The first point light lost its shadows at level 0, so a new one is used to check level 1.
    SetLevel(1);
    EXPECT_EQ(Screen::Get().targetFrameRate, 120);
    EXPECT_FALSE(PostProcessing());
    EXPECT_THAT(Intensities(), testing::Each(1.0f));
    EXPECT_EQ(later->curNode().shadows(), pb::LightNode::None);
    EXPECT_EQ(Ask<pb::SetQuality>(R"({"level": -1})").level(), 1);
}

}  // namespace
}  // namespace Kuvo3
