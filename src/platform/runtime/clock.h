#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

/// The engine's only source of time. It moves once per frame, by whatever the caller of `Runtime::RunFrame` says, so
/// a test or a script decides how fast time passes.
namespace platform::Clock {

inline constexpr float kFixedStep = 0.02f;

/// A stalled frame counts as no longer than this in `DeltaTime`, so that nothing leaps when the engine resumes.
inline constexpr float kMaxDeltaTime = 1.0f / 3;

/// Seconds since the previous frame, and their sum: the time for everything that moves.
float DeltaTime();
double Time();

/// The same without the cap on stalled frames.
float UnscaledDeltaTime();
double UnscaledTime();

/// The number of the running frame, counted from 1; 0 before the first.
int64_t Frame();

/// Whether the caller steps time by set amounts, as a script does, rather than as it passes. Then a frame that hands
/// work to another thread takes its answer before it goes on, so that a run repeats exactly on any machine.
bool IsStepped();
void SetStepped(bool stepped);

/// The date and time of day, for names and stamps: the system's, but on a stepped clock the first of January 2026 at
/// midnight UTC plus the seconds stepped so far, so that what a run names after the time repeats. Any thread.
std::chrono::system_clock::time_point WallTime();
std::time_t WallSeconds();

/// A seed for a random engine: the same in every run on a stepped clock, so that the numbers drawn repeat; a fresh one
/// otherwise. Main thread.
uint32_t RandomSeed();

namespace detail {
/// Begins a frame, and returns how many fixed steps fall into it.
int Advance(double seconds);
}  // namespace detail

}  // namespace platform::Clock
