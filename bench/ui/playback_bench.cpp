// The editor while the timeline plays a scene of keyed figures, with the panels that follow playback open.

#include <benchmark/benchmark.h>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/phone_editor.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

constexpr int kFigures = 10;
constexpr int kKeysPerCurve = 24, kKeySpacing = 10;

/// Ten starter figures, each keyed over its whole body every tenth frame with values that differ from key to key, the
/// first one selected, and playing: from the timeline, with the channel box and the outliner open, or with no panel
/// open, as the left bar's play toggle plays.
class PlayingScene : public PhoneEditor {
public:
    explicit PlayingScene(bool panels) : panels_(panels) {
        pb::AddActor figure;
        figure.set_id("ch_vriod_002");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
        for (int i = 0; i < kFigures; ++i) Send(pb::Command::AddActor, figure);
        for (int frame = 0; frame < 3000 && Figures().size() < kFigures; ++frame) RunFrames(1);
        if (Figures().size() < kFigures) return;
        for (const Ref<ArchiveActor>& actor : Figures()) Key(*actor);
        KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
        model.animEndFrame = model.animStopFrame = kKeysPerCurve * kKeySpacing;
        model.animPlayFrame = 0;

        pb::SelectObject select;
        select.set_object(Figures().front()->index);
        Send(pb::Command::SelectObject, select);
        RunFrames(10);
        LeaveStartScreen();
        if (!panels) {
            KuvoPlayUtils::Play();
            RunFrames(30);
            return;
        }
        // The outliner and the channel box as the left bar's toggles show them, then the timeline, and its play button.
        for (const char* toggle : {"daGaneTog", "chanelTog"}) Tap(toggle);
        KuvoLab::EventManager::Post(KuvoLab::UIEvent::SHOW_TIME_LINE_PANEL, true);
        RunFrames(5);
        PressPlay();
        RunFrames(30);
    }

    static std::vector<Ref<ArchiveActor>> Figures() { return Ring::Get().Collect<ArchiveActor>(); }

    /// Why the scene is not what the benchmark times, or empty when it is.
    std::string Missing() const {
        if (Figures().size() < kFigures) return "the figures did not all come";
        if (!KuvoLab::AnimModel::Instance().isPlaying) return "the timeline is not playing";
        if (!panels_) return {};
        const Ref<KuvoLab::KuvoLabManager> manager = Manager();
        if (!manager->timeline || !manager->timeline->IsShowing()) return "the timeline never opened";
        if (!manager->overView || !manager->overView->IsShowing()) return "the outliner never opened";
        if (!manager->channelBox || !manager->channelBox->IsShowing()) return "the channel box never opened";
        return {};
    }

private:
    bool panels_;

    void Tap(const char* label) {
        KuvoLab::UiProbe::FeedTap(KuvoLab::UiProbe::Locate(label));
        RunFrames(3);
    }

    /// The timeline's play button, which shows an icon and no label.
    void PressPlay() {
        const Ref<KuvoLab::TimeLine> timeline = Manager()->timeline;
        if (!timeline || !timeline->group1) return;
        for (const Ref<KuvoLab::CommonButton>& button : *timeline->group1->buttonList) {
            if (button->refreshID != "暂停/播放") continue;
            KuvoLab::UiProbe::FeedTap(button->GetObject().GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            return;
        }
    }

    /// Keys every curve of the figure at frame 0, then lays the further keys straight into the curves, each a little
    /// off the one before, so that every frame of playback poses the figure anew.
    static void Key(ArchiveActor& actor) {
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(actor.GetTransform());
        KuvoLab::AnimModel::Instance().TimeLine_Frame = 0;
        animation->OnKeyAll(0, animation->GetTransform(), 0);
        for (auto node = animation->animationLayers.at(0).node_dict.begin();
             node != animation->animationLayers.at(0).node_dict.end(); ++node) {
            for (AnimationCurveData* curve : node.value().GetAllCurveData()) {
                const pb::KuvoKeyframe first = curve->keyMap.begin()->second;
                for (int key = 1; key < kKeysPerCurve; ++key) {
                    pb::KuvoKeyframe keyframe = first;
                    keyframe.set_time(static_cast<float>(key * kKeySpacing) / static_cast<float>(AnimCom::frameRate()));
                    keyframe.set_value(first.value() + 0.05f * static_cast<float>(key % 3));
                    curve->keyMap[key * kKeySpacing] = keyframe;
                }
                curve->ResetCurve();
            }
        }
    }
};

/// A frame of playback: each frame lasts one tick of the player, so that every one of them poses the ten figures at
/// the next frame, and the open panels follow. Drawing is off.
void Play(benchmark::State& state, bool panels) {
    PlayingScene scene(panels);
    if (const std::string missing = scene.Missing(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    // A little longer than the player's interval, which a frame of exactly its length can fall short of.
    const double tick = 1.05 / AnimCom::frameRate();
    // Playback loops over its range: the first time round, every bone takes the parts that it keeps for playing, and
    // the panels make what they show. From the second, the frames are what a user who watches the loop sees.
    scene.RunFrames(kKeysPerCurve * kKeySpacing + 1, tick);
    const int& shown = KuvoLab::AnimModel::Instance().TimeLine_Frame;
    int moves = 0;
    for (auto _ : state) {
        const int before = shown;
        scene.RunFrames(1, tick);
        moves += shown != before;
    }
    // Each frame should have moved playback on: a frame that did not would time an idle one.
    state.counters["moved a frame"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
    if (moves == 0) state.SkipWithError("playback never moved");
}

// Each scene is made once: the player's flag outlives an engine, and in a second one the play button would pause. The
// one without panels comes second, since the left bar's toggle starts playback whatever the flag says.
void TenFiguresPlayingWithPanelsOpen(benchmark::State& state) {
    Play(state, true);
    state.SetLabel("target 4 ms");
}
BENCHMARK(TenFiguresPlayingWithPanelsOpen)->Unit(benchmark::kMillisecond)->Iterations(480);

/// The same with no panel open: what the editor's panels add to a frame of playback is the difference.
void TenFiguresPlayingWithNoPanel(benchmark::State& state) { Play(state, false); }
BENCHMARK(TenFiguresPlayingWithNoPanel)->Unit(benchmark::kMillisecond)->Iterations(480);

}  // namespace
}  // namespace Kuvo3
