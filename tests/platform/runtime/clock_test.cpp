#include "platform/runtime/clock.h"

#include <chrono>
#include <optional>

#include "support/runtime_test.h"

namespace platform {
namespace {

using namespace std::chrono;

double SecondsFrom(system_clock::time_point from, system_clock::time_point to) {
    return duration<double>(to - from).count();
}

TEST(SteppedTime, TheTimeOfDayAndTheSeedsRepeatOnAStepClockAndAreTheSystemsOtherwise) {
    const CapturedLog log;
    std::optional<Runtime> runtime(std::in_place);
    Clock::SetStepped(true);
    for (int frame = 0; frame < 90; ++frame) runtime->RunFrame(1.0 / 60);
    // Midnight at the start of 2026, in UTC, and a second and a half of frames.
    EXPECT_NEAR(SecondsFrom(sys_days{year{2026} / 1 / 1}, Clock::WallTime()), 1.5, 1e-6);
    EXPECT_EQ(Clock::WallSeconds(), 1767225601);
    EXPECT_EQ(Clock::RandomSeed(), Clock::RandomSeed());

    // The next engine's time passes as the system's, unless it steps its clock too.
    runtime.reset();
    runtime.emplace();
    EXPECT_NEAR(SecondsFrom(system_clock::now(), Clock::WallTime()), 0, 5);
    EXPECT_NE(Clock::RandomSeed(), Clock::RandomSeed());
}

}  // namespace
}  // namespace platform
