#include "animation/timeline/kuvo_animation_behaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/particles/particle_emitter.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

using Ext = pb::AnimationClipExt;

constexpr int kFps = 24;

// The bones that each banned body part leaves to other sources.
std::vector<BonePath> BonesOf(Ext::BanBodyPart part) {
    const auto range = [](BonePath first, BonePath last) {
        std::vector<BonePath> bones;
        for (int b = static_cast<int>(first); b <= static_cast<int>(last); ++b)
            bones.push_back(static_cast<BonePath>(b));
        return bones;
    };
    const auto join = [](std::vector<BonePath> a, const std::vector<BonePath>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    using enum BonePath;
    switch (part) {
        case Ext::Body: return {Hips};
        case Ext::Spine: return {Spine, Spine1, Spine2};
        case Ext::Head: return {Head, Neck, Neck1};
        case Ext::Leftfoot:
            return join({LeftFoot, LeftUpLeg, LeftLeg, LeftToeBase}, range(LeftFootIndex1, LeftFootExtraFinger4));
        case Ext::Rightfoot:
            return join({RightFoot, RightUpLeg, RightLeg, RightToeBase}, range(RightFootIndex1, RightFootExtraFinger4));
        case Ext::Leftshoulder: return {LeftShoulder, LeftArm};
        case Ext::Rightshoulder: return {RightShoulder, RightArm};
        case Ext::Lefthand: return join({LeftHand}, range(LeftHandIndex1, LeftHandThumb4));
        case Ext::Righthand: return join({RightHand}, range(RightHandIndex1, RightHandThumb4));
        case Ext::Leftarmbend: return {LeftForeArm};
        case Ext::Rightarmbend: return {RightForeArm};
        default: return {};
    }
}

std::set<BonePath> BannedBones(const std::vector<Ext::BanBodyPart>& parts) {
    std::set<BonePath> banned;
    for (const Ext::BanBodyPart part : parts) {
        for (const BonePath bone : BonesOf(part)) banned.insert(bone);
    }
    return banned;
}

bool IsBanned(const std::set<BonePath>& banned, const Ref<Transform>& transform) {
    if (banned.empty() || !transform) return false;
    const Ref<FKBone> bone = transform->GetComponent<FKBone>();
    return bone && banned.contains(bone->bonePath);
}

std::vector<Ext::RootTransformType> AllRootTypes() {
    std::vector<Ext::RootTransformType> all;
    for (int t = Ext::PositionX; t <= Ext::ScaleZ; ++t) all.push_back(static_cast<Ext::RootTransformType>(t));
    return all;
}

template <class Enum, class List>
std::vector<Enum> ListOf(const List& values) {
    std::vector<Enum> list;
    for (const int v : values) list.push_back(static_cast<Enum>(v));
    return list;
}

float NormaliseDegrees(float angle) {
    if (angle < -0.005729578f) angle += 360;
    if (angle > 359.99426f) angle -= 360;
    return angle;
}

Vec3 Normalised(Vec3 euler) {
    return {NormaliseDegrees(euler.x), NormaliseDegrees(euler.y), NormaliseDegrees(euler.z)};
}

float ValueOr(const ClipFrameData& data, const char* key, float fallback) {
    const auto found = data.datas.find(key);
    return found == data.datas.end() ? fallback : found->second.value;
}

constexpr const char* kPositionKeys[] = {"localPosition.x", "localPosition.y", "localPosition.z"};
constexpr const char* kEulerKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
constexpr const char* kScaleKeys[] = {"localScale.x", "localScale.y", "localScale.z"};

/// A transform's local place in a pose: its position, Euler angles and scale.
struct LocalPlace {
    Vec3 position, euler, scale;
};

/// Where `point` lies in the space of the parent of `root`, one of its ancestors, with each transform on the way placed
/// by `place`; none when `point` is not below `root`.
template <class Place>
std::optional<Vec3> PlaceBelow(const Transform& root, Ref<Transform> point, const Place& place) {
    Vec3 at{0, 0, 0};
    for (Ref<Transform> step = point; step; step = step->Parent()) {
        const LocalPlace local = place(*step);
        at = local.position + Quat::Euler(local.euler) * (local.scale * at);
        if (step.Get() == &root) return at;
    }
    return std::nullopt;
}

}  // namespace

