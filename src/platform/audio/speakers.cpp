/*
 * Loads SDL at run time and plays the mixed voices through its audio callback. `Play` and `Stop`
 * change `voices_` while `Fill` reads it on SDL's thread, so all three take `lock_`. SDL keeps the
 * address of the object, which therefore has to stay in place while the device is open.
 */
#include "platform/audio/speakers.h"

#include <SDL.h>

#include "platform/base/loaded_library.h"
#include "platform/base/log.h"

namespace platform {
namespace {

struct SdlFunctions : LoadedLibrary {
    SdlFunctions() : LoadedLibrary({"libSDL2-2.0.so.0"}) {}
    KUVO3_LIBRARY_FUNCTION(SDL_CloseAudioDevice)
    KUVO3_LIBRARY_FUNCTION(SDL_GetError)
    KUVO3_LIBRARY_FUNCTION(SDL_InitSubSystem)
    KUVO3_LIBRARY_FUNCTION(SDL_OpenAudioDevice)
    KUVO3_LIBRARY_FUNCTION(SDL_PauseAudioDevice)
    KUVO3_LIBRARY_FUNCTION(SDL_QuitSubSystem)
    KUVO3_LIBRARY_FUNCTION(SDL_SetHint)
};

const SdlFunctions& Sdl() {
    static const SdlFunctions functions;
    return functions;
}

constexpr int kSampleRate = 48'000;
constexpr int kBufferFrames = 1024;
constexpr double kMaxDriftSeconds = 0.15;

}  // namespace

Speakers::Speakers() {
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.userdata = this;
    wanted.callback = [](void* self, Uint8* bytes, int size) {
        // SDL gives the size in bytes; dividing turns it into stereo frames.
        static_cast<Speakers*>(self)->Fill({reinterpret_cast<Vec2*>(bytes), size / sizeof(Vec2)});
    };

    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Signals are the host's business.
    initialized_ = Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // With no allowed changes, SDL converts to the device's own format, so `Fill` can rely on
    // float stereo at `kSampleRate`.
    if (initialized_) device_ = Sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_) {
        // A device opens paused and would not call back without this.
        Sdl().SDL_PauseAudioDevice(device_, 0);
    } else {
        LogWarning("Sounds play silently, since no sound device could be opened: {}", Sdl().SDL_GetError());
    }
}

Speakers::~Speakers() {
    // Ends the callbacks before `voices_` and `lock_` are destroyed.
    if (device_) Sdl().SDL_CloseAudioDevice(device_);
    if (initialized_) Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speakers::Play(int key, const Voice& voice, bool jump) {
    const std::scoped_lock guard(lock_);
    Voice& heard = voices_[key];
    const double position = heard.position;
    // With the device at 2.10 s and the source at 2.00 s the device's position stays; at 2.20 s it
    // is corrected. A new key starts without a clip, so it takes the given position.
    const bool inStep = !jump && heard.clip == voice.clip && std::abs(position - voice.position) < kMaxDriftSeconds;
    heard = voice;
    if (inStep) heard.position = position;
}

void Speakers::Stop(int key) {
    const std::scoped_lock guard(lock_);
    voices_.erase(key);
}

void Speakers::Fill(std::span<Vec2> output) {
    // SDL does not clear the buffer, and `MixVoice` adds to what is there.
    std::ranges::fill(output, Vec2{});
    const std::scoped_lock guard(lock_);
    for (auto& [key, voice] : voices_) MixVoice(voice, kSampleRate, output);
    // Several loud voices can sum to more than the device's range of -1 to 1.
    for (Vec2& frame : output) frame = Max(Min(frame, Vec2{1, 1}), Vec2{-1, -1});
}

}  // namespace platform
