#pragma once

#include <string>

// Sounds for the timeline, made as plain files.

namespace content {

/// A voice that sings "a", "i" and "u" over a second and a half: 16-bit mono WAV at 22,050 samples a second.
std::string MakeVoiceWav();
/// The same voice, compressed.
std::string MakeVoiceOgg();
std::string MakeVoiceMp3();

}  // namespace content