Vec3 AnglesNear(Quat turn, Vec3 near) {
    const Vec3 read = turn.EulerAngles();
    const Vec3 other{Repeat(180 - read.x, 360), Repeat(read.y + 180, 360), Repeat(read.z + 180, 360)};
    const auto away = [&](Vec3 angles) {
        float sum = 0;
        for (int axis = 0; axis < 3; ++axis) sum += std::abs(DeltaAngle(near[axis], angles[axis]));
        return sum;
    };
    return away(other) < away(read) ? other : read;
}

Ref<AnimCom> KuvoAnimationBehaviour::AnimationOf(int objIndex) {
    Ref<AnimCom> found;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& archive) {
        if (archive.index == objIndex) found = AnimCom::CheckAnimation(archive.GetTransform());
    });
    return found;
}

void KuvoAnimationBehaviour::Init(int objIndex) { animCom = AnimationOf(objIndex); }

pb::AnimationClipExt KuvoAnimationBehaviour::Ext() const {
    pb::AnimationClipExt ext;
    if (clipType == Ext::Kuvo) ext.set_clippath(clipPath);
    ext.set_playmode(playMode);
    ext.set_mode(rootTransformMode);
    for (const RootType type : rootTransformTypes) ext.add_types(type);
    ext.set_cliptype(clipType);
    for (const BanPart part : banList) ext.add_banbodyparts(part);
    return ext;
}

std::optional<pb::KuvoTimeLineClip> KuvoAnimationBehaviour::GetData() const { return Record(true); }

std::optional<pb::KuvoTimeLineClip> KuvoAnimationBehaviour::GetOutline() const { return Record(false); }

const NodeMap& KuvoAnimationBehaviour::ShownKeys() const {
    if (editing_ && animCom) {
        if (const auto base = animCom->animationLayers.find(0); base != animCom->animationLayers.end()) {
            return base->second.node_dict;
        }
    }
    return node_dict;
}

pb::KuvoTimeLineClip KuvoAnimationBehaviour::Record(bool withKeys) const {
    pb::KuvoTimeLineClip data;
    data.set_begin(begin);
    data.set_end(end);
    data.set_clipname(clipName);
    pb::AnimationClipExt ext = Ext();
    // A clip that never had keys is written without any, so that it reads back as it was. One being edited is written,
    // saved or copied as it shows.
    const NodeMap& keys = ShownKeys();
    if (withKeys && animCom && !keys.empty()) {
        if (std::optional<pb::KuvoAnim> saved = animCom->SaveAnim(&keys)) {
            // The motion lasts as long as the clip's material, which may hold on past its last key: read back with the
            // span of its keys instead, the clip would play at another pace.
            if (originDuration > 0) saved->set_totaltime(originDuration);
            *ext.mutable_clipanim() = *saved;
        }
    }
    data.mutable_clipdata()->PackFrom(ext);
    return data;
}

