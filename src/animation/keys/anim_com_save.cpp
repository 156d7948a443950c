/*
 * Turns the keyed curves of an animated object into protobuf messages and folds its layers into
 * one set of curves. The save methods share a few helpers: RecordOf describes a node, CurveOf a
 * channel, TimeRange gathers the span of the keys, and AppendUnique keeps equal records from being
 * stored twice. SaveAnim copies keys as they are, SaveAnimWithStandardSkeleton re-reads bone keys
 * through a reference skeleton, and BakeAnim samples curves at each frame. CombineAllToBaseLayer
 * works on live data instead: it merges timeline clips and active layers, then reloads the result
 * as the object's animation. Several of these refresh curves or poses while they run, so the order
 * of their steps matters.
 */
#include <cmath>

#include <google/protobuf/util/message_differencer.h>

#include "actor/binding/bones_tools.h"
#include "actor/poses/standard_skeleton.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/layer_offset.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_sampler.h"
#include "platform/humanoid/animator.h"
#include "platform/humanoid/human_pose.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

constexpr float kFrameRate = 24;

/// The time range of every key written, from nothing.
struct TimeRange {
    // The bounds start inverted, so the first key sets both of them, and a range that never saw a
    // key stays infinite, which WriteTo tests for.
    float lowest = std::numeric_limits<float>::infinity(), highest = -std::numeric_limits<float>::infinity();

    void Widen(float time) {
        lowest = std::min(lowest, time);
        highest = std::max(highest, time);
    }
    // Without keys the message's time fields stay unset instead of receiving infinities. Keys at
    // 0.5 s and 2 s give begin 0.5, end 2 and a total of 1.5; a single key gives a total of 0.
    void WriteTo(pb::KuvoAnim& anim) const {
        if (!std::isfinite(lowest) || !std::isfinite(highest)) return;
        anim.set_totaltime(highest - lowest);
        anim.set_begin(lowest);
        anim.set_end(highest);
    }
};

using Records = google::protobuf::RepeatedPtrField<pb::KuvoTransform>;

// Compares the whole message, curves and keys included, so two nodes that share a path but differ
// in one key both stay. The scan covers all kept records, so the cost grows with the square of
// their number.
void AppendUnique(Records& records, pb::KuvoTransform&& record) {
    for (const pb::KuvoTransform& kept : records) {
        if (google::protobuf::util::MessageDifferencer::Equals(kept, record)) return;
    }
    *records.Add() = std::move(record);
}

void AppendUnique(pb::KuvoAnim& anim, pb::KuvoTransform&& record) {
    AppendUnique(*anim.mutable_node_data(), std::move(record));
}

pb::Position ToPosition(Vec3 v) { return ProtocalTools::Vector3ToStruct(v); }

// Rounds to the nearest frame, so a time that floating point left slightly off its frame still
// lands on it.
int FrameOfTime(float time) { return RoundToInt(static_cast<float>(time * kFrameRate)); }

// Matches the full key name. A channel outside these six keeps its stored value when
// SaveAnimWithStandardSkeleton re-reads poses.
bool IsTransformKey(const std::string& key) {
    static constexpr std::string_view kKeys[] = {"localPosition.x",    "localPosition.y",    "localPosition.z",
                                                 "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
    return std::ranges::find(kKeys, key) != std::end(kKeys);
}

}  // namespace

// ---- The stored form

