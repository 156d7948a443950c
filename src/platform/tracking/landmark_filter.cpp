#include "platform/tracking/landmark_filter.h"

#include <numbers>

namespace platform::tracking {

namespace {

/// The share of a step towards a new value that a first-order low pass of that cut-off takes over `seconds`.
float Smoothing(float cutoff, double seconds) {
    const double timeConstant = 1 / (2 * std::numbers::pi * cutoff);
    return static_cast<float>(1 / (1 + timeConstant / seconds));
}

}  // namespace

float SpeedAdaptiveFilter::Apply(float value, double seconds) {
    const double elapsed = seconds - seconds_;
    if (!started_ || elapsed <= 0) {
        // A repeated time stamp keeps the value, so that a stream of the same picture does not stall the filter.
        if (!started_) speed_ = 0, value_ = value;
        started_ = true;
        seconds_ = seconds;
        return value_;
    }
    const float speed = static_cast<float>((value - value_) / elapsed);
    speed_ += Smoothing(settings_.speedCutoff, elapsed) * (speed - speed_);
    const float cutoff = settings_.minCutoff + settings_.speedGain * std::abs(speed_);
    value_ += Smoothing(cutoff, elapsed) * (value - value_);
    seconds_ = seconds;
    return value_;
}

std::vector<Landmark> LandmarkFilter::Apply(std::vector<Landmark> points, double seconds) {
    if (filters_.size() != points.size() * 3) filters_.assign(points.size() * 3, SpeedAdaptiveFilter(settings_));
    for (size_t i = 0; i < points.size(); ++i) {
        Landmark& point = points[i];
        point.x = filters_[3 * i].Apply(point.x, seconds);
        point.y = filters_[3 * i + 1].Apply(point.y, seconds);
        point.z = filters_[3 * i + 2].Apply(point.z, seconds);
    }
    return points;
}

}  // namespace platform::tracking
