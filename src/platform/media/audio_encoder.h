#pragma once

#include <filesystem>

#include "platform/media/audio_decoder.h"

namespace platform {

enum class AudioFormat { OggVorbis, Mp3 };

/// Writes the sound as a compressed file, Ogg Vorbis at 48 or MP3 at 64 kbit/s a channel, whole: under a draft name
/// that is renamed at the end. Throws, naming the file, when the sound is empty or cannot be encoded.
void EncodeAudio(const Sound& sound, AudioFormat format, const std::filesystem::path& path);

}  // namespace platform
