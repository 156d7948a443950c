#include "animation/commands/kuvo_play_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "support/scene_test.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class Playback : public SceneTest {};

TEST_F(Playback, LoopsOverThePlayRange) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 10;
    model.animStopFrame = 12;
    model.TimeLine_Frame = 0;
    std::vector<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        KuvoPlayUtils::BeginToPlay();
        shown.push_back(model.TimeLine_Frame);
    }
    EXPECT_THAT(shown, ElementsAre(11, 12, 10, 11));
}

/// Remembers the frame at which playback asked it to reset its clock.
class ClockHarness final : public TestHarness {
public:
    std::vector<int> resets;

    void SetOpenPaintingMsgByRestart(int, int) override {}
    void SaveKuvoScene() override {}
    void LoadKuvoScene() override {}
    void LoadNewScene() override {}
    void ResetHairBone() override {}
    void ResetPlayTime() override { resets.push_back(AnimModel::Instance().TimeLine_Frame); }
    void AfterWaitForOrientation() override {}
    void SetShowDebugPannel(bool) override {}
    bool ShowDebugPannel() const override { return false; }
    std::vector<std::string> Get2DTestFileList(pb::OpenPainting::PaintingType) override { return {}; }
    void Set2DTestFile(pb::OpenPainting::PaintingType, const std::string&) override {}
};

TEST_F(Playback, EachWrapToTheStartResetsTheHarnessClock) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 10;
    model.animStopFrame = 12;
    model.TimeLine_Frame = 0;
    const Ref<ClockHarness> harness = SceneObject::Create("harness")->AddComponent<ClockHarness>();
    std::vector<int> shown;
    for (int tick = 0; tick < 7; ++tick) {
        KuvoPlayUtils::BeginToPlay();
        shown.push_back(model.TimeLine_Frame);
    }
    EXPECT_THAT(shown, ElementsAre(11, 12, 10, 11, 12, 10, 11));
    EXPECT_THAT(harness->resets, ElementsAre(10, 10)) << "not when entering the range from outside it";
}

TEST_F(Playback, PlayTicksUntilPaused) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 1000;
    model.TimeLine_Frame = 0;
    KuvoPlayUtils::Play();
    EXPECT_TRUE(model.isPlaying);
    EXPECT_EQ(model.TimeLine_Frame, 1);  // The first tick comes at once.
    RunSeconds(1);
    const int played = model.TimeLine_Frame;
    EXPECT_GT(played, 10);
    KuvoPlayUtils::Pause();
    RunSeconds(0.5);
    EXPECT_FALSE(model.isPlaying);
    EXPECT_EQ(model.TimeLine_Frame, played);
}

TEST_F(Playback, PlayAndPauseHandTheRigsToTheirKeysAndBack) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 100;
    model.TimeLine_Frame = 0;
    // Whoever plays (the timeline, the left bar, a preset), the rigs hear it before the first frame is posed.
    std::vector<std::pair<bool, int>> heard;
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN,
                                   [&](const bool& playing) { heard.emplace_back(playing, model.TimeLine_Frame); });
    KuvoPlayUtils::Play();
    RunSeconds(0.2);
    const int paused = model.TimeLine_Frame;
    KuvoPlayUtils::Pause();
    EXPECT_THAT(heard, ElementsAre(std::pair(true, 0), std::pair(false, paused)));
}

}  // namespace
}  // namespace Kuvo3
