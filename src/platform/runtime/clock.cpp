#include "platform/runtime/clock.h"

#include "platform/base/engine_local.h"
#include "platform/math/scalar.h"

namespace platform::Clock {
namespace {

struct State {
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
void SetStepped(bool stepped) { EngineLocal<State>().isStepped = stepped; }

int detail::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) throw Error("A frame cannot last {} seconds", seconds);
    State& state = EngineLocal<State>();
    ++state.frame;
    state.unscaledDelta = seconds;
    state.unscaledTime += seconds;
    state.delta = std::min<double>(seconds, kMaxDeltaTime);
    state.time += state.delta;
    const auto steps = ToInt<int64_t>(state.time * Round(1 / kFixedStep) + 1e-4);
    return static_cast<int>(steps - std::exchange(state.fixedSteps, steps));
}

}  // namespace platform::Clock
