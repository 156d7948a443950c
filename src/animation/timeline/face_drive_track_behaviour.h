#pragma once

#include <optional>

#include "animation/curves/clip_frame_data.h"
#include "animation/timeline/kuvo_clip.h"
#include "animation/timeline/kuvo_track.h"

namespace Kuvo3 {

class AnimCom;

/// One face-drive clip: a recorded face of one actor, one blend-shape curve per face shape.
class FaceDriveTrackBehaviour final : public KuvoClip {
public:
    std::optional<AnimationNode> faceFrameDatas;
    pb::KuvoTransform anim;
    Ref<AnimCom> animCom;

    void Init(int objIndex);
    std::optional<pb::KuvoTimeLineClip> GetData() const override;
    /// The whole clip, whatever the key.
    void SetData(const pb::KuvoTimeLineClip& data, const std::string& key) override;
    /// Builds the face curves and gives the animation's length in seconds, from its first key to its last.
    float DecodeAnim(const pb::KuvoTransform& face);
    /// The face at track time `time`, each curve read at `time` − begin.
    std::optional<ClipFrameData> GetFremeData(float time) const;
};

/// The mixer of a face-drive track: the clip on the lowest port that covers the time gives the face, and past the clips
/// the one that ended last holds its final face.
class FaceDriveTrackMixerBehaviour final : public KuvoTrack {
public:
    bool isFisrtFrame = true;
    Ref<ArchiveBase> bindingAr;
    Ref<AnimCom> animCom;
    std::optional<ClipFrameData> framedata;

    std::unique_ptr<KuvoClip> MakeClip() const override { return std::make_unique<FaceDriveTrackBehaviour>(); }
    void ProcessFrame(float time, Ref<ArchiveBase> bound) override;
    std::optional<ClipFrameData> GetMixFrameData(int frame) const;
};

}  // namespace Kuvo3
