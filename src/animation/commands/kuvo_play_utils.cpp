#include "animation/commands/kuvo_play_utils.h"

#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/hidden_editing_aids.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/timers/timer.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/runtime/clock.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

/// Shows the frame everywhere: the scene is posed there and the timeline's frame display follows.
void ShowFrame(int frame) {
    AnimCom::Seek(static_cast<float>(frame));
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, frame);
}

/// A tick due this close after a frame begins is that frame's, however the sums of frame times round.
constexpr double kSameFrame = 1e-4;

}  // namespace

void KuvoPlayUtils::Play() {
    KuvoLab::Timer::ClearTimer(playId());
    // Playing before the first tick: that tick comes at once, and a sound it reaches must take it for playback, not for
    // scrubbing, which would silence it shortly after.
    TimeLineCom::isPlaying() = true;
    AnimModel::Instance().isPlaying = true;
    // Every way of playing hands the rigs to their keys (and the timeline's sound starts), before the first tick.
    EventManager::Post(AnimEvent::PLAY_LISTEN, true);
    State& state = TheState();
    ++state.run;
    state.nextTick = Clock::Time();
    Tick();
}

void KuvoPlayUtils::Tick() {
    State& state = TheState();
    const uint64_t run = state.run;
    BeginToPlay();
    if (state.run != run) return;
    // The timer counts an interval from the frame that ran it, which at 60 frames a second would make every tick wait
    // three frames; so each tick asks for what is left until the next is due.
    const double interval = 1.0 / AnimCom::frameRate(), now = Clock::Time();
    state.nextTick += interval;
    // A tick already due again means the engine stalled or cannot keep up: the ticks it lost are not made up, which
    // would race through the frames, and the schedule goes on from here.
    if (state.nextTick <= now + kSameFrame) state.nextTick = now + interval;
    state.playId = KuvoLab::Timer::SetTimeout(static_cast<float>(state.nextTick - now - kSameFrame), [] { Tick(); });
}

void KuvoPlayUtils::Pause() {
    AnimModel& model = AnimModel::Instance();
    TimeLineCom::isPlaying() = false;
    model.isPlaying = false;
    // The rigs return to the user: colliders, handles and IK as they were before playing.
    EventManager::Post(AnimEvent::PLAY_LISTEN, false);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, model.TimeLine_Frame);
    ++TheState().run;
    KuvoLab::Timer::ClearTimer(playId());
}

void KuvoPlayUtils::PauseForFrameByFrame() {
    if (!AnimModel::Instance().isPlaying && !TimeLineCom::isPlaying()) return;
    Pause();
    // The timeline panel hides the bone overlay and the gizmo while it plays, and shows them when it pauses.
    ShowEditingAids(true);
}

void KuvoPlayUtils::BeginToPlay() {
    AnimModel& model = AnimModel::Instance();
    const int start = model.animPlayFrame, stop = model.animStopFrame;
    if (model.TimeLine_Frame < start || model.TimeLine_Frame > stop) ShowFrame(start);
    ShowFrame(model.TimeLine_Frame + 1);
    // The frame after the stop frame is replaced within the same tick, so the loop shows the stop frame last.
    if (model.TimeLine_Frame > stop) {
        ShowFrame(start);
        if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->ResetPlayTime();
    }
    EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
    // The posing panels show values that the frame just changed.
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
}

}  // namespace Kuvo3