namespace {

/// The record of one node, without its curves.
pb::KuvoTransform RecordOf(const AnimCom& animation, Ref<Transform> transform, const AnimationNode& node) {
    pb::KuvoTransform record;
    record.set_isik(node.isIk);
    record.set_relatepath(node.relative_path);
    // An empty path is logged but does not stop the save; the record is still returned, and
    // becomes "root" below if the node is the object itself.
    if (node.relative_path.empty()) {
        LogError("保存动画存档，但出现空{}", transform ? transform->GetName() : "null");
    }
    if (animation.isHuman && node.target) {
        if (const Ref<FKBone> bone = node.target->GetComponent<FKBone>(); bone && bone->CheckHumanBone()) {
            record.set_humanpath(EnumName(bone->bonePath));
        }
    }
    // The object's own node is recognised by its target, not by its path, and this overrides the
    // path set above.
    if (node.target.Get() == &animation.GetTransform()) {
        record.set_relatepath("root");
    } else if (animation.isHuman && animation.ikCom) {
        // Stored animation fits every actor whatever its model object is called: the reader puts its own name back.
        const std::string& rigName = animation.ikCom->GetName();
        std::string path = record.relatepath();
        if (!rigName.empty() && path.starts_with(rigName)) {
            // The search resumes 10 characters on because "ikcom_root" is 10 long: it skips the
            // text just inserted, so a rig name that occurs inside that text cannot make the loop
            // endless. With a rig called "Hero", "Hero/Hips" becomes "ikcom_root/Hips".
            for (size_t at = path.find(rigName); at != std::string::npos; at = path.find(rigName, at + 10)) {
                path.replace(at, rigName.size(), "ikcom_root");
            }
            record.set_relatepath(path);
        }
    }
    return record;
}

// Carries the name and channel without keys; the callers fill the frame list, since each takes its
// values from a different source.
pb::KuvoCurve CurveOf(const AnimationCurveData& curve) {
    pb::KuvoCurve stored;
    stored.set_keypath(curve.keyName);
    stored.set_channelname(ChannelKey(curve.chanel));
    return stored;
}

/// What an actor's keys were made on, for retargeting them onto another actor.
void WriteSkeleton(const AnimCom& animation, pb::KuvoAnim& anim) {
    // The rig supplies the mapping from bone names to BonePath, so without it there is nothing to
    // key the skeleton data by, and the message is left as it was.
    const Ref<FKComponet> fk = animation.ikCom ? animation.ikCom->fk : nullptr;
    if (!fk) return;
    const Ref<Animator> animator = animation.GetComponentInChildren<Animator>(Inactive::Include);
    // A missing animator or avatar costs just the rest transforms; the parent rotations and the
    // hips position come from the rig and are written anyway.
    if (animator && animator->GetAvatar()) {
        for (const RestNode& bone : animator->GetAvatar()->Skeleton()) {
            const BonePath path = fk->GetBonePathByName(bone.name).first;
            // Skeleton nodes that the rig does not map to a bone path are left out, as they would
            // have no name to be stored under.
            if (path == BonePath::None) continue;
            pb::NodeTransform rest;
            *rest.mutable_position() = ToPosition(bone.local.position);
            *rest.mutable_rotation() = ProtocalTools::QuaternionToStruct(bone.local.rotation);
            *rest.mutable_scale() = ToPosition(bone.local.scale);
            MapSet(*anim.mutable_originskeletonbonedata(), EnumName(path), rest);
        }
    }
    for (const auto& [path, rotation] : fk->tPoseBoneParentRotation) {
        MapSet(*anim.mutable_originboneparentrotation(), EnumName(path), ProtocalTools::QuaternionToStruct(rotation));
    }
    *anim.mutable_originalhipsworldposition() = ToPosition(fk->tposeHipsWorldPosition);
}

/// The records of the nodes that hold keys, each with every curve, keys or none.
void AppendRecords(const AnimCom& animation, const NodeMap& nodes, Records& records, TimeRange& range) {
    for (const auto& [transform, node] : nodes) {
        pb::KuvoTransform record = RecordOf(animation, transform, node);
        bool hasKeys = false;
        for (const auto& [key, curve] : node.curves) {
            pb::KuvoCurve& stored = *record.add_curve() = CurveOf(curve);
            for (const auto& [frame, keyframe] : curve.keyMap) {
                *stored.add_framelist() = keyframe;
                range.Widen(keyframe.time());
                hasKeys = true;
            }
        }
        // The flag spans all curves of the node: one key anywhere keeps the record with its empty
        // curves, while a node whose curves are all empty is dropped.
        if (hasKeys) AppendUnique(records, std::move(record));
    }
}

}  // namespace

// Returns nullopt when no nodes are passed and there is no layer 0. A layer without keys is not a
// failure: it gives a message with no records and no time range.
std::optional<pb::KuvoAnim> AnimCom::SaveAnim(const NodeMap* nodes) {
    if (!nodes) {
        AnimationLayer* base = FindLayer(0);
        if (!base) return std::nullopt;
        // While a clip is edited the base layer holds the clip's keys; the object's own are those set aside.
        nodes = isEditingAnimationClip ? &setAsideBase_ : &base->node_dict;
    }
    pb::KuvoAnim anim;
    anim.set_ishuman(isHuman);
    TimeRange range;
    AppendRecords(*this, *nodes, *anim.mutable_node_data(), range);
    if (isHuman) WriteSkeleton(*this, anim);
    range.WriteTo(anim);
    return anim;
}

