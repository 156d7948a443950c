#pragma once

#include <optional>

#include "animation/curves/clip_frame_data.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/kuvo_track.h"

namespace Kuvo3 {

class AnimCom;

/// The mixer of an object's animation track: at each evaluation it mixes the clips into one set of channel values,
/// which the object's animation then applies. At most two clips mix at a time.
class KuvoAnimationMixerBehaviour final : public KuvoTrack {
public:
    bool isFisrtFrame = true;
    Ref<ArchiveBase> bindingAr;
    Ref<AnimCom> animCom;
    std::optional<ClipFrameSet> framedata;  ///< Of the last evaluation.

    std::unique_ptr<KuvoClip> MakeClip() const override { return std::make_unique<KuvoAnimationBehaviour>(); }
    void ProcessFrame(float time, Ref<ArchiveBase> bound) override;

    std::optional<ClipFrameSet> GetMixFrameData(int frame);
    /// −∞ when the track gives that transform no such channel at the frame.
    float GetMixFrameValue(int frame, Ref<Transform> transform, const std::string& keyName);
    /// What the track shows of `clip` at track time `time` with its root carried on from the clips before it; none
    /// when its root carries on from none.
    std::optional<ClipFrameSet> CarriedOn(const KuvoAnimationBehaviour& clip, float time) const;
    /// The whole track as one key per frame, from its first clip's start to its last clip's end, both included.
    NodeMap CombineAllClips();

private:
    std::vector<const KuvoAnimationBehaviour*> Clips() const;
    /// Every clip before `clip` in port order that ends by its start or starts before it, each carrying on from the
    /// ones before.
    std::optional<ClipFrameSet> Chain(const std::vector<const KuvoAnimationBehaviour*>& all,
                                      const KuvoAnimationBehaviour& clip, float time) const;
};

}  // namespace Kuvo3
