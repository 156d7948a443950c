#include "platform/runtime/clock.h"

#include <atomic>
#include <random>

#include "platform/base/engine_local.h"
#include "platform/math/scalar.h"

namespace platform::Clock {
namespace {

// 2026-01-01T00:00:00Z: any fixed moment would do.
constexpr std::chrono::sys_seconds kSteppedEpoch{std::chrono::seconds(1767225600)};
constexpr uint32_t kSteppedSeed = 1;

// The seconds of a stepped clock, for whichever thread asks the time of day; negative while time passes as it does.
std::atomic<double> steppedSeconds = -1;

struct State {
    // The time of day goes back to the system's with the engine whose clock was stepped.
    ~State() { steppedSeconds = -1; }

    double delta = 0, time = 0;
    double unscaledDelta = 0, unscaledTime = 0;
    int64_t frame = 0, fixedSteps = 0;
    bool isStepped = false;
};

}  // namespace

float DeltaTime() { return static_cast<float>(EngineLocal<State>().delta); }
double Time() { return EngineLocal<State>().time; }
float UnscaledDeltaTime() { return static_cast<float>(EngineLocal<State>().unscaledDelta); }
double UnscaledTime() { return EngineLocal<State>().unscaledTime; }
int64_t Frame() { return EngineLocal<State>().frame; }
bool IsStepped() { return EngineLocal<State>().isStepped; }
void SetStepped(bool stepped) {
    State& state = EngineLocal<State>();
    state.isStepped = stepped;
    steppedSeconds = stepped ? state.unscaledTime : -1;
}

std::chrono::system_clock::time_point WallTime() {
    const double stepped = steppedSeconds;
    if (stepped < 0) return std::chrono::system_clock::now();
    return kSteppedEpoch +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(stepped));
}

std::time_t WallSeconds() { return std::chrono::system_clock::to_time_t(WallTime()); }

uint32_t RandomSeed() { return IsStepped() ? kSteppedSeed : std::random_device{}(); }

int detail::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) throw Error("A frame cannot last {} seconds", seconds);
    State& state = EngineLocal<State>();
    ++state.frame;
    state.unscaledDelta = seconds;
    state.unscaledTime += seconds;
    if (state.isStepped) steppedSeconds = state.unscaledTime;
    state.delta = std::min<double>(seconds, kMaxDeltaTime);
    state.time += state.delta;
    const auto steps = ToInt<int64_t>(state.time * Round(1 / kFixedStep) + 1e-4);
    return static_cast<int>(steps - std::exchange(state.fixedSteps, steps));
}

}  // namespace platform::Clock
