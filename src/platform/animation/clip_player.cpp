/*
 * Advances the current state's time in each animation phase and hands its clip to the sampler. The
 * current state is kept by name and looked up on use, so it survives the growth of `states_`.
 * `playing_` is set only where a current state is known to exist, which `Advance` relies on.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>

#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {

// The result is not wrapped: 3 seconds into a looping clip of 2 seconds gives 1.5.
float ClipState::NormalizedTime() const { return time * SafeReciprocal(clip->Length()); }
void ClipState::SetNormalizedTime(float fraction) { time = fraction * clip->Length(); }

void ClipState::Describe(Fields& fields) {
    fields("name", name);
    fields("clip", clip);
    fields("speed", speed);
    if (!clip) throw Error("the state \"{}\" has no clip", name);
}

void ClipPlayer::AddClip(Shared<AnimationClip> clip, std::string name) {
    const std::string& clipName = clip->name;
    // The new state has speed 1 and time 0, so replacing one of the same name resets both but
    // keeps its position in the list.
    const ClipState state{name.empty() ? clipName : name, clip};
    if (ClipState* present = FindState(state.name)) {
        *present = state;
    } else {
        states_.push_back(state);
    }
    if (!CurrentState()) current_ = state.name;
}

ClipState* ClipPlayer::FindState(std::string_view name) {
    const auto state = std::ranges::find(states_, name, &ClipState::name);
    return state == states_.end() ? nullptr : &*state;
}

void ClipPlayer::SetCurrent(std::string_view name) {
    if (!FindState(name)) throw Error("\"{}\" has no clip named \"{}\"", GetName(), name);
    if (name == current_) return;
    // `Stop` has to come before the name changes, because it rewinds whichever state is current.
    // It also clears `playing_`, which makes `Play` start the new state from 0.
    Stop();
    current_ = name;
}

void ClipPlayer::Play(std::string_view name) {
    SetCurrent(name);
    if (!std::exchange(playing_, true)) CurrentState()->time = 0;
}

void ClipPlayer::Stop() {
    playing_ = false;
    if (ClipState* state = CurrentState()) state->time = 0;
}

void ClipPlayer::Sample() {
    if (const ClipState* state = CurrentState()) Sample(*state->clip, state->time);
}

void ClipPlayer::OnCreate() { RunIn(Phase::Animation, &ClipPlayer::Advance); }

void ClipPlayer::OnStart() {
    // Unlike `Play`, this does not rewind, so a time set beforehand is where playback begins.
    if (playOnStart && CurrentState()) playing_ = true;
}

void ClipPlayer::Advance() {
    if (!playing_) return;
    ClipState& state = *CurrentState();
    state.time += state.speed * Clock::DeltaTime();
    Sample(*state.clip, state.time);
    // Forward play ends at the clip's length and backward play at 0; at speed 0 it never runs out.
    // The pose is sampled before `Stop` rewinds the time, so the objects keep the final pose.
    const bool ranOut = state.speed > 0 ? state.time >= state.clip->Length() : state.speed < 0 && state.time <= 0;
    if (ranOut && !state.clip->loop) Stop();
}

void ClipPlayer::Describe(Fields& fields) {
    if (fields.IsLoading()) playing_ = false;
    fields("playOnStart", playOnStart);
    fields("states", states_);
    fields("current", current_);
    // A stored name that matches no state falls back to the first one.
    if (fields.IsLoading() && !CurrentState() && !states_.empty()) current_ = states_.front().name;
}

}  // namespace platform