// Builds on SaveAnim for the base keys and adds the layers as separate entries, so it returns
// nullopt in the same case.
std::optional<pb::KuvoAnim> AnimCom::SaveAnimWithLayers() {
    std::optional<pb::KuvoAnim> anim = SaveAnim();
    if (!anim) return std::nullopt;
    for (const auto& [index, layer] : animationLayers) {
        pb::AnimationLayerData data = LayerDataOf(layer);
        data.set_index(index);
        // The base layer's keys are the animation's own.
        if (index != 0) {
            // The layers' keys go to a throwaway range, so the times that SaveAnim wrote keep
            // describing the base keys alone, even if a layer reaches further.
            TimeRange unused;
            AppendRecords(*this, layer.node_dict, *data.mutable_node_data(), unused);
        }
        // A base layer is written only once it differs from a new animation's, so that an object whose layers were
        // never touched is saved as it always was.
        if ((index == -1 || index == 0) && data.node_data().empty() &&
            google::protobuf::util::MessageDifferencer::Equals(data, LayerDataOf(NewBaseLayer(index))))
            continue;
        *anim->add_layers() = std::move(data);
    }
    return anim;
}

// Keys of human bones are converted by a round trip: the clip is sampled on this object, its pose
// is handed to the standard skeleton, and the bone's local value is read back there. Without ikCom
// there is no standard skeleton, so this falls back to SaveAnim, with an empty message in place of
// nullopt.
pb::KuvoAnim AnimCom::SaveAnimWithStandardSkeleton(const NodeMap* nodes) {
    if (!ikCom) return SaveAnim(nodes).value_or(pb::KuvoAnim());
    StandardSkeleton& standard = ikCom->GetStandardSkeleton();
    Animator& standardAnimator = standard.GetAnimator();
    const Ref<Animator> own = GetComponentInChildren<Animator>(Inactive::Include);
    // The parent rotations and the hips position below are read from the live joints, so the
    // T-pose must be set first and the reading finished before the sampling further down moves the
    // skeleton.
    KuvoUtils::ForceToTPose(standardAnimator, false);

    pb::KuvoAnim anim;
    anim.set_ishuman(isHuman);
    if (const Shared<Avatar>& avatar = standardAnimator.GetAvatar()) {
        for (const auto& [bone, path] : BonesTools::HumanBodyBoneMappingDic()) {
            const Ref<Transform> joint = standardAnimator.GetBone(bone);
            if (!joint || path == BonePath::None) continue;
            const std::string name = EnumName(path);
            if (const Ref<Transform> parent = joint->Parent()) {
                MapSet(*anim.mutable_originboneparentrotation(), name,
                       ProtocalTools::QuaternionToStruct(parent->Rotation()));
            }
            // Rest transforms come from the avatar's own skeleton table, not from the posed joint.
            // A bone that the avatar does not list still has its parent rotation stored above.
            if (const std::optional<int> at = avatar->NodeOf(bone)) {
                const Placement& rest = avatar->Skeleton()[*at].local;
                pb::NodeTransform data;
                *data.mutable_position() = ToPosition(rest.position);
                *data.mutable_rotation() = ProtocalTools::QuaternionToStruct(rest.rotation);
                *data.mutable_scale() = ToPosition(rest.scale);
                MapSet(*anim.mutable_originskeletonbonedata(), name, data);
                if (bone == HumanBone::Hips) *anim.mutable_originalhipsworldposition() = ToPosition(joint->Position());
            }
        }
    }

    if (!nodes) {
        AnimationLayer* base = FindLayer(0);
        // Nothing has been sampled yet at this point, so returning without the replay at the end
        // leaves no sampled pose behind.
        if (!base) return anim;
        nodes = &base->node_dict;
    }
    TimeRange range;
    ClipSampler sampler;
    for (const auto& [transform, node] : *nodes) {
        pb::KuvoTransform record = RecordOf(*this, transform, node);
        Ref<Transform> sampleBone;
        if (const Ref<FKBone> bone = node.target ? node.target->GetComponent<FKBone>() : nullptr;
            bone && bone->CheckHumanBone() && bone->humanType != HumanBone::LastBone) {
            sampleBone = standardAnimator.GetBone(bone->humanType);
        }
        bool hasKeys = false;
        for (const auto& [key, constCurve] : node.curves) {
            // The const is cast away so that the caller's own curve and node are refreshed in
            // place; passing nodes here therefore does not leave them untouched.
            auto& curve = const_cast<AnimationCurveData&>(constCurve);
            pb::KuvoCurve& stored = *record.add_curve() = CurveOf(curve);
            curve.ResetCurve();
            const_cast<AnimationNode&>(node).SetCurve(curve);
            // Turns the last letter into an index: "localPosition.y" gives 'y' - 'x' = 1. For
            // other keys the number can be meaningless, so it is used solely behind the
            // IsTransformKey test below.
            const int axis = key.back() - 'x';
            for (const auto& [frame, keyframe] : curve.keyMap) {
                pb::KuvoKeyframe copy = keyframe;
                // All of these must hold for a value to be re-read; otherwise the key goes out
                // with the value it has. Time and the other keyframe fields come from the copy in
                // both cases.
                if (sampleBone && own && own->IsHuman() && node.clip && IsTransformKey(key)) {
                    // The three steps depend on each other: sampling poses this object, SetPose
                    // carries that pose to the standard skeleton, and only then does sampleBone
                    // hold the value for this time. The stored keyframe itself is not changed,
                    // just its copy.
                    sampler.Sample(*node.clip, GetTransform(), copy.time());
                    standard.SetPose(own->GetPose(own->GetTransform()));
                    const Vec3 value =
                        key.starts_with("localPosition") ? sampleBone->LocalPosition() : sampleBone->LocalEulerAngles();
                    copy.set_value(value[axis]);
                }
                *stored.add_framelist() = copy;
                range.Widen(copy.time());
                hasKeys = true;
            }
        }
        if (hasKeys) AppendUnique(anim, std::move(record));
    }
    Log("动画保存成功，是不是人:{}", isHuman ? "True" : "False");
    range.WriteTo(anim);
    // Sampling left the object posed at the last key read, so the timeline's current frame is
    // played again to bring its pose back.
    PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
    return anim;
}

