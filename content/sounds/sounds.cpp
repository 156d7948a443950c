/*
 * Synthesises a short voice of three vowels and hands it back as the bytes of a WAV, Ogg Vorbis or
 * MP3 file. The samples come from constants alone and are computed afresh on each call, so the
 * formats start from the same signal. The WAV is assembled in memory, header first. The compressed
 * forms go through a temporary file, which the encoder writes and which is read back and removed.
 */
#include "content/sounds/sounds.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <unistd.h>

#include "content/prelude.h"
#include "platform/io/files.h"
#include "platform/media/audio_encoder.h"

namespace content {
namespace {

constexpr int kSampleRate = 22050;
constexpr float kPitch = 140;  // Hz, a low voice.

/// The two lowest resonances of a vowel, in Hz.
struct Vowel {
    float first, second;
};
constexpr Vowel kVowels[] = {{800, 1200}, {300, 2300}, {350, 800}};  // a, i, u
constexpr float kVowelSeconds = 0.5f;

/// How strongly a resonance passes a harmonic.
float Resonance(float frequency, float centre) {
    // The gain is 1 at the centre and falls to a half 120 Hz away, and to a fifth at 240 Hz.
    constexpr float kWidth = 120;
    const float offset = (frequency - centre) / kWidth;
    return 1 / (1 + offset * offset);
}

std::vector<int16_t> Voice() {
    // 0.5 s at 22,050 samples a second is 11,025 samples a vowel, 33,075 for all three.
    const int perVowel = static_cast<int>(kVowelSeconds * kSampleRate);
    std::vector<int16_t> samples;
    for (const Vowel& vowel : kVowels) {
        for (int i = 0; i < perVowel; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            float value = 0;
            // Stops at the 28th harmonic, 3,920 Hz, far below half the sample rate, so no harmonic
            // folds back as a false tone.
            for (int harmonic = 1; harmonic * kPitch < 4000; ++harmonic) {
                const float frequency = harmonic * kPitch;
                const float gain = Resonance(frequency, vowel.first) + 0.6f * Resonance(frequency, vowel.second);
                value += gain / harmonic * std::sin(2 * std::numbers::pi_v<float> * frequency * t);
            }
            // Each vowel swells and fades, so that the mouth closes between them.
            const float envelope = std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / perVowel);
            // The clamp keeps the sum within 16 bits, as converting a float outside that range to
            // an integer is undefined.
            samples.push_back(static_cast<int16_t>(std::clamp(value * envelope * 9000, -32767.0f, 32767.0f)));
        }
    }
    return samples;
}

std::string Compressed(platform::AudioFormat format, std::string_view extension) {
    const platform::Sound sound{.sampleRate = kSampleRate, .channels = 1, .samples = Voice()};
    // The process id keeps two running processes apart. Calls for the same extension within one
    // process share the path, so they must not overlap.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / fmt::format("kuvo3_voice_{}{}", getpid(), extension);
    platform::EncodeAudio(sound, format, file);
    const platform::Bytes bytes = platform::ReadFile(file);
    std::filesystem::remove(file);
    return {bytes.begin(), bytes.end()};
}

// Writes the lowest byte first, as RIFF requires on any machine: 22,050 is 0x5622 and becomes 22
// 56 00 00 in four bytes.
void Append(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string MakeVoiceWav() {
    const std::vector<int16_t> samples = Voice();
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own eight bytes: 36 more of header plus 66,150 of samples gives
    // 66,186.
    Append(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    Append(bytes, 16, 4);
    Append(bytes, 1, 2);  // PCM
    Append(bytes, 1, 2);  // mono
    Append(bytes, kSampleRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; the three must agree
    // with the rate and the channel count.
    Append(bytes, kSampleRate * 2, 4);
    Append(bytes, 2, 2);
    Append(bytes, 16, 2);
    bytes += "data";
    Append(bytes, dataSize, 4);
    for (const int16_t sample : samples) Append(bytes, static_cast<uint16_t>(sample), 2);
    return bytes;
}

std::string MakeVoiceOgg() { return Compressed(platform::AudioFormat::OggVorbis, ".ogg"); }

std::string MakeVoiceMp3() { return Compressed(platform::AudioFormat::Mp3, ".mp3"); }

}  // namespace content
