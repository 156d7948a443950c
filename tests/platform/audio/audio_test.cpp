/*
 * Tests sound from the file to the listener: decoding, the playing position, mixing, output to a
 * device, and the mouth shapes drawn from a voice. The fixture sets an audio driver name that the
 * device test replaces with one writing to a file. Elsewhere the position is driven by the frame
 * times handed to `RunFrames`, so its expected values are exact. The vowel tests need no
 * recordings, as `Sing` computes their voices.
 */
#include <fstream>
#include <thread>

#include "platform/audio/lip_sync.h"
#include "platform/audio/mixer.h"
#include "platform/rendering/renderer.h"
#include "support/runtime_test.h"
#include "support/sound_files.h"

namespace platform {
namespace {

/// A second of a buzz at `pitch`, sent through three resonances as a throat would.
Sound Sing(float pitch, Vec3 formants) {
    Sound sound;
    std::vector<double> wave(sound.sampleRate);
    // A sawtooth from -0.5 to 0.5 that starts over `pitch` times a second.
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = Repeat(i * pitch / sound.sampleRate, 1) - 0.5;
    for (int formant = 0; formant < 3; ++formant) {
        // Each pass is a resonator with two poles: `decay` sets how fast it rings out, for a band
        // of about 90 Hz, and `pull` sets its frequency. It works in place, so the two earlier
        // samples it reads are already filtered.
        const double decay = std::exp(-kPi * 90 / sound.sampleRate);
        const double pull = 2 * decay * std::cos(2 * kPi * formants[formant] / sound.sampleRate);
        for (size_t i = 2; i < wave.size(); ++i) wave[i] += pull * wave[i - 1] - decay * decay * wave[i - 2];
    }
    // The largest swing to either side, which the scaling below brings to 25000, within the 32767
    // that 16 bits hold.
    const double peak = std::max(std::ranges::max(wave), -std::ranges::min(wave));
    for (const double sample : wave) sound.samples.push_back(ToInt<int16_t>(sample / peak * 25000));
    return sound;
}

class AudioTest : public RuntimeTest {
protected:
    AudioTest() { setenv("SDL_AUDIODRIVER", "none", true); }

    TemporaryFolder folder;
    Ref<AudioSource> source = SceneObject::Create()->AddComponent<AudioSource>();
};

TEST_F(AudioTest, DecodesByContentAndRefusesWhatIsNoSound) {
    std::vector<int16_t> samples(8000);
    for (int i = 0; i < 8000; ++i) samples[i] = static_cast<int16_t>(i % 2 ? -i : i);
    // A WAV under another name: what it holds decides.
    Kuvo3::WriteWave((folder / "voice.mp3").string(), samples, 2);

    const Shared<AudioClip> clip = AudioClip::Load(folder / "voice.mp3").Take();
    EXPECT_EQ(clip->name, "voice");
    EXPECT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->GetSound().samples, samples);
    const std::string address = "file:///" + (folder / "voice.mp3").string();
    EXPECT_EQ(AudioClip::Load(address).Take()->GetSound().samples, samples);

    // The list names a sound that does lie beside it, so a decoder that followed lists would
    // succeed here. The temporary stream closes at the end of the statement, before the file is
    // loaded.
    std::ofstream(folder / "list.wav") << "ffconcat version 1.0\nfile voice.mp3\n";
    EXPECT_THROW(AudioClip::Load(folder / "list.wav").Take(), Error);
    EXPECT_THROW(AudioClip::Load(folder / "missing.ogg").Take(), Error);
}

TEST_F(AudioTest, PositionFollowsTheClockWithoutADevice) {
    // Twenty samples at 10 a second last two seconds.
    source->clip = MakeShared<AudioClip>(Sound{10, 1, std::vector<int16_t>(20)});
    source->Play();
    source->SetTime(1);
    RunFrames(3, 0.25);
    // Three frames of 0.25 add only 0.5, because the first frame after `Play` does not advance the
    // position.
    EXPECT_EQ(source->Time(), 1.5f);

    source->Pause();
    RunFrames(3, 0.25);
    source->loop = true;
    source->Play();
    RunFrames(4, 0.25);
    // From 1.5, three counted frames lead to 2.25, which wraps around the two seconds to 0.25.
    EXPECT_EQ(source->Time(), 0.25f);

    source->loop = false;
    // Already playing, so all seven frames count: 0.25 + 1.75 reaches the end exactly, which stops
    // the source and rewinds it.
    RunFrames(7, 0.25);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioTest, TheDeviceGetsTheSoundFromThePositionThatWasSet) {
    const std::filesystem::path heard = folder / "heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", true);
    setenv("SDL_DISKAUDIOFILE", heard.c_str(), true);
    // One sample a second, so position 2 is the first 16384, half of full scale, and half the
    // volume makes it 0.25. A start from the beginning would give a negative value.
    source->clip = MakeShared<AudioClip>(Sound{1, 1, {-9000, -9000, 16384, 16384}});
    source->volume = 0.5f;
    source->SetTime(2);
    source->Play();
    RunFrames();

