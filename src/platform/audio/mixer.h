#pragma once

#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/math/vec.h"

namespace platform {

/// A clip that is being heard.
struct Voice {
    Shared<AudioClip> clip;
    double position = 0;  ///< Seconds.
    float volume = 1;
    bool loop = false;
};

/// Adds the voice to frames of left and right samples, and moves it on by as much.
void MixVoice(Voice& voice, int sampleRate, std::span<Vec2> output);

}  // namespace platform
