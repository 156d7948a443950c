/*
 * Keeps keys sorted by time and interpolates between neighbours. Constructors, `ReplaceKey` and
 * loading all go through `AddKey`, which upholds finite times, their order and one key per
 * instant. `Evaluate` depends on these for its binary search and for dividing by the time between
 * two keys.
 */
#include "platform/animation/curve.h"

#include <algorithm>

#include "platform/scene/fields.h"

namespace platform {
namespace {

void RequireFiniteTime(const CurveKey& key) {
    if (!IsFinite(key.time)) throw Error("A curve cannot have a key at time {}", key.time);
}

float Hermite(const CurveKey& from, const CurveKey& to, float time) {
    // The sum tests both tangents at once: an infinite one makes it infinite, and two of opposite
    // sign make it NaN.
    if (!IsFinite(from.outTangent + to.inTangent)) return from.value;
    const float span = to.time - from.time;
    const float t = (time - from.time) / span;
    const float rise = to.value - from.value, leave = from.outTangent * span, arrive = to.inTangent * span;
    // Tangents were scaled by `span` because `t` runs from 0 to 1. From value 0 at time 0 to value
    // 10 at time 2 with flat tangents, time 0.5 gives `t` 0.25 and the value 1.5625.
    return from.value + t * (leave + t * (3 * rise - 2 * leave - arrive + t * (leave + arrive - 2 * rise)));
}

}  // namespace

Curve::Curve(std::span<const CurveKey> keys) {
    keys_.reserve(keys.size());
    for (const CurveKey& key : keys) AddKey(key);
}

Curve Curve::Linear(std::span<const CurveKey> keys) {
    Curve curve(keys);
    for (size_t i = 1; i < curve.keys_.size(); ++i) {
        CurveKey &from = curve.keys_[i - 1], &to = curve.keys_[i];
        // No two keys share a time, so the divisor is not zero.
        from.outTangent = to.inTangent = (to.value - from.value) / (to.time - from.time);
    }
    return curve;
}

int Curve::AddKey(const CurveKey& key) {
    RequireFiniteTime(key);
    const auto place = std::ranges::lower_bound(keys_, key.time, {}, &CurveKey::time);
    const int index = static_cast<int>(place - keys_.begin());
    if (place != keys_.end() && place->time == key.time) {
        *place = key;
    } else {
        keys_.insert(place, key);
    }
    return index;
}

int Curve::ReplaceKey(int index, const CurveKey& key) {
    // This check and the one in `RemoveKey` come before any change, so a bad time or index leaves
    // the curve as it was.
    RequireFiniteTime(key);
    const CurveKey kept = key;  // It may be one of our own.
    RemoveKey(index);
    return AddKey(kept);
}

void Curve::RemoveKey(int index) {
    // Called only to throw for a bad index; the result is not used.
    At(keys_, index);
    keys_.erase(keys_.begin() + index);
}

float Curve::Evaluate(float time, size_t& segment) const {
    const auto holdsTime = [&](size_t i) {
        // Both bounds are needed: for the largest `size_t`, `i + 1` wraps to 0 and would pass
        // alone.
        return i < keys_.size() && i + 1 < keys_.size() && keys_[i].time <= time && time < keys_[i + 1].time;
    };
    // Time that moves forward usually stays in its segment or enters the next, so these two are
    // tried before searching.
    if (!holdsTime(segment) && !holdsTime(++segment)) {
        if (keys_.empty()) return 0;
        // Written as a negation so that a NaN time also ends here, with the first value.
        if (!(time > keys_.front().time)) return keys_.front().value;
        if (time >= keys_.back().time) return keys_.back().value;
        // The time now lies strictly between the first and last key, so a key exists on either
        // side. With keys at 0, 1 and 3, time 2 gives segment 1.
        segment = std::ranges::upper_bound(keys_, time, {}, &CurveKey::time) - keys_.begin() - 1;
    }
    return Hermite(keys_[segment], keys_[segment + 1], time);
}

void Curve::Describe(Fields& fields) {
    std::vector<Vec4> stored;
    for (const CurveKey& key : keys_) stored.push_back({key.time, key.value, key.inTangent, key.outTangent});
    fields("keys", stored);
    if (!fields.IsLoading()) return;
    keys_.clear();
    // Adding the keys one by one sorts and checks stored data like any other input.
    for (const Vec4& key : stored) AddKey({key.x, key.y, key.z, key.w});
}

}  // namespace platform
