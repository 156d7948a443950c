#pragma once

#include <vector>

#include "platform/device/landmark_tracker.h"

namespace platform::tracking {

/// Smooths one value over time. Its cut-off frequency rises with the value's speed, so a value at rest hardly
/// jitters and a moving one hardly lags.
class SpeedAdaptiveFilter {
public:
    struct Settings {
        float minCutoff = 1;    ///< Hertz, at rest.
        float speedGain = 0;    ///< Hertz more for each unit a second.
        float speedCutoff = 1;  ///< Hertz, for the speed itself.
    };

    explicit SpeedAdaptiveFilter(Settings settings) : settings_(settings) {}

    /// The smoothed value at `seconds`, which must not go back. The first value passes unchanged.
    float Apply(float value, double seconds);
    void Reset() { started_ = false; }

private:
    Settings settings_;
    bool started_ = false;
    float value_ = 0, speed_ = 0;
    double seconds_ = 0;
};

/// Smooths the coordinates of a list of landmarks of fixed length. Visibility passes unchanged.
class LandmarkFilter {
public:
    explicit LandmarkFilter(SpeedAdaptiveFilter::Settings settings) : settings_(settings) {}

    /// The list smoothed; a list of another length than the last starts afresh.
    std::vector<Landmark> Apply(std::vector<Landmark> points, double seconds);
    void Reset() { filters_.clear(); }

private:
    SpeedAdaptiveFilter::Settings settings_;
    std::vector<SpeedAdaptiveFilter> filters_;  ///< Three a point.
};

}  // namespace platform::tracking