// Writes each keyed curve as one value per frame over the range shared by all nodes, so every
// baked curve has the same frames, even where its own keys begin later or end earlier.
pb::KuvoAnim AnimCom::BakeAnim(const NodeMap* nodes) {
    if (!nodes) {
        AnimationLayer* base = FindLayer(0);
        static const NodeMap kNone;
        nodes = base ? &base->node_dict : &kNone;
    }
    pb::KuvoAnim anim;
    anim.set_ishuman(isHuman);
    TimeRange range;
    for (const auto& [transform, node] : *nodes) {
        for (const auto& [key, curve] : node.curves) {
            // Curves are refreshed in this first pass because the second pass evaluates them; here
            // too it is the caller's data that is touched.
            const_cast<AnimationCurveData&>(curve).ResetCurve();
            for (const auto& [frame, keyframe] : curve.keyMap) range.Widen(keyframe.time());
        }
    }
    // Infinite bounds mean that no key was found, and converting them to an integer would be
    // undefined, so both ends get the same placeholder instead.
    const int first = std::isfinite(range.lowest) ? FrameOfTime(range.lowest) : std::numeric_limits<int>::min();
    const int last = std::isfinite(range.highest) ? FrameOfTime(range.highest) : std::numeric_limits<int>::min();
    // One record a frame: a stray key far out would make the bake write without end.
    if (first <= last && static_cast<int64_t>(last) - first >= kMaxBakeFrames) {
        LogError("{}: the keys span frames {} to {}, more than the {} frames that can be baked", GetName(), first, last,
                 kMaxBakeFrames);
        throw Error("The keys of {} span {} frames; at most {} can be baked", GetName(),
                    static_cast<int64_t>(last) - first + 1, kMaxBakeFrames);
    }
    for (const auto& [transform, node] : *nodes) {
        pb::KuvoTransform record = RecordOf(*this, transform, node);
        for (const auto& [key, curve] : node.curves) {
            if (curve.IsEmpty()) continue;
            pb::KuvoCurve& stored = *record.add_curve() = CurveOf(curve);
            // The last keyed frame is baked too, so that a split keeps the final pose.
            size_t segment = 0;
            // The counter is 64 bits wide so that stepping past a last frame equal to the largest
            // int still ends the loop.
            for (int64_t f = first; f <= last; ++f) {
                pb::KuvoKeyframe& baked = *stored.add_framelist();
                baked.set_time(static_cast<float>(f) / kFrameRate);
                baked.set_value(curve.GetCurve().Evaluate(baked.time(), segment));
            }
        }
        // Unlike in AppendRecords, a node without keys gets a record too, one with no curves.
        AppendUnique(anim, std::move(record));
    }
    return anim;
}

