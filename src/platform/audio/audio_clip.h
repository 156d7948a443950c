#pragma once

#include "platform/base/resource.h"
#include "platform/media/audio_decoder.h"
#include "platform/runtime/worker.h"

namespace platform {

/// A sound that sources share. It never changes, since the sound device reads it from another thread.
class AudioClip final : public Resource {
public:
    /// Throws unless the sound has a sample rate and one or two channels.
    explicit AudioClip(Sound sound);

    /// Decodes a WAV, Ogg Vorbis or MP3 file, told apart by its content, on a worker into a clip named after it. The
    /// file may also be given by a "file://" address. The task throws when it cannot.
    static Task<Shared<AudioClip>> Load(const std::filesystem::path& file);

    const Sound& GetSound() const { return sound_; }
    /// In seconds.
    float Length() const { return static_cast<float>(sound_.Seconds()); }

private:
    const Sound sound_;
};

}  // namespace platform
