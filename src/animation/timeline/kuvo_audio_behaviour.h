#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/timeline/kuvo_clip.h"
#include "animation/timeline/kuvo_track.h"

namespace platform {
class AudioSource;
}

namespace Kuvo3 {

/// One sound clip: plays its audio at its place on the timeline, and lends it to actors for lip sync.
///
/// The audio source lives on an object of the clip's own, which goes with the clip.
class KuvoAudioBehaviour final : public KuvoClip {
public:
    float timeMark = 0;  ///< When the clip got its audio, in seconds of engine time.
    Ref<AudioSource> source;
    Ref<SceneObject> sourceObject;
    std::string audioPath;
    bool isPlaying = false;  ///< Whether the timeline played at the last evaluation.
    std::vector<int> bindActorsIndex;

    /// Takes the audio that the source on `sourceGo` holds; the clip then plays it at its own speed. A clip that was
    /// placed without an end ends with it.
    void Init(const pb::AudioClipExt& ext, Ref<SceneObject> sourceGo);

    std::optional<pb::KuvoTimeLineClip> GetData() const override;
    void SetData(const pb::KuvoTimeLineClip& data, const std::string& key) override;
    void OnRemoved() override;

    float GetRealTime(float t) const;
    void Play(float t);
    void Stop();
    void AddBindActor(int index);
    void RemoveBindActor(int index);
    /// Lends the audio to the lip sync of every bound actor.
    void BindActors();
    /// Gives every bound actor a face-drive clip of what this sound does to its face, and releases it.
    void CovertAudioToFaceFrame();

    /// Plays, scrubs or silences the audio for the timeline's time `t`.
    void ProcessFrame(float t);

private:
    bool needsBinding_ = true;  ///< The bound actors changed since they were last given the sound.
    bool fitsSound_ = false;    ///< Placed without an end while its sound was being read: the sound gives the end.
    /// Makes the key of the timer that silences a scrubbed sound the clip's own: sounds read in the same frame, as
    /// when a scene opens, got theirs at the same time, and one's timer would take the other's place.
    const uint64_t serial_ = ++serials_;
    static inline uint64_t serials_ = 0;
};

/// The mixer of a sound track; the clips play themselves.
class KuvoAudioMixerBehaviour final : public KuvoTrack {
public:
    bool isFisrtFrame = true;

    std::unique_ptr<KuvoClip> MakeClip() const override { return std::make_unique<KuvoAudioBehaviour>(); }
    void ProcessFrame(float time, Ref<ArchiveBase> bound) override;
};

}  // namespace Kuvo3