// ---- Merging the layers onto the timeline's clips

void AnimCom::CombineAllToBaseLayer() {
    Log("合并动画 {}", GetName());
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    // An edit of one of the clips ends first, keeping its changes: meanwhile the timeline plays that clip alone, on its
    // own frames, and the base layer holds its keys.
    if (const TimeLineTrackNode* track = timeline ? timeline->GetTrack(ArchiveIndex(), pb::AnimationTrack) : nullptr) {
        timeline->EndEditOn(*track);
    }
    // The merge reads the clips from the timeline and the keys from the layers, so it has to
    // finish before the track is removed and the animation deleted. The result is a map of its own
    // and outlives both.
    NodeMap nodes = CombineAllAnimations();
    if (timeline) timeline->RemoveTrack(ArchiveIndex(), pb::AnimationTrack);
    DeleteAnim();
    LoadAnim(std::move(nodes), AnimType::FullAnim, true);
}

// Returns the merged curves without changing the layers. When the timeline has no mixed clips for
// this object, the result is a plain copy of the base layer's nodes, or an empty map without that
// layer.
NodeMap AnimCom::CombineAllAnimations() {
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    std::optional<NodeMap> mixed = timeline ? timeline->GetMixClipsData(ArchiveIndex()) : std::nullopt;
    if (!mixed) {
        AnimationLayer* base = FindLayer(0);
        return base ? base->node_dict : NodeMap();
    }
    NodeMap result = std::move(*mixed);
    // What the clips alone give, at every frame that they span, to each channel that a layer plays over, before any
    // layer is weighed on.
    std::map<std::pair<const Transform*, std::string>, std::map<int, float>> clipsAlone;
    for (const auto& [index, layer] : animationLayers) {
        if (!layer.isActive) continue;
        for (const auto& [transform, layerNode] : layer.node_dict) {
            const auto base = result.find(transform);
            // IK nodes are passed over here and in the merge below, so their layer keys do not
            // reach the result.
            if (layerNode.isIk || base == result.end()) continue;
            for (const auto& [key, curve] : layerNode.curves) {
                const auto clips = base->second.curves.find(key);
                if (clips == base->second.curves.end()) continue;
                std::map<int, float>& values = clipsAlone[{transform.Get(), key}];
                // When several layers play over the same channel, emplace keeps the values already
                // there; they would be equal anyway, as the result is not modified during this
                // pass.
                for (const auto& [frame, keyframe] : clips->second.keyMap) values.emplace(frame, keyframe.value());
            }
        }
    }
    const int objectIndex = ArchiveIndex();
    for (auto& [index, layer] : animationLayers) {
        if (!layer.isActive) continue;
        for (auto layerEntry = layer.node_dict.begin(); layerEntry != layer.node_dict.end(); ++layerEntry) {
            const Ref<Transform> transform = layerEntry->first;
            AnimationNode& layerNode = layerEntry.value();
            if (layerNode.isIk) continue;
            auto found = result.find(transform);
            if (found == result.end()) {
                // With no base to offset from, the layer's node is taken over whole, with its
                // values unscaled by the layer's weight. The same goes below for a channel that
                // the base node lacks.
                result.insert({transform, layerNode});
                continue;
            }
            AnimationNode& base = found.value();
            // Every layer plays as its offset from the clips alone, whatever the layers before it add: so it is
            // measured against the clips here too, and not against the base that earlier layers have already lifted.
            const auto clips = [&](int x, const std::string& key, float value) {
                if (const auto curve = clipsAlone.find({transform.Get(), key}); curve != clipsAlone.end()) {
                    if (const auto at = curve->second.find(x); at != curve->second.end()) return at->second;
                }
                // Reached for a channel or frame that the snapshot does not hold. The timeline
                // cannot be null here, because the mixed clips that got the merge this far came
                // from it.
                return timeline->GetMixFrameValue(objectIndex, x, transform, key, value);
            };
            // Gives the base's full rotation at a time, since a single angle does not define one.
            // An axis without a keyed curve keeps the angle passed in, which is the transform's
            // present one.
            const auto eulersAt = [&](float time, Vec3 angles) {
                static const std::string kKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
                for (int axis = 0; axis < 3; ++axis) {
                    if (const AnimationCurveData* curve = base.GetCurveData(kKeys[axis]); curve && !curve->IsEmpty()) {
                        angles[axis] = curve->GetCurve().Evaluate(time);
                    }
                }
                return angles;
            };
            for (auto& [key, L] : layerNode.curves) {
                AnimationCurveData* B = base.GetCurveData(key);
                if (!B) {
                    base.curves.insert({key, L});
                    continue;
                }
                if (L.IsEmpty()) continue;
                const Vec3 present = transform ? transform->LocalEulerAngles() : Vec3{};
                // Only Euler channels get an axis from 0 to 2; -1 sends the rest down the additive
                // path.
                const int axis = key.starts_with("localEulerAngles.") ? key.back() - 'x' : -1;
                const auto plain = [&](int x, float value) { return clips(x, key, value); };
                // Rewrites the keys that the base already has and adds none, so the layer is felt
                // at the base's frames alone.
                for (auto& [f, k] : B->keyMap) {
                    // Layer weights are percentages and can differ by frame. On a plain channel, a
                    // base value of 10, an offset of 4 and a weight of 50 give 10 + 0.5 * 4 = 12.
                    const float w = static_cast<float>(GetLayerWeight(index, f)) / 100;
                    if (axis < 0) {
                        if (const std::optional<float> d = LayerOffset(L, static_cast<float>(f), plain)) {
                            k.set_value(k.value() + w * *d);
                        }
                        continue;
                    }
                    // The layer turns the base's whole rotation at this key, as playing turns the clips' rotation.
                    Vec3 angles = eulersAt(k.time(), present);
                    // The key's exact value replaces the evaluated one on this axis, so the
                    // rotation being turned is the one this key stands for.
                    angles[axis] = k.value();
                    const std::optional<Quat> turn = LayerTurn(layerNode, f, angles, clips);
                    if (!turn) continue;
                    const Quat at = Quat::Euler(angles);
                    // The turn is multiplied on the right, so it acts in the base rotation's own
                    // frame. The weight is clamped for the blend between the two rotations,
                    // whereas the additive path above uses it as it is.
                    const Quat q = Slerp(at, at * *turn, std::clamp(w, 0.0f, 1.0f));
                    // The reading nearest the base's own angles: the other axes keep theirs, which this curve's angle
                    // must fit.
                    k.set_value(KuvoUtils::CalculateEuler(angles, q)[axis]);
                }
            }
        }
        // The next layer is merged onto the updated base.
        for (auto entry = result.begin(); entry != result.end(); ++entry) {
            AnimationNode& node = entry.value();
            for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
                // Refreshing waits until the layer has gone through all its nodes. Doing it per
                // channel would let the y and z curves of a rotation be measured against an x that
                // this same layer had already turned.
                curve.value().ResetCurve();
                node.SetCurve(curve->second);
            }
        }
    }
    return result;
}

