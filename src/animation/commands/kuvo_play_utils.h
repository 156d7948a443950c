#pragma once

#include <cstdint>

#include "platform/base/engine_local.h"

namespace Kuvo3 {

/// Plays the scene timeline in a loop over the play range of `AnimModel`, at the animation frame rate, and pauses it.
/// Ticks keep to a schedule of their own, one every 1 / frame rate seconds from the start, so that a timeline plays at
/// its rate whatever the engine's: at 60 engine frames a second they fall 3, 2, 3, 2 frames apart. A tick still comes
/// at most once an engine frame, so every frame is shown; an engine too slow for the rate plays slower, and one that
/// stalls goes on from where it is rather than racing to make up the lost ticks. Main thread only.
class KuvoPlayUtils {
public:
    /// Starts playback with a tick at once; playing again restarts it, so there is never more than one play timer.
    /// Posts "PLAY_LISTEN" with true first, which hands every rig to its keys.
    static void Play();
    /// Stops playback where it is, hands the rigs back ("PLAY_LISTEN" with false) and has the timeline panel show that
    /// frame.
    static void Pause();
    /// Pauses playback when it runs, with the bone overlay and the gizmo shown, as a pause of the timeline panel leaves
    /// them. A bake or a recording poses the scene frame by frame itself, and calls it first: a tick between two of
    /// its frames would pose its own frame there.
    static void PauseForFrameByFrame();
    /// One tick: the next frame of the play range, or its start after its stop frame or from outside it. Wrapping
    /// after the stop frame also resets the play clock of the test harness, when there is one.
    static void BeginToPlay();

    /// The timer of the next tick; 0 before the first play. Each engine has its own.
    static uint64_t& playId() { return TheState().playId; }

private:
    struct State {
        uint64_t playId = 0;
        uint64_t run = 0;     ///< Counts plays and pauses, so that a tick knows whether it was either's last.
        double nextTick = 0;  ///< When the next tick is due, in seconds of engine time.
    };
    static State& TheState() { return platform::EngineLocal<State>(); }

    /// A tick of the schedule, which then arms the timer for the next, unless the tick paused or played anew.
    static void Tick();
};

}  // namespace Kuvo3
