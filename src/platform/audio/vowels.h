#pragma once

#include <array>

#include "platform/media/audio_decoder.h"

namespace platform {

enum class Vowel { A, I, U, E, O };
inline constexpr int kVowelCount = 5;

/// How much of each vowel's mouth shape shows. Together they make 1 for a loud voice and 0 for silence.
using VowelWeights = std::array<float, kVowelCount>;

/// The mouth that makes the sound around a time: loudness opens it, and the two lowest resonances of the voice shape
/// it. It depends on nothing else, so scrubbing, playing and baking agree.
VowelWeights AnalyzeVowels(const Sound& sound, double seconds);

}  // namespace platform
