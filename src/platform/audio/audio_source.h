#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Plays a clip, the same from every place in the scene. Its position follows the engine's clock and the sound device
/// follows that, so everything but the hearing works without a device. It stops when it ceases to run.
class AudioSource final : public Component {
public:
    Shared<AudioClip> clip;
    float volume = 1;
    bool loop = false;

    /// Plays on from `Time`. Does nothing without a clip or while the component does not run.
    void Play();
    void Pause();
    /// Pauses and rewinds, as the end of the clip does.
    void Stop();
    bool IsPlaying() const { return playing_ && clip; }

    /// In seconds. A time that was set is kept inside the clip and holds through the next update, so that what is
    /// derived from it does not depend on how long a frame takes.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    void Describe(Fields& fields) override;

private:
    void Update() override;
    void OnDisable() override { Stop(); }

    double time_ = 0;
    bool playing_ = false;
    bool jumped_ = false;
    bool heard_ = false;
};

}  // namespace platform
