#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

namespace platform {

/// How many times this program has called operator new so far, on any thread.
int64_t AllocationsSoFar();

/// Counts the allocations of a benchmark's timed loop, for targets that say its work allocates nothing.
class CountedAllocations {
public:
    explicit CountedAllocations(benchmark::State& state) : state_(state), before_(AllocationsSoFar()) {}
    ~CountedAllocations() {
        const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(state_.iterations(), 1));
        state_.counters["allocations"] = static_cast<double>(AllocationsSoFar() - before_) / iterations;
    }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

private:
    benchmark::State& state_;
    int64_t before_;
};

}  // namespace platform
