/*
 * Keeps the keys of one animated channel by frame, and a playable curve in step with them. An edit
 * writes `keyMap` first, then brings `max` and `min` up to date, then works out tangents, and last
 * hands the result to `curve_`. That order matters, because the tangent code tells the ends of the
 * curve by `min` and `max`. Copying only records a range; the keys are read when the paste runs.
 * Functions that take an index count the keys in `curve_` and find their way back to `keyMap`
 * through the key's time.
 */
#include "animation/curves/animation_curve_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/tools/utils.h"

namespace Kuvo3 {
namespace {

using Key = pb::KuvoKeyframe;

// The order of the two keys does not matter, as both signs flip together. Their times must differ,
// or the division has no finite result.
float Slope(const Key& a, const Key& b) { return (a.value() - b.value()) / (a.time() - b.time()); }

bool IsStrictlyBetween(float value, float a, float b) { return (a < value && value < b) || (b < value && value < a); }

/// The tangent that the automatic modes blend from the slopes on both sides, or 0 at a peak or an end.
float BlendedTangent(const Key& k, const Key* p, const Key* n, bool isEnd, bool isPlateau) {
    // Past this line the values of `n` and `p` differ, which keeps the division for `w` from being
    // by zero.
    if (isEnd || !p || !n || !IsStrictlyBetween(k.value(), p->value(), n->value())) return 0;
    // Each side's slope is held to twice the slope across both neighbours. With keys (0, 0), (1,
    // 1) and (2, 4) the bound is 4, the slopes are 1 and 3, `w` is 0.25, and the tangent is 3 *
    // 0.25 + 1 * 0.75 = 1.5.
    const float c = 2 * std::abs(Slope(*n, *p));
    const float sIn = std::clamp(Slope(k, *p), -c, c);
    const float sOut = std::clamp(Slope(k, *n), -c, c);
    const float w = (k.value() - p->value()) / (n->value() - p->value());
    // In plateau mode a key whose value is within a tenth of the way from either neighbour lies
    // flat as well.
    if (isPlateau && (w < 0.1f || w > 0.9f)) return 0;
    return sOut * w + sIn * (1 - w);
}

void SetTangents(Key& key, float in, float out) {
    key.set_intangent(in);
    key.set_outtangant(out);
}

/// A frame moved by an offset, or none when it would leave the integers.
std::optional<int> Shifted(int64_t frame) {
    if (frame < std::numeric_limits<int>::min() || frame > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(frame);
}

// The tolerance grows with the numbers compared: at 100 it is 0.0001, far less than the 1/24
// between two frames. Near zero the fixed floor takes over.
bool IsAbout(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) < std::max(0.000001f * scale, 8 * std::numeric_limits<float>::epsilon());
}

}  // namespace

AnimationCurveData AnimationCurveData::Clone() const {
    AnimationCurveData clone;
    clone.type = type;
    clone.relatePath = relatePath;
    clone.keyName = keyName;
    clone.chanel = chanel;
    clone.frameRate = frameRate;
    clone.cpStart = cpStart;
    clone.cpEnd = cpEnd;
    clone.hasCopy = hasCopy;
    clone.max = max;
    clone.min = min;
    clone.keyMap = keyMap;
    clone.ResetCurve();
    return clone;
}

// The map hands its keys over in frame order. Whoever changes `keyMap` directly must call this
// before the curve shows the change.
void AnimationCurveData::ResetCurve() {
    std::vector<CurveKey> keys;
    keys.reserve(keyMap.size());
    for (const auto& [frame, key] : keyMap)
        keys.push_back({key.time(), key.value(), key.intangent(), key.outtangant()});
    curve_ = Curve(keys);
    // With no keys the two sentinels are crossed over, so that the first key to arrive replaces
    // both.
    max = keyMap.empty() ? kNoMax : keyMap.rbegin()->first;
    min = keyMap.empty() ? kNoMin : keyMap.begin()->first;
}

// The remembered segment is only a hint: after keys have gone it may be too high, so it is capped
// before use, and the search can go either way from it.
float AnimationCurveData::Evaluate(float time) const {
    const std::vector<CurveKey>& keys = curve_.Keys();
    const size_t count = keys.size();
    if (count > 2 && std::isfinite(time)) {
        // Gallop from the last segment to a span that holds the time, then search only that span.
        size_t lo = std::min(segment_, count - 2), hi = lo + 1;
        // With keys at 0 to 9 s, segment 2 and time 7.5, `lo` and `hi` go from 2 and 3 to 3 and 4,
        // 4 and 6, then 6 and 10. The search among keys 6 to 9 finds key 8 as the first later one,
        // which gives segment 7.
        if (keys[lo].time <= time) {
            for (size_t step = 1; hi < count && keys[hi].time <= time; step *= 2) {
                lo = hi;
                hi = std::min(count, lo + step);
            }
        } else {
            for (size_t step = 1; lo > 0 && keys[lo].time > time; step *= 2) {
                hi = lo;
                lo = lo > step ? lo - step : 0;
            }
        }
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(lo);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(std::min(count, hi + 1));
        const auto after =
            std::upper_bound(first, last, time, [](float t, const CurveKey& key) { return t < key.time; });
        // A time before the first key falls in segment 0. From the last key on, this is the last
        // key's own index, which the next call lowers to `count - 2`.
        segment_ = after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
    }
    return curve_.Evaluate(time, segment_);
}

void AnimationCurveData::Key(int frame, float value, AnimTangentMode mode) {
    const auto [at, isNew] = keyMap.try_emplace(frame);
    pb::KuvoKeyframe& key = at->second;
    // A key stored by `AddKeyframe` keeps its own time, which may lie off the frame's exact time.
    // Moving it would leave the old point in the curve, so that case rebuilds.
    const bool movesInTime = !isNew && key.time() != TimeOf(frame);
    key.set_time(TimeOf(frame));
    key.set_value(value);
    key.set_tangentmode(static_cast<pb::KuvoKeyframe::TangentMode>(mode));
    // Must come before the tangents, which depend on whether the frame is the first or the last.
    UpdateMaxMin(frame);
    UpdateTangentNBHood(frame);
    // Only the key and its neighbours change: they are put into the curve in place, which keeps keying a long curve
    // quick. Anything less certain rebuilds it.
    if (movesInTime) {
        ResetCurve();
        return;
    }
    const auto put = [this](std::map<int, pb::KuvoKeyframe>::const_iterator entry) {
        const pb::KuvoKeyframe& k = entry->second;
        curve_.AddKey({k.time(), k.value(), k.intangent(), k.outtangant()});
    };
    put(at);
    if (at != keyMap.begin()) put(std::prev(at));
    if (std::next(at) != keyMap.end()) put(std::next(at));
    if (curve_.Keys().size() != keyMap.size()) ResetCurve();
}

void AnimationCurveData::UpdateMaxMin(int frame) {
    max = std::max(max, frame);
    min = std::min(min, frame);
}

// The order of the three is free: a tangent is worked out from times and values, never from
// another key's tangent.
void AnimationCurveData::UpdateTangentNBHood(int frame) {
    UpdateTangent2(frame);
    if (const auto [next, key] = GetNextKKF(frame); key) UpdateTangent2(next);
    if (const auto [last, key] = GetLastKKF(frame); key) UpdateTangent2(last);
}

// Writes to `keyMap` only, so the caller has to pass the result on to the curve. `min` and `max`
// must already cover the frame.
void AnimationCurveData::UpdateTangent2(int frame) {
    const auto at = keyMap.find(frame);
    if (at == keyMap.end()) throw Error("The curve {} has no key at frame {}", keyName, frame);
    pb::KuvoKeyframe& k = at->second;
    const pb::KuvoKeyframe* p = at == keyMap.begin() ? nullptr : &std::prev(at)->second;
    const pb::KuvoKeyframe* n = std::next(at) == keyMap.end() ? nullptr : &std::next(at)->second;
    const bool isFirst = frame == min, isLast = frame == max;
    switch (static_cast<AnimTangentMode>(k.tangentmode())) {
        case AnimTangentMode::AUTO:
        case AnimTangentMode::PLATEAU: {
            const float tangent =
                BlendedTangent(k, p, n, isFirst || isLast, k.tangentmode() == pb::KuvoKeyframe::PLATEAU);
            SetTangents(k, tangent, tangent);
            break;
        }
        // For keys (0, 0), (1, 1) and (2, 4) the slopes are 1 at the first, 2 in the middle, taken
        // from neighbour to neighbour, and 3 at the last.
        case AnimTangentMode::SPLINE: {
            // A lone key has no slope to follow, and lies flat.
            const float slope = n && isFirst ? Slope(k, *n) : p && isLast ? Slope(k, *p) : n && p ? Slope(*n, *p) : 0;
            SetTangents(k, slope, slope);
            break;
        }
        case AnimTangentMode::CLAMPED:
            if (n && isFirst) {
                SetTangents(k, Slope(k, *n), Slope(k, *n));
            } else if (p && isLast) {
                SetTangents(k, Slope(k, *p), Slope(k, *p));
            } else if ((p && k.value() == p->value()) || (n && k.value() == n->value())) {
                SetTangents(k, 0, 0);
            } else if (!std::isfinite(k.intangent()) || !std::isfinite(k.outtangant())) {
                // A key between two others keeps its tangents, unless they hold it in a step: then it takes the
                // slope of its neighbours, kept from overshooting them.
                const float tangent = BlendedTangent(k, p, n, false, false);
                SetTangents(k, tangent, tangent);
            }
            break;
        case AnimTangentMode::LINEAR:
            if (p && frame > min) k.set_intangent(Slope(k, *p));
            if (n && frame < max) k.set_outtangant(Slope(k, *n));
            break;
        case AnimTangentMode::FLAT: SetTangents(k, 0, 0); break;
        case AnimTangentMode::STEP: k.set_outtangant(std::numeric_limits<float>::infinity()); break;
        default: break;
    }
}

void AnimationCurveData::SetCurveTangent(int mode, int frame) {
    pb::KuvoKeyframe* key = GetCurKKF(frame);
    if (!key) throw Error("The curve {} has no key at frame {}", keyName, frame);
    key->set_tangentmode(static_cast<pb::KuvoKeyframe::TangentMode>(mode));
    // The neighbours need no update, because their tangents depend on this key's time and value
    // and not on its mode.
    UpdateTangent2(frame);
    // The curve plays the new shape at once.
    ResetCurve();
}

// Frames without a key, and repeats of a frame already taken out, yield an empty node and are
// passed over. With `reset` false the curve, `max` and `min` still describe the old keys until the
// caller rebuilds.
std::map<int, pb::KuvoKeyframe> AnimationCurveData::DeleteKeyByFrames(std::span<const int> frames, bool reset) {
    std::map<int, pb::KuvoKeyframe> removed;
    for (const int frame : frames) {
        if (auto node = keyMap.extract(frame)) removed.insert(std::move(node));
    }
    if (!removed.empty() && reset) ResetCurve();
    return removed;
}

std::map<int, pb::KuvoKeyframe> AnimationCurveData::DeleteKeyByFrames(int start, int end) {
    std::map<int, pb::KuvoKeyframe> removed;
    if (start > end) return removed;
    // Only the keys that exist are visited, however wide the range.
    auto from = keyMap.lower_bound(start);
    while (from != keyMap.end() && from->first <= end) {
        // The iterator steps on before its node leaves the map, as it could not be advanced
        // afterwards.
        auto node = keyMap.extract(from++);
        removed.insert(std::move(node));
    }
    if (!removed.empty()) ResetCurve();
    return removed;
}

std::optional<pb::KuvoKeyframe> AnimationCurveData::DeleteKeyframe(int index) {
    const auto& keys = curve_.Keys();
    if (index < 0 || index >= std::ssize(keys)) return std::nullopt;
    const int frame = FrameOf(keys[index].time);
    std::map<int, pb::KuvoKeyframe> removed = DeleteKeyByFrames(std::span(&frame, 1), true);
    if (removed.empty()) return std::nullopt;
    return std::move(removed.begin()->second);
}

// The pointers lead into `keyMap`: a change through them reaches the curve only after
// `ResetCurve`, and they must not be used once their key is deleted or `ScaleFrame` has run.
std::map<int, pb::KuvoKeyframe*> AnimationCurveData::GetKuvoKFByFrames(int start, int end) {
    std::map<int, pb::KuvoKeyframe*> keys;
    for (auto at = keyMap.lower_bound(start); at != keyMap.end() && at->first <= end; ++at) {
        keys.emplace(at->first, &at->second);
    }
    return keys;
}

// Frame -1 can carry a key of its own, so test the pointer and not the number.
std::pair<int, pb::KuvoKeyframe*> AnimationCurveData::GetNextKKF(int frame) {
    const auto next = keyMap.upper_bound(frame);
    if (next == keyMap.end()) return {-1, nullptr};
    return {next->first, &next->second};
}

std::pair<int, pb::KuvoKeyframe*> AnimationCurveData::GetLastKKF(int frame) {
    auto at = keyMap.lower_bound(frame);
    if (at == keyMap.begin()) return {-1, nullptr};
    --at;
    return {at->first, &at->second};
}

pb::KuvoKeyframe* AnimationCurveData::GetCurKKF(int frame) {
    const auto at = keyMap.find(frame);
    return at == keyMap.end() ? nullptr : &at->second;
}

pb::KuvoKeyframe* AnimationCurveData::GetKeyframe(int index) {
    const auto& keys = curve_.Keys();
    if (index < 0 || index >= std::ssize(keys)) return nullptr;
    pb::KuvoKeyframe* key = GetCurKKF(FrameOf(keys[index].time));
    Utils::EasyLogV1(
        fmt::format("GetKeyframe {}: {} of {} keys", index, key ? key->ShortDebugString() : "none", keyMap.size()));
    return key;
}

// At 24 frames a second a key at 0.51 s belongs to frame 12. If that frame holds a key at 0.5 s,
// the curve drops its point at 0.5 before the new one goes in, while `keyMap` simply overwrites
// the entry. The neighbours keep their tangents.
int AnimationCurveData::AddKeyframe(const pb::KuvoKeyframe& key) {
    const int frame = FrameOf(key.time());
    const CurveKey engineKey{key.time(), key.value(), key.intangent(), key.outtangant()};
    // A frame holds one key: the one there at another time leaves the curve along with the store.
    if (const auto held = keyMap.find(frame); held != keyMap.end() && !IsAbout(held->second.time(), key.time())) {
        if (const int old = FindKeyAtTime(held->second.time()); old >= 0) curve_.RemoveKey(old);
    }
    // Looked up after the removal, which shifts the indices behind it.
    const int index = FindKeyAtTime(key.time());
    if (index >= 0) {
        curve_.ReplaceKey(index, engineKey);
    } else {
        curve_.AddKey(engineKey);
    }
    Utils::EasyLogV1(fmt::format("AddKeyframe [{}]: {}", frame, key.time()));
    keyMap[frame] = key;
    UpdateMaxMin(frame);
    return index;
}

pb::KuvoKeyframe* AnimationCurveData::TryGetKeyframe(int index, const CurveKey& engineKey) {
    Utils::EasyLogV1(fmt::format("TryGetKeyframe : {}", index));
    if (pb::KuvoKeyframe* key = GetKeyframe(index)) return key;
    Utils::EasyLogV1(fmt::format("TryGetKeyframe Create: {}", index));
    pb::KuvoKeyframe key;
    key.set_value(engineKey.value);
    key.set_time(engineKey.time);
    key.set_intangent(engineKey.inTangent);
    key.set_outtangant(engineKey.outTangent);
    key.set_tangentmode(pb::KuvoKeyframe::Free);
    AddKeyframe(key);
    return GetCurKKF(FrameOf(engineKey.time));
}

int AnimationCurveData::FindKeyAtTime(float time) const {
    const auto& keys = curve_.Keys();
    for (int i = 0; i < std::ssize(keys); ++i) {
        if (IsAbout(keys[i].time, time)) return i;
    }
    return -1;
}

void AnimationCurveData::CopyFrame(int start, int end, float, bool isCut) {
    cpStart = start;
    cpEnd = end;
    _isCut = isCut;
    hasCopy = true;
}

void AnimationCurveData::PasteFrame(int start, int end) {
    // Nothing was ever marked here, so there is nothing to paste.
    if (!hasCopy) return;
    if (static_cast<int64_t>(end) - start != static_cast<int64_t>(cpEnd) - cpStart) return ScaleFrame(start, end);
    Utils::EasyLogV1(fmt::format("##### PasteFrame ({}, {}) ####", start, end));

    // The marked keys are gathered before any is written, so a target that overlaps the source
    // does not read keys already pasted.
    std::map<int, pb::KuvoKeyframe> source;
    if (_isCut) {
        source = DeleteKeyByFrames(cpStart, cpEnd);
    } else {
        for (const auto& [frame, key] : GetKuvoKFByFrames(cpStart, cpEnd)) source.emplace(frame, *key);
    }
    std::vector<int> placed;
    for (const auto& [frame, key] : source) {
        Utils::EasyLogV1(fmt::format("{} : ({}, {})", frame, key.time(), key.value()));
        // With 10 to 20 marked and a paste at 15, the key at 12 lands on 17. A target outside the
        // int range is skipped.
        const std::optional<int> target = Shifted(static_cast<int64_t>(start) + frame - cpStart);
        if (!target) continue;
        pb::KuvoKeyframe copy;
        copy.set_value(key.value());
        copy.set_intangent(key.intangent());
        copy.set_outtangant(key.outtangant());
        copy.set_tangentmode(key.tangentmode());
        copy.set_time(TimeOf(*target));
        keyMap[*target] = copy;
        placed.push_back(*target);
    }
    // This rebuild makes `max` and `min` exact for the tangents; the second one carries the new
    // tangents into the curve.
    ResetCurve();
    UpdateTangentsOf(placed);
    ResetCurve();
}

void AnimationCurveData::ScaleFrame(int startAfter, int endAfter) {
    if (!hasCopy) return;
    std::map<int, pb::KuvoKeyframe> moved;
    std::vector<std::pair<int, pb::KuvoKeyframe>> marked;
    for (auto& [frame, key] : keyMap) {
        const bool isMarked = frame >= cpStart && frame <= cpEnd;
        // The copy has to come first, as the key may be moved from further down.
        if (isMarked) marked.emplace_back(frame, key);
        // A copy leaves its source where it was, whatever length it is pasted at, except in the range it fills:
        // stretched over itself, it takes the place of the keys it was copied from.
        const bool isFilled = frame >= startAfter && frame <= endAfter;
        if (!isMarked || (!_isCut && !isFilled)) moved.emplace(frame, std::move(key));
    }
    const float ratio = cpEnd == cpStart ? 0.0f
                                         : static_cast<float>(static_cast<int64_t>(endAfter) - startAfter) /
                                               static_cast<float>(static_cast<int64_t>(cpEnd) - cpStart);
    std::vector<int> placed;
    // Marked frames 0 to 10 spread over 20 to 40 give a ratio of 2, so the key at 5 goes to 30, or
    // to 31 if 30 is taken. Keys spread earlier count as taken too, so keys squeezed onto one
    // frame end up side by side.
    for (auto& [frame, key] : marked) {
        std::optional<int> target =
            Shifted(static_cast<int64_t>(startAfter) +
                    ToInt<int64_t>(ratio * static_cast<float>(static_cast<int64_t>(frame) - cpStart)));
        while (target && moved.contains(*target)) target = Shifted(static_cast<int64_t>(*target) + 1);
        if (!target) continue;
        key.set_time(TimeOf(*target));
        moved.emplace(*target, std::move(key));
        placed.push_back(*target);
    }
    keyMap = std::move(moved);
    ResetCurve();
    UpdateTangentsOf(placed);
    ResetCurve();
}

void AnimationCurveData::UpdateTangentsOf(const std::vector<int>& frames) {
    for (const int frame : frames) {
        // A frame without a key would make `UpdateTangent2` throw.
        if (keyMap.contains(frame)) UpdateTangentNBHood(frame);
    }
}

void AnimationCurveData::DumpCurve() const {
    Utils::EasyLogV1(fmt::format("{}: {} keys", keyName, curve_.Keys().size()));
    for (const CurveKey& key : curve_.Keys()) {
        Utils::EasyLogV1(fmt::format("({}, {}) in {} out {}", key.time, key.value, key.inTangent, key.outTangent));
    }
}

void AnimationCurveData::DumpKeyMap() const {
    Utils::EasyLogV1(fmt::format("{}: {} keys", keyName, keyMap.size()));
    for (const auto& [frame, key] : keyMap) {
        Utils::EasyLogV1(fmt::format("{}: ({}, {}) in {} out {}", frame, key.time(), key.value(), key.intangent(),
                                     key.outtangant()));
    }
}

}  // namespace Kuvo3
