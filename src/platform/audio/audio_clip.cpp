/*
 * Wraps decoded sounds as clips; files pass through the same constructor check, so an unsuitable
 * one fails inside the task.
 */
#include "platform/audio/audio_clip.h"

#include "platform/base/error.h"
#include "platform/io/files.h"

namespace platform {

AudioClip::AudioClip(Sound sound) : sound_(std::move(sound)) {
    if (sound_.sampleRate < 1 || sound_.channels < 1 || sound_.channels > 2) {
        throw Error("A sound cannot have {} channels at {} Hz", sound_.channels, sound_.sampleRate);
    }
}

Task<Shared<AudioClip>> AudioClip::Load(const std::filesystem::path& file) {
    // The worker gets its own path, as the caller's `file` may be gone by then.
    return OnWorker([path = LocalPathOf(file.native())] {
        const auto clip = MakeShared<AudioClip>(DecodeAudio(path));
        clip->name = path.stem();
        return clip;
    });
}

}  // namespace platform
