/*
 * Encodes a generated tone to Ogg Vorbis and MP3 and decodes it again to compare length, rate,
 * channels and loudness. Lossy coding changes single samples, so an average stands in for them.
 * The second test checks that a failed call throws and leaves the folder empty.
 */
#include "platform/media/audio_encoder.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

/// A second of a 440 Hz tone, at half strength.
Sound Tone(int channels) {
    Sound sound{.sampleRate = 22'050, .channels = channels};
    for (int i = 0; i < sound.sampleRate * channels; ++i) {
        // Channels are interleaved, and the whole-number division gives the frame: with two
        // channels, i = 6 and i = 7 both belong to frame 3 and get the same value. It has to come
        // before the cast.
        const double t = static_cast<double>(i / channels) / sound.sampleRate;
        sound.samples.push_back(static_cast<int16_t>(16'000 * std::sin(2 * std::numbers::pi * 440 * t)));
    }
    return sound;
}

// The mean distance from zero, which does not depend on phase. For this tone it is about 16,000 /
// 32,768 * 2 / pi = 0.31. The sound must not be empty, as the sum is divided by the number of
// samples.
double Loudness(const Sound& sound) {
    double sum = 0;
    for (const int16_t sample : sound.samples) sum += std::abs(sample / 32768.0);
    return sum / static_cast<double>(sound.samples.size());
}

TEST(AudioEncoder, OggVorbisAndMp3DecodeToTheSameLengthAndLoudness) {
    const TemporaryFolder folder;
    for (const auto& [format, name] : {std::pair{AudioFormat::OggVorbis, "tone.ogg"}, {AudioFormat::Mp3, "tone.mp3"}}) {
        for (const int channels : {1, 2}) {
            SCOPED_TRACE(fmt::format("{} with {} channels", name, channels));
            const Sound tone = Tone(channels);
            EncodeAudio(tone, format, folder.Path() / name);
            const Sound decoded = DecodeAudio(folder.Path() / name);
            EXPECT_EQ(decoded.channels, channels);
            EXPECT_EQ(decoded.sampleRate, tone.sampleRate);
            EXPECT_NEAR(decoded.Seconds(), 1, 0.1);
            EXPECT_NEAR(Loudness(decoded), Loudness(tone), 0.05);
            // No partial file may stay beside the finished one.
            EXPECT_FALSE(std::filesystem::exists(folder.Path() / (std::string(name) + ".part")));
        }
    }
}

TEST(AudioEncoder, NoSoundOrNoFolderThrowsAndLeavesNoFile) {
    const TemporaryFolder folder;
    EXPECT_THROW(EncodeAudio(Sound{}, AudioFormat::Mp3, folder.Path() / "empty.mp3"), std::exception);
    EXPECT_THROW(EncodeAudio(Tone(1), AudioFormat::OggVorbis, folder.Path() / "missing" / "a.ogg"), std::exception);
    // Looking at the whole folder catches a leftover draft under another name too.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace
}  // namespace platform