void KuvoAnimationBehaviour::SetData(const pb::KuvoTimeLineClip& data, const std::string& key) {
    if (!key.empty()) {
        const pb::AnimationClipExt ext =
            data.has_clipdata() ? Unpack<pb::AnimationClipExt>(data.clipdata()) : pb::AnimationClipExt{};
        if (key == "Time") {
            begin = data.begin();
            end = data.end();
            duration = std::abs(end - begin);
            // A model's own clip or an effect plays at its own pace, as one placed or read back with both ends does: a
            // longer span holds it, rather than slowing it down until the scene is opened again.
            if (clipType != Ext::Kuvo) originDuration = duration;
        } else if (key == "PlayMode") {
            playMode = ext.playmode();
        } else if (key == "RootTransFormMode") {
            rootTransformMode = ext.mode();
        } else if (key == "RootTransFormType") {
            rootTransformTypes = ListOf<RootType>(ext.types());
        } else if (key == "AnimationBanPart") {
            banList = ListOf<BanPart>(ext.banbodyparts());
        }
        return;
    }

    const std::optional<pb::AnimationClipExt> taken = TakeFields(data);
    if (!taken) return;
    const pb::AnimationClipExt& ext = *taken;
    switch (clipType) {
        case Ext::Particle: {
            const Ref<ParticleEmitter> particles =
                animCom ? animCom->GetComponentInChildren<ParticleEmitter>(Inactive::Include) : nullptr;
            if (!particles) return;
            const float length =
                data.end() != 0 ? duration : particles->settings.duration + particles->settings.lifetime.max;
            if (data.end() == 0) {
                end = begin + length;
                duration = length;
            }
            originDuration = length;
            particles->settings.loop = playMode == Ext::Loop;
            particles->Stop();
            return;
        }
        case Ext::Vexa: {
            const Ref<ClipPlayer> player =
                animCom ? animCom->GetComponentInChildren<ClipPlayer>(Inactive::Include) : nullptr;
            if (!player || player->States().empty()) {
                LogError("该资源未包含内置片段");
                return;
            }
            const auto state = std::ranges::find(player->States(), clipName, &ClipState::name);
            if (state == player->States().end() || !state->clip) return;
            if (data.end() != 0) {
                originDuration = duration;
            } else {
                const float length = state->clip->Length();
                end = begin + length;
                duration = originDuration = length;
            }
            return;
        }
        default: break;
    }

    std::optional<pb::KuvoAnim> loaded;
    if (ext.has_clipanim()) {
        loaded = ext.clipanim();
    } else if (!ext.clippath().empty()) {
        loaded = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(ext.clippath());
    }
    if (loaded) TakeMotion(std::move(*loaded), data, ext.isself(), nullptr);
}

void KuvoAnimationBehaviour::SetDecodedData(const pb::KuvoTimeLineClip& data, DecodedMotion motion) {
    const std::optional<pb::AnimationClipExt> ext = TakeFields(data);
    if (clipType != Ext::Kuvo) throw Error("The clip {} holds no keys of its own to take a motion", clipName);
    TakeMotion(std::move(motion.anim), data, ext && ext->isself(), &motion.nodes);
}

std::optional<pb::AnimationClipExt> KuvoAnimationBehaviour::TakeFields(const pb::KuvoTimeLineClip& data) {
    clipName = data.clipname();
    begin = data.begin();
    end = data.end();
    duration = std::abs(end - begin);
    if (!data.has_clipdata()) return std::nullopt;
    pb::AnimationClipExt ext = Unpack<pb::AnimationClipExt>(data.clipdata());
    playMode = ext.playmode();
    clipType = ext.cliptype();
    banList = ListOf<BanPart>(ext.banbodyparts());
    rootTransformTypes = ext.types().empty() ? AllRootTypes() : ListOf<RootType>(ext.types());
    // Kept even when the file cannot be read, so that the clip is saved back as it came.
    clipPath = ext.clippath();
    return ext;
}

void KuvoAnimationBehaviour::TakeMotion(pb::KuvoAnim loaded, const pb::KuvoTimeLineClip& data, bool isSelf,
                                        NodeMap* decoded) {
    anim = std::move(loaded);
    if (anim.totaltime() == 0 && anim.node_data_size() > 0) anim.set_totaltime(KuvoUtils::CaculteAnimTotalTime(anim));
    if (anim.totaltime() == 0) LogError("加载动画长度为0，请注意");
    originDuration = anim.totaltime();
    if (data.end() == 0) {
        end = begin + anim.totaltime();
        duration = anim.totaltime();
    }
    // A motion converted from another program names its bones below the rig, and is read as it is read into keys.
    if (animCom && decoded) {
        node_dict = std::move(*decoded);
    } else if (animCom) {
        node_dict = anim.isthirdparty() ? animCom->DecodeAnim2(anim, 0) : animCom->DecodeAnim(anim, 0, isSelf);
    }
}

