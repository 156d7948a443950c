#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/curves/clip_frame_data.h"
#include "animation/timeline/kuvo_clip.h"

namespace Kuvo3 {

class AnimCom;

/// Of the two sets of angles that give `turn`, the one nearer `near`, each in [0, 360). Past a quarter turn about x the
/// engine reads a turn as half turns about y and z, and a channel that takes one angle of that reading alone would
/// turn the object another way.
Vec3 AnglesNear(Quat turn, Vec3 near);

/// A clip's motion, read and decoded before the clip is made, so that making it costs no decoding.
struct DecodedMotion {
    pb::KuvoAnim anim;
    NodeMap nodes;  ///< What the clip's animation decodes of `anim` (`AnimCom::DecodeAnim`, at no offset).
};

/// One animation clip on an object's animation track: keyframes of the object's own kind (`Kuvo`), a built-in clip of
/// its model (`Vexa`) or its particle effect (`Particle`).
class KuvoAnimationBehaviour final : public KuvoClip {
public:
    using PlayMode = pb::AnimationClipExt::PlayMode;
    using ClipType = pb::AnimationClipExt::ClipType;
    using RootMode = pb::AnimationClipExt::RootTransformMode;
    using RootType = pb::AnimationClipExt::RootTransformType;
    using BanPart = pb::AnimationClipExt::BanBodyPart;

    pb::KuvoAnim anim;
    PlayMode playMode = pb::AnimationClipExt::Stop;
    ClipType clipType = pb::AnimationClipExt::Kuvo;
    RootMode rootTransformMode = pb::AnimationClipExt::Hips;
    std::vector<RootType> rootTransformTypes;
    std::vector<BanPart> banList;
    NodeMap node_dict;
    std::string clipPath;
    Ref<AnimCom> animCom;

    /// The animation of the scene object with that index, added when it has none; none without such an object.
    static Ref<AnimCom> AnimationOf(int objIndex);
    /// Takes the animation of the scene object with that index, as `AnimationOf` finds it.
    void Init(int objIndex);

    std::optional<pb::KuvoTimeLineClip> GetData() const override;
    std::optional<pb::KuvoTimeLineClip> GetOutline() const override;
    void SetData(const pb::KuvoTimeLineClip& data, const std::string& key) override;
    /// `SetData` of a `Kuvo` clip that holds `motion`, which the clip takes as it is instead of decoding it.
    void SetDecodedData(const pb::KuvoTimeLineClip& data, DecodedMotion motion);
    /// A `Kuvo` clip cut strictly inside its span, on the whole frame of its own keys that it shows at `splitTime`
    /// (which, for a clip drawn out or squeezed on the timeline, moves the cut by less than a frame); none for
    /// anything else, or where that frame is its first or its last.
    std::pair<std::optional<pb::KuvoTimeLineClip>, std::optional<pb::KuvoTimeLineClip>> Spilt(float splitTime) override;
    /// Fits the span to the keys; a clip without keys stays as it is.
    void Resize() override;
    void BeginEdit() override;
    void EndEdit() override;
    void Save() override;
    void Revert() override;

    /// (track time − begin) ÷ speed, wrapping over the span when looping. A clip of no length stays at 0.
    float GetRealTime(float t) const;
    /// The track time at which the clip shows its own time `local`, the first pass through it when looping.
    float TrackTimeOf(float local) const { return begin + local * Speed(); }
    /// The clip's keys are being edited in the object's base layer.
    bool IsEditing() const { return editing_; }
    float GetParticleTime(float t) const;
    /// The value of the clip's own curve at `time`; −∞ without such a node or curve.
    float GetFrameWeight(float time, Ref<Transform> transform, const std::string& keyName) const;
    /// The clip's channel values at track time `time`, its root carried on from `previousClip` when given.
    std::optional<ClipFrameSet> GetFrameData(float time, const ClipFrameSet* previousClip) const;

    /// What the track shows of this clip at a track time, its root carried on from the clips before it; none where
    /// the clip's root does not carry on from any.
    using CarriedOn = std::function<std::optional<ClipFrameSet>(float time)>;

    /// Makes the clip's keys the object's own, in place of its keys, where the timeline showed them: moved to the
    /// clip's start and to its pace, without the banned parts, and with its root where `carried` puts it. Past the
    /// clip's end the last pose holds. Throws, and changes nothing, for a clip without keys of its own.
    void CovertToFrame(const CarriedOn& carried = {});
    std::optional<pb::KuvoAnim> CovertToKuvoAnim();
    void PlayEditFrame(float frame);

private:
    bool editing_ = false;  ///< This clip's keys are in the object's base layer.

    pb::AnimationClipExt Ext() const;
    /// The clip's keys as it shows them: while it is edited, those of the object's base layer, so that edits show at
    /// once.
    const NodeMap& ShownKeys() const;
    /// The clip's keys at the frames of the timeline at which the clip shows them.
    NodeMap KeysOnTheTimeline(const CarriedOn& carried) const;
    /// The transform whose channels carry on from the clips before: an actor's hips, or the object itself.
    Ref<Transform> RootNode() const;
    pb::KuvoTimeLineClip Record(bool withKeys) const;
    /// Takes the fields of a whole `SetData`; the clip's own data, none when it has none.
    std::optional<pb::AnimationClipExt> TakeFields(const pb::KuvoTimeLineClip& data);
    /// Makes `loaded` the clip's motion, fitting a clip without an end to it, with `decoded` as its keys when given.
    void TakeMotion(pb::KuvoAnim loaded, const pb::KuvoTimeLineClip& data, bool isSelf, NodeMap* decoded);
    float Speed() const { return originDuration != 0 ? duration / originDuration : 0; }
};

}  // namespace Kuvo3