    float first = 0;
    // The device writes in its own time, so the file is opened anew every 10 ms, for about ten
    // seconds at most. Leading zeros are skipped as silence.
    for (int attempt = 0; attempt < 1000 && first == 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream file(heard, std::ios::binary);
        while (first == 0 && file) file.read(reinterpret_cast<char*>(&first), sizeof first);
    }
    EXPECT_EQ(first, 0.25f);
}

TEST(Mixer, ResamplesLoopsAndAdds) {
    // Position 0.25 s lies halfway between the two stereo frames, and each output sample advances
    // half a frame. The first is 0.25 * 0.5 = 0.125 on top of the 1 already there; the third
    // blends the last frame with the first, across the loop.
    Voice voice{MakeShared<AudioClip>(Sound{2, 2, {0, 0, 16384, -16384}}), 0.25, 0.5f, true};
    std::vector<Vec2> output(4, {1, 1});
    MixVoice(voice, 4, output);
    EXPECT_THAT(output,
                testing::ElementsAre(Vec2{1.125f, 0.875f}, Vec2{1.25f, 0.75f}, Vec2{1.125f, 0.875f}, Vec2{1, 1}));
}

TEST(Vowels, AreToldApartInDeepAndHighVoices) {
    const std::tuple<Vowel, float, Vec3> voices[] = {
        {Vowel::A, 120, {730, 1150, 2500}}, {Vowel::A, 230, {900, 1450, 2900}}, {Vowel::I, 120, {280, 2250, 3000}},
        {Vowel::I, 230, {340, 2750, 3400}}, {Vowel::U, 120, {310, 1100, 2300}}, {Vowel::U, 230, {370, 1350, 2800}},
        {Vowel::E, 120, {480, 1900, 2550}}, {Vowel::E, 230, {560, 2300, 3000}}, {Vowel::O, 120, {470, 800, 2500}},
        {Vowel::O, 230, {520, 930, 2850}},
    };
    for (const auto& [vowel, pitch, formants] : voices) {
        const VowelWeights weights = AnalyzeVowels(Sing(pitch, formants), 0.5);
        EXPECT_GT(weights[static_cast<int>(vowel)], 0.6f) << formants << testing::PrintToString(weights);
    }
}

TEST_F(AudioTest, ALoudVowelOpensTheMouthAndSilenceClosesIt) {
    Sound sound = Sing(150, {800, 1250, 2600});
    // The added samples are zero, so the voice sounds for one second and is silent for the next.
    sound.samples.resize(2 * sound.samples.size());
    source->clip = MakeShared<AudioClip>(sound);
    const auto face = SceneObject::Create()->AddComponent<SkinnedMeshRenderer>();
    face->mesh = MakeShared<Mesh>();
    // The shapes stand in another order than the vowels, so weight 1 is the open mouth only if the
    // expressions' indices are followed.
    face->mesh->blendShapes = {{"i", {}}, {"a", {}}};
    const auto lips = face->GetObject().AddComponent<LipSync>();
    lips->expressions = {{Vowel::A, face, 1}, {Vowel::I, face, 0}};
    lips->source = source;
    const auto opennessAt = [&](float seconds) {
        source->SetTime(seconds);
        RunFrames(1, 0.3);
        return face->BlendShapeWeight(1);
    };

    source->Play();
    EXPECT_EQ(opennessAt(1.5f), 0);
    EXPECT_GT(opennessAt(0.9f), 90);
    EXPECT_LT(face->BlendShapeWeight(0), 1);

    source->Stop();
    EXPECT_EQ(opennessAt(0.5f), 0);
    // The frame after stopping has closed the mouth; a weight set later by someone else must then
    // stay.
    face->SetBlendShapeWeight(1, 40);
    EXPECT_EQ(opennessAt(0.5f), 40) << "Keyed shapes are left alone while nothing plays";
}

}  // namespace
}  // namespace platform
