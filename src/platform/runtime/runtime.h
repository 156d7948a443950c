#pragma once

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

    /// Advances the clock by `seconds` and runs one frame. Throws when called from inside a frame.
    void RunFrame(double seconds = 1.0 / 60);

private:
    bool insideFrame_ = false;
};

}  // namespace platform
