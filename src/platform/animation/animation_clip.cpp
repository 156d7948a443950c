/*
 * Stores curves by object path and property, and works out the clip's length when asked. Edits and
 * loading call `MarkChanged`, and the version this changes tells `Length`, as well as a
 * `ClipSampler`, that what they remember is out of date.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

#include "platform/scene/fields.h"

namespace platform {

void AnimationClip::SetCurve(std::string_view path, std::string_view property, const Curve& curve) {
    auto track = std::ranges::find(tracks_, path, &Track::path);
    if (track == tracks_.end()) track = tracks_.insert(track, {std::string(path), {}});
    // A curve that is set again, as an editor does after every key, is copied into the storage it already has.
    const auto channel = std::ranges::find(track->channels, property, &Channel::property);
    if (channel == track->channels.end()) {
        if (!curve.IsEmpty()) track->channels.push_back({std::string(property), curve});
    } else if (curve.IsEmpty()) {
        track->channels.erase(channel);
    } else {
        channel->curve = curve;
    }
    // No track stays without channels. This also takes back the track added above when an empty
    // curve is set for an unknown path.
    if (track->channels.empty()) tracks_.erase(track);
    MarkChanged();
}

void AnimationClip::ClearCurves() {
    tracks_.clear();
    MarkChanged();
}

float AnimationClip::Length() const {
    // The exchange notes the current version while comparing the old one, so the curves are walked
    // once after an edit and not on later calls.
    if (std::exchange(lengthVersion_, Version()) == Version()) return length_;
    length_ = 0;
    for (const Track& track : tracks_) {
        for (const Channel& channel : track.channels) {
            // Keys are in order of time, so the last is the latest. Curves ending at 1.5 and 2
            // seconds give 2; keys before time 0 alone give 0.
            if (!channel.curve.IsEmpty()) length_ = std::max(length_, channel.curve.Keys().back().time);
        }
    }
    return length_;
}

void AnimationClip::Describe(Fields& fields) {
    if (fields.IsLoading()) MarkChanged();
    fields("name", name);
    fields("frameRate", frameRate);
    fields("loop", loop);
    fields("tracks", tracks_);
}

void AnimationClip::Track::Describe(Fields& fields) {
    fields("path", path);
    fields("channels", channels);
}

void AnimationClip::Channel::Describe(Fields& fields) {
    fields("property", property);
    curve.Describe(fields);
}

}  // namespace platform