float KuvoAnimationBehaviour::GetRealTime(float t) const {
    const float speed = Speed();
    if (speed == 0 || duration == 0) return 0;
    const float elapsed = playMode == Ext::Loop ? std::fmod(t - begin, duration) : t - begin;
    return elapsed / speed;
}

float KuvoAnimationBehaviour::GetParticleTime(float t) const {
    const float speed = Speed();
    if (speed == 0) return 0;
    const float d = (t - begin) / speed;
    return playMode == Ext::Loop ? d : std::clamp(d, 0.0f, duration);
}

float KuvoAnimationBehaviour::GetFrameWeight(float time, Ref<Transform> transform, const std::string& keyName) const {
    const auto node = node_dict.find(transform);
    if (node == node_dict.end()) return -std::numeric_limits<float>::infinity();
    const auto curve = node->second.curves.find(keyName);
    if (curve == node->second.curves.end()) return -std::numeric_limits<float>::infinity();
    return curve->second.GetCurve().Evaluate(time);
}

std::optional<ClipFrameSet> KuvoAnimationBehaviour::GetFrameData(float time, const ClipFrameSet* previousClip) const {
    ClipFrameSet result;
    const bool human = animCom && animCom->isHuman && animCom->ikCom && animCom->ikCom->fk;
    const auto fkTransform = [&](BonePath path) -> Ref<Transform> {
        if (!human) return animCom ? Ref<Transform>(animCom->GetTransform()) : nullptr;
        const Ref<FKBone> bone = animCom->ikCom->fk->GetBone(path);
        return bone ? Ref<Transform>(bone->GetTransform()) : nullptr;
    };

    const std::set<BonePath> banned = BannedBones(banList);

    // Where the earlier clips leave the reference transform. A figure carries on from its hips, turned and sized as the
    // hips were; from a foot, with that foot where it stood and the hips turned as they were; and from its root, which
    // its clips leave in place, in its own place. The hips take no place, turn or size of another bone, whose channels
    // are of its own parent's space: the figure would sink to the floor and tip over. A channel that the earlier clips
    // do not set gives nothing to carry on from, and this clip plays its own there.
    Vec3 leftAt{0, 0, 0}, leftTurn{0, 0, 0}, leftSize{1, 1, 1};
    bool leftP[3] = {}, leftE[3] = {}, leftS[3] = {};  ///< Which channels the earlier clips set.
    const bool continues = previousClip && rootTransformMode != Ext::None && !(human && rootTransformMode == Ext::Root);
    Ref<Transform> planted;  ///< The foot that a figure carries on from.
    if (continues) {
        Ref<Transform> reference;
        if (!human) {
            reference = animCom ? Ref<Transform>(animCom->GetTransform()) : nullptr;
        } else {
            reference = fkTransform(BonePath::Hips);
            if (rootTransformMode == Ext::LeftFoot) planted = fkTransform(BonePath::LeftFoot);
            if (rootTransformMode == Ext::RightFoot) planted = fkTransform(BonePath::RightFoot);
        }
        const auto found = reference ? previousClip->find(reference) : previousClip->end();
        if (found != previousClip->end()) {
            const auto take = [&](const char* key, float& value, bool& taken) {
                if (const auto channel = found->second.datas.find(key); channel != found->second.datas.end()) {
                    value = channel->second.value;
                    taken = true;
                }
            };
            for (int axis = 0; axis < 3; ++axis) {
                take(kPositionKeys[axis], leftAt[axis], leftP[axis]);
                take(kEulerKeys[axis], leftTurn[axis], leftE[axis]);
                take(kScaleKeys[axis], leftSize[axis], leftS[axis]);
            }
        }
    }

    const int frame = RoundToInt(GetRealTime(time) * kFps);
    const float sampleTime = static_cast<float>(frame) / kFps;
    const Ref<Transform> rootNode = RootNode();

    for (const auto& [transform, node] : ShownKeys()) {
        if (IsBanned(banned, transform)) continue;
        ClipFrameData data;
        for (const auto& [key, curve] : node.curves) {
            data.datas.insert({key, ClipKeyData{curve.chanel, key, time, curve.GetCurve().Evaluate(sampleTime)}});
        }

        if (continues && transform && transform == rootNode) {
            Vec3 A = transform->LocalPosition(), B = A;
            Vec3 AE = transform->LocalEulerAngles(), BE = AE;
            Vec3 P0 = leftAt, E0 = leftTurn;
            for (int axis = 0; axis < 3; ++axis) {
                if (const auto c = node.curves.find(kPositionKeys[axis]); c != node.curves.end()) {
                    A[axis] = c->second.GetCurve().Evaluate(0);
                    B[axis] = c->second.GetCurve().Evaluate(sampleTime);
                }
                if (const auto c = node.curves.find(kEulerKeys[axis]); c != node.curves.end()) {
                    AE[axis] = c->second.GetCurve().Evaluate(0);
                    BE[axis] = c->second.GetCurve().Evaluate(sampleTime);
                }
                if (!leftP[axis]) P0[axis] = A[axis];
                if (!leftE[axis]) E0[axis] = AE[axis];
            }
            const auto has = [&](RootType type) {
                return std::ranges::find(rootTransformTypes, type) != rootTransformTypes.end();
            };
            const auto write = [&](const char* key, float value) {
                if (auto found = data.datas.find(key); found != data.datas.end()) found.value().value = value;
            };
            const Quat R = Quat::Euler(E0) * Inverse(Quat::Euler(AE));
            if (planted) {
                // The hips go where they put the foot back where the earlier clips left it, as this clip's start
                // places it.
                const auto placeIn = [&](const auto& valueOf) {
                    return [&valueOf](const Transform& step) {
                        LocalPlace local{step.LocalPosition(), step.LocalEulerAngles(), step.LocalScale()};
                        for (int axis = 0; axis < 3; ++axis) {
                            local.position[axis] = valueOf(step, kPositionKeys[axis], local.position[axis]);
                            local.euler[axis] = valueOf(step, kEulerKeys[axis], local.euler[axis]);
                            local.scale[axis] = valueOf(step, kScaleKeys[axis], local.scale[axis]);
                        }
                        return local;
                    };
                };
                const auto before = [&](const Transform& step, const char* key, float fallback) {
                    const auto found = previousClip->find(Ref<Transform>(const_cast<Transform&>(step)));
                    return found == previousClip->end() ? fallback : ValueOr(found->second, key, fallback);
                };
                const auto atStart = [&](const Transform& step, const char* key, float fallback) {
                    const auto found = ShownKeys().find(Ref<Transform>(const_cast<Transform&>(step)));
                    if (found == ShownKeys().end()) return fallback;
                    const auto curve = found->second.curves.find(key);
                    return curve == found->second.curves.end() || curve->second.IsEmpty()
                               ? fallback
                               : curve->second.GetCurve().Evaluate(0);
                };
                const std::optional<Vec3> left = PlaceBelow(*transform, planted, placeIn(before));
                const std::optional<Vec3> starts = PlaceBelow(*transform, planted, placeIn(atStart));
                if (left && starts) P0 = *left + R * (A - *starts);
            }
            // Read near the clip's own angles moved on by the turn it carries on from, so that an axis carried alone
            // takes its part of the turn rather than of another reading of it.
            const Vec3 rotated = Normalised(AnglesNear(R * Quat::Euler(BE), BE + (E0 - AE)));
            const Vec3 moved = R * (B - A), turned = R * B;
            for (int axis = 0; axis < 3; ++axis) {
                if (has(static_cast<RootType>(Ext::RotationX + axis))) write(kEulerKeys[axis], rotated[axis]);
                const bool carries = has(static_cast<RootType>(Ext::PositionX + axis));
                write(kPositionKeys[axis], carries ? P0[axis] + moved[axis] : turned[axis]);
                if (has(static_cast<RootType>(Ext::ScaleX + axis))) {
                    const auto c = node.curves.find(kScaleKeys[axis]);
                    if (c == node.curves.end()) continue;
                    const float first = c->second.GetCurve().Evaluate(0);
                    // A clip that starts at no scale keeps the earlier clip's scale as it is.
                    const float ratio = first != 0 ? c->second.GetCurve().Evaluate(sampleTime) / first : 1;
                    write(kScaleKeys[axis], (leftS[axis] ? leftSize[axis] : first) * ratio);
                }
            }
        }
        result.insert({transform, std::move(data)});
    }
    return result;
}

