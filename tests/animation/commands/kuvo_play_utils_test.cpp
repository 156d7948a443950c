#include "animation/commands/kuvo_play_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "support/scene_test.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class Playback : public SceneTest {
protected:
    /// Plays from frame 0 over a long range for `seconds` of engine frames at `engineRate`, and returns how many engine
    /// frames passed between one timeline frame and the next.
    std::vector<int> FramesBetweenTicks(double engineRate, double seconds) {
        AnimModel& model = AnimModel::Instance();
        model.animPlayFrame = 0;
        model.animStopFrame = 100000;
        model.TimeLine_Frame = 0;
        KuvoPlayUtils::Play();
        std::vector<int> gaps;
        int waited = 0;
        for (int frame = 0; frame < RoundToInt(seconds * engineRate); ++frame) {
            const int before = model.TimeLine_Frame;
            RunFrames(1, 1 / engineRate);
            ++waited;
            EXPECT_LE(model.TimeLine_Frame - before, 1) << "a frame skipped at " << engineRate << " frames a second";
            if (model.TimeLine_Frame != before) gaps.push_back(std::exchange(waited, 0));
        }
        KuvoPlayUtils::Pause();
        return gaps;
    }
};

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

TEST_F(Playback, KeepsTwentyFourFramesASecondWhateverTheEngineRate) {
    // Ten seconds: the tick at once and 240 more, the last due on the last engine frame. An engine slower than the
    // timeline shows a new frame on each of its own.
    struct Case {
        double engineRate;
        size_t ticksAfterTheFirst;
    };
    for (const auto [engineRate, ticks] :
         {Case{60, 240}, Case{30, 240}, Case{24, 240}, Case{50, 240}, Case{144, 240}, Case{20, 200}}) {
        EXPECT_EQ(FramesBetweenTicks(engineRate, 10).size(), ticks) << "at " << engineRate << " frames a second";
    }
    const std::vector<int> at60 = FramesBetweenTicks(60, 0.5);
    EXPECT_THAT(at60, ElementsAre(3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2));
}

TEST_F(Playback, AStalledEngineGoesOnAtTheRateWithoutRacingToCatchUp) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 1000;
    model.TimeLine_Frame = 0;
    KuvoPlayUtils::Play();
    RunSeconds(1);
    EXPECT_EQ(model.TimeLine_Frame, 25);
    RunFrames(1, 2);  // A frame of two seconds, as when a large file loads.
    EXPECT_EQ(model.TimeLine_Frame, 26);
    for (int frame = 0; frame < 60; ++frame) {
        const int before = model.TimeLine_Frame;
        RunFrames(1);
        EXPECT_LE(model.TimeLine_Frame - before, 1);
    }
    EXPECT_NEAR(model.TimeLine_Frame, 26 + 24, 1) << "the second after the stall";
    KuvoPlayUtils::Pause();
}

TEST_F(Playback, APauseFromATickStopsThere) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 1000;
    model.TimeLine_Frame = 0;
    // A view that stops playback when it reaches a frame does so from within the tick that shows it.
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, [](const int& frame) {
        if (frame == 5 && AnimModel::Instance().isPlaying) KuvoPlayUtils::Pause();
    });
    KuvoPlayUtils::Play();
    RunSeconds(1);
    EXPECT_FALSE(model.isPlaying);
    EXPECT_EQ(model.TimeLine_Frame, 5);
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
