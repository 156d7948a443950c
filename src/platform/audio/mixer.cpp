/*
 * Resamples a voice to the output rate by blending neighbouring frames.
 */
#include "platform/audio/mixer.h"

namespace platform {

void MixVoice(Voice& voice, int sampleRate, std::span<Vec2> output) {
    const Sound& sound = voice.clip->GetSound();
    const double length = sound.Seconds();
    const auto frameAt = [&](int64_t frame) { return Vec2{sound.Sample(frame, 0), sound.Sample(frame, 1)}; };
    for (Vec2& frame : output) {
        // Subtracting the length instead of resetting to 0 keeps the overshoot, so loops stay in
        // time.
        if (voice.loop && voice.position >= length) voice.position -= length;
        const double place = voice.position * sound.sampleRate;
        const auto before = ToInt<int64_t>(place);
        // A 24000 Hz clip at 48000 Hz advances by half a frame.
        frame += Lerp(frameAt(before), frameAt(before + 1), static_cast<float>(place - before)) * voice.volume;
        voice.position += 1.0 / sampleRate;
    }
}

}  // namespace platform