std::pair<std::optional<pb::KuvoTimeLineClip>, std::optional<pb::KuvoTimeLineClip>> KuvoAnimationBehaviour::Spilt(
    float splitTime) {
    if (clipType != Ext::Kuvo || !(begin < splitTime && splitTime < end) || !animCom) return {};
    // A clip shows whole frames of its own keys, counted from its start. The cut falls on the frame shown at
    // `splitTime`, so that the second half counts its frames from there: cut between two frames of a clip drawn out
    // on the timeline, it would show every later pose a fraction of a frame off.
    const int cut = RoundToInt(GetRealTime(splitTime) * kFps);
    const float d = static_cast<float>(cut) / kFps;
    const float at = begin + d * Speed();
    if (!(begin < at && at < end)) return {};
    // The halves keep the clip's settings: its root mode and axes and its banned parts play as they did.
    const pb::AnimationClipExt ext = Ext();

    pb::KuvoAnim first = animCom->BakeAnim(&node_dict);
    pb::KuvoAnim second = first;
    const auto frameOf = [](const pb::KuvoKeyframe& key) { return RoundToInt(key.time() * kFps); };
    for (int n = 0; n < first.node_data_size(); ++n) {
        for (int c = 0; c < first.node_data(n).curve_size(); ++c) {
            auto* keysA = first.mutable_node_data(n)->mutable_curve(c)->mutable_framelist();
            auto* keysB = second.mutable_node_data(n)->mutable_curve(c)->mutable_framelist();
            if (keysA->empty()) continue;
            // The bake keys every frame from a curve's first key to its last, and holds its ends beyond them. A cut
            // before the first key or after the last would leave one half without any: each half gets the pose at
            // the cut, which it then holds as the whole clip did.
            pb::KuvoKeyframe atCut = frameOf(*keysA->begin()) >= cut ? *keysA->begin() : *keysA->rbegin();
            for (const pb::KuvoKeyframe& key : *keysA) {
                if (frameOf(key) == cut) atCut = key;
            }
            atCut.set_time(static_cast<float>(cut) / kFps);
            for (int k = keysA->size(); k-- > 0;) {
                if (frameOf((*keysA)[k]) > cut) keysA->DeleteSubrange(k, 1);
            }
            for (int k = keysB->size(); k-- > 0;) {
                if (frameOf((*keysB)[k]) < cut) keysB->DeleteSubrange(k, 1);
            }
            if (keysA->empty() || frameOf(*keysA->rbegin()) < cut) *keysA->Add() = atCut;
            if (keysB->empty() || frameOf(*keysB->begin()) > cut) {
                *keysB->Add() = atCut;
                std::rotate(keysB->rbegin(), keysB->rbegin() + 1, keysB->rend());
            }
            for (auto& key : *keysB) key.set_time(static_cast<float>(frameOf(key) - cut) / kFps);
        }
    }
    const float whole = originDuration;
    first.set_begin(0), first.set_end(d), first.set_totaltime(d);
    second.set_begin(0), second.set_end(whole - d), second.set_totaltime(whole - d);

    const auto half = [&](const char* suffix, float from, float to, pb::KuvoAnim keys) {
        pb::KuvoTimeLineClip clip;
        clip.set_clipname(clipName + suffix);
        clip.set_begin(from);
        clip.set_end(to);
        pb::AnimationClipExt content = ext;
        *content.mutable_clipanim() = std::move(keys);
        content.set_isself(true);
        clip.mutable_clipdata()->PackFrom(content);
        return clip;
    };
    return {half("_1", begin, at, std::move(first)), half("_2", at, end, std::move(second))};
}

