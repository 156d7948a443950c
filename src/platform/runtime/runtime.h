#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

/// The lifetime of one engine, and its frame loop. A process has at most one at a time, and the thread that made it
/// is the main thread. Its destructor destroys every object and resets every `EngineLocal`.
class Runtime {
public:
    /// Throws when another runtime exists.
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Advances the clock by `seconds` and runs one frame. Throws when called from inside a frame. On a stepped clock
    /// the frame first waits for the work that earlier frames gave to other threads (worker jobs, HTTP requests, the
    /// library's loopback answers), up to a cap that is logged, so that it takes all of their answers and a run
    /// repeats exactly however fast those threads are. The log says at the end how many frames waited, and how long.
    void RunFrame(double seconds = 1.0 / 60);

private:
    void AwaitOtherThreads();

    bool insideFrame_ = false;
    bool isOverWaiting_ = false;  // A wait ran out, and the work it waited for has not ended yet.
    int64_t steppedFrames_ = 0, waitingFrames_ = 0;
    std::chrono::steady_clock::duration waited_{};
};

}  // namespace platform
