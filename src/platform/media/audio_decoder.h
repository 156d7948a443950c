#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

/// Sound as plain data: one channel, or two with their samples taking turns, left first.
struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    /// A frame is one sample of each channel.
    int64_t FrameCount() const { return std::ssize(samples) / channels; }
    double Seconds() const { return static_cast<double>(FrameCount()) / sampleRate; }

    /// From -1 to 1, and silent outside the sound. A single channel answers for both.
    float Sample(int64_t frame, int channel) const {
        const int64_t index = frame * channels + (channel < channels ? channel : 0);
        return index >= 0 && index < std::ssize(samples) ? samples[index] / 32768.0f : 0;
    }
};

/// Reads a WAV, Ogg Vorbis or MP3 file, told apart by content. More than two channels are mixed down. Throws, naming
/// the file, when it holds no sound that can be decoded. Any thread.
Sound DecodeAudio(const std::filesystem::path& path);

}  // namespace platform