void KuvoAnimationBehaviour::Resize() {
    float first = std::numeric_limits<float>::max(), last = std::numeric_limits<float>::lowest();
    for (const auto& [transform, node] : node_dict) {
        for (const auto& [key, curve] : node.curves) {
            for (const auto& [frame, keyframe] : curve.keyMap) {
                first = std::min(first, keyframe.time());
                last = std::max(last, keyframe.time());
            }
        }
    }
    if (first > last) return;
    begin = first;
    end = last;
    duration = end - begin;
}

namespace {
NodeMap Cloned(const NodeMap& nodes) {
    NodeMap copy;
    for (const auto& [transform, node] : nodes) copy.insert({transform, node.Clone()});
    return copy;
}
}  // namespace

void KuvoAnimationBehaviour::BeginEdit() {
    if (!animCom || animCom->isEditingAnimationClip) return;
    animCom->EditAnimationClip(Cloned(node_dict));
    editing_ = animCom->isEditingAnimationClip;
}

void KuvoAnimationBehaviour::EndEdit() {
    if (!animCom || !std::exchange(editing_, false)) return;
    node_dict = animCom->EndEditAnmationClip();
}

void KuvoAnimationBehaviour::Save() {
    if (animCom && editing_) node_dict = animCom->SaveAnmationClip();
}