// Extracts the face curves keyed on the object itself in the base layer. Without that layer or
// node, the drive is returned as constructed, with no record assigned.
AnimCom::FaceDrive AnimCom::SaveFaceDrive() {
    FaceDrive drive;
    AnimationLayer* base = FindLayer(0);
    if (!base) return drive;
    const auto found = base->node_dict.find(GetTransform());
    if (found == base->node_dict.end()) return drive;
    pb::KuvoTransform record;
    record.set_relatepath("root");
    for (const auto& [key, curve] : found->second.curves) {
        // Empty curves must be skipped, since the first and last entries of keyMap are read below.
        if (curve.chanel != set_blendshape_value || curve.IsEmpty()) continue;
        pb::KuvoCurve& stored = *record.add_curve();
        stored.set_channelname("set_blendshape_value");
        std::string name = curve.keyName;
        // The prefix with its "&" is 21 characters long, so "set_blendshape_value&smile" becomes
        // "smile". The loop repeats until no occurrence is left.
        for (size_t at; (at = name.find("set_blendshape_value&")) != std::string::npos;) name.erase(at, 21);
        stored.set_keypath(name);
        for (const auto& [frame, keyframe] : curve.keyMap) *stored.add_framelist() = keyframe;
        // The span comes from the frame numbers that index keyMap, not from the keyframes' own
        // times: curves keyed on frames 12 to 48 reach from 0.5 s to 2 s.
        drive.begin = std::min(drive.begin, static_cast<float>(curve.keyMap.begin()->first) / kFrameRate);
        drive.end = std::max(drive.end, static_cast<float>(curve.keyMap.rbegin()->first) / kFrameRate);
    }
    drive.record = std::move(record);
    return drive;
}

}  // namespace Kuvo3
