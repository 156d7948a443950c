/*
 * Keeps the play position on the engine's clock and reports it to `Speakers` in every update while
 * playing. `Play` and `SetTime` merely set state, which the next `Update` passes on.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/speakers.h"
#include "platform/base/engine_local.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {

void AudioSource::Play() {
    if (!playing_ && clip && IsRunning()) playing_ = jumped_ = true;
}

void AudioSource::Pause() {
    playing_ = false;
    // Only a source that was sent to the speakers stops there, so pausing a silent one does not
    // create them.
    if (std::exchange(heard_, false)) EngineLocal<Speakers>().Stop(InstanceId());
}

void AudioSource::Stop() {
    Pause();
    time_ = 0;
}

void AudioSource::SetTime(float seconds) {
    time_ = clip && seconds > 0 ? std::min<double>(seconds, clip->GetSound().Seconds()) : 0;
    jumped_ = true;
}

void AudioSource::Update() {
    if (!playing_) return;
    const bool jump = std::exchange(jumped_, false);
    if (!jump) time_ += Clock::UnscaledDeltaTime();  // Sound goes on through a stalled frame.

    const double length = clip ? clip->GetSound().Seconds() : 0;
    if (time_ >= length) {
        // An empty clip stops even when looping, since `fmod` by zero gives no number.
        if (!loop || length == 0) return Stop();
        time_ = std::fmod(time_, length);
    }
    EngineLocal<Speakers>().Play(InstanceId(), {clip, time_, volume, loop}, jump);
    heard_ = true;
}

void AudioSource::Describe(Fields& fields) {
    fields("clip", clip);
    fields("volume", volume);
    fields("loop", loop);
}

}  // namespace platform