void KuvoAnimationBehaviour::Revert() {
    if (animCom && editing_) animCom->RevertAnmationClip(Cloned(node_dict));
}

Ref<Transform> KuvoAnimationBehaviour::RootNode() const {
    if (!animCom) return nullptr;
    if (animCom->isHuman && animCom->ikCom && animCom->ikCom->fk) {
        const Ref<FKBone> hips = animCom->ikCom->fk->GetBone(BonePath::Hips);
        return hips ? Ref<Transform>(hips->GetTransform()) : nullptr;
    }
    return animCom->GetTransform();
}

// A clip at its own pace keeps its keys, and their tangents, moved to its start. One drawn out or squeezed shows whole
// frames of its keys at times between them, so it is keyed on every frame of its span with the pose shown there; so is
// the root of a clip that carries on from the clips before it, which shows its own motion moved and turned to where
// they leave it.
NodeMap KuvoAnimationBehaviour::KeysOnTheTimeline(const CarriedOn& carried) const {
    const std::set<BonePath> banned = BannedBones(banList);
    const int first = RoundToInt(begin * kFps), last = RoundToInt(end * kFps);
    const bool atOwnPace = std::abs(Speed() - 1) < 1e-5f;
    const Ref<Transform> root = RootNode();
    const bool carriesOn = carried && root && node_dict.contains(root) && carried(begin).has_value();
    if ((!atOwnPace || carriesOn) && static_cast<int64_t>(last) - first >= AnimCom::kMaxBakeFrames) {
        throw Error("The clip {} spans frames {} to {}, more than the {} that can be keyed", clipName, first, last,
                    AnimCom::kMaxBakeFrames);
    }
    // The root's channels as the track shows them, frame by frame.
    std::vector<std::pair<int, ClipFrameData>> rootShown;
    if (carriesOn) {
        for (int frame = first; frame <= last; ++frame) {
            const std::optional<ClipFrameSet> shown = carried(static_cast<float>(frame) / kFps);
            if (!shown) continue;
            if (const auto found = shown->find(root); found != shown->end())
                rootShown.emplace_back(frame, found->second);
        }
    }
    const auto isRootChannel = [](const std::string& key) {
        const auto among = [&](const auto& keys) { return std::ranges::find(keys, key) != std::end(keys); };
        return among(kPositionKeys) || among(kEulerKeys) || among(kScaleKeys);
    };

    NodeMap keys;
    for (const auto& [transform, own] : node_dict) {
        if (IsBanned(banned, transform)) continue;
        AnimationNode node = own.Clone();
        node.nodeFrameList.clear();
        for (auto entry = node.curves.begin(); entry != node.curves.end(); ++entry) {
            AnimationCurveData& curve = entry.value();
            if (curve.IsEmpty()) continue;
            if (transform == root && !rootShown.empty() && isRootChannel(entry->first)) {
                curve.keyMap.clear();
                curve.ResetCurve();
                // Turns stay continuous from frame to frame rather than leaping where an angle wraps.
                const bool turn = std::ranges::find(kEulerKeys, entry->first) != std::end(kEulerKeys);
                std::optional<float> previous;
                for (const auto& [frame, shown] : rootShown) {
                    const auto value = shown.datas.find(entry->first);
                    if (value == shown.datas.end()) continue;
                    float v = value->second.value;
                    if (turn && previous) v = *previous + std::remainder(v - *previous, 360.0f);
                    curve.Key(frame, v, AnimTangentMode::AUTO);
                    previous = v;
                }
            } else if (atOwnPace) {
                std::map<int, pb::KuvoKeyframe> moved;
                for (auto [frame, keyframe] : curve.keyMap) {
                    keyframe.set_time(curve.TimeOf(frame + first));
                    moved.emplace(frame + first, std::move(keyframe));
                }
                curve.keyMap = std::move(moved);
                curve.ResetCurve();
            } else {
                const AnimationCurveData shown = curve.Clone();
                curve.keyMap.clear();
                curve.ResetCurve();
                for (int frame = first; frame <= last; ++frame) {
                    const int local = RoundToInt(GetRealTime(static_cast<float>(frame) / kFps) * kFps);
                    curve.Key(frame, shown.GetCurve().Evaluate(static_cast<float>(local) / kFps),
                              AnimTangentMode::AUTO);
                }
            }
            for (const auto& [frame, keyframe] : curve.keyMap) node.nodeFrameList.insert(frame);
        }
        keys.insert({transform, std::move(node)});
    }
    return keys;
}

