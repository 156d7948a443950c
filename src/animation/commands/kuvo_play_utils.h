#pragma once

#include <cstdint>

#include "platform/base/engine_local.h"

namespace Kuvo3 {

/// Plays the scene timeline in a loop over the play range of `AnimModel`, at the animation frame rate, and pauses it.
/// Main thread only.
class KuvoPlayUtils {
public:
    /// Starts playback with a tick at once; playing again restarts it, so there is never more than one play timer.
    /// Posts "PLAY_LISTEN" with true first, which hands every rig to its keys.
    static void Play();
    /// Stops playback where it is, hands the rigs back ("PLAY_LISTEN" with false) and has the timeline panel show that
    /// frame.
    static void Pause();
    /// One tick: the next frame of the play range, or its start after its stop frame or from outside it. Wrapping
    /// after the stop frame also resets the play clock of the test harness, when there is one.
    static void BeginToPlay();

    /// The play timer; 0 before the first play. Each engine has its own.
    static uint64_t& playId() { return platform::EngineLocal<State>().playId; }

private:
    struct State {
        uint64_t playId = 0;
    };
};

}  // namespace Kuvo3