void KuvoAnimationBehaviour::CovertToFrame(const CarriedOn& carried) {
    constexpr bool isPlayNow = true;
    if (!animCom) return;
    NodeMap keys = KeysOnTheTimeline(carried);
    // The clip's keys take the place of the object's: a clip that has none (a built-in clip of the model, a particle
    // effect, a motion whose file could not be read) would only take the object's keys away.
    const bool keyed = std::ranges::any_of(keys, [](const auto& entry) {
        return std::ranges::any_of(entry.second.curves, [](const auto& curve) { return !curve.second.IsEmpty(); });
    });
    if (!keyed) throw Error("The clip {} has no keys of its own to give the object", clipName);
    animCom->LoadAnim(std::move(keys), AnimType::FullAnim, isPlayNow);
}

std::optional<pb::KuvoAnim> KuvoAnimationBehaviour::CovertToKuvoAnim() {
    if (!animCom) return std::nullopt;
    if (clipType == Ext::Vexa) return animCom->InsideClipToAnim();
    if (clipType == Ext::Kuvo) return animCom->SaveAnim(&node_dict);
    return std::nullopt;
}

void KuvoAnimationBehaviour::PlayEditFrame(float frame) {
    if (animCom) animCom->PlayWithFrame(frame);
}

}  // namespace Kuvo3
