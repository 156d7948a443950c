#include "animation/timeline/kuvo_animation_mixer_behaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

using Ext = pb::AnimationClipExt;

constexpr int kFps = 24;
constexpr const char* kEulerKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

float NormaliseDegrees(float angle) {
    if (angle < -0.005729578f) angle += 360;
    if (angle > 359.99426f) angle -= 360;
    return angle;
}

bool IsEuler(const std::string& key) { return key == kEulerKeys[0] || key == kEulerKeys[1] || key == kEulerKeys[2]; }

/// Whether the object has keys of its own in any of its layers, which play where no clip does.
bool HasOwnKeys(const AnimCom& animation) {
    return std::ranges::any_of(animation.animationLayers, [](const auto& layer) {
        return std::ranges::any_of(layer.second.node_dict, [](const auto& node) {
            return std::ranges::any_of(node.second.curves, [](const auto& curve) { return !curve.second.IsEmpty(); });
        });
    });
}

/// The clips by their start on the track, those that start together in the order they were added: the root continues
/// from where the clips before it in time leave it, whichever was added first.
std::vector<const KuvoAnimationBehaviour*> InTimeOrder(std::vector<const KuvoAnimationBehaviour*> clips) {
    std::ranges::stable_sort(clips, std::less{}, [](const KuvoAnimationBehaviour* clip) { return clip->begin; });
    return clips;
}

}  // namespace

void KuvoAnimationMixerBehaviour::ProcessFrame(float time, Ref<ArchiveBase> bound) {
    bindingAr = bound;
    const int frame = RoundToInt(time * kFps);
    if (!bindingAr) return;
    if (isFisrtFrame || !animCom) {
        animCom = AnimCom::CheckAnimation(bindingAr->GetTransform());
        isFisrtFrame = false;
    }
    framedata = GetMixFrameData(frame);
    if (framedata) {
        if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) timeline->AddToPlayList(*bindingAr);
    }
}

std::vector<const KuvoAnimationBehaviour*> KuvoAnimationMixerBehaviour::Clips() const {
    std::vector<const KuvoAnimationBehaviour*> all;
    for (const auto& input : inputs) {
        if (const auto* clip = dynamic_cast<const KuvoAnimationBehaviour*>(input.get())) all.push_back(clip);
    }
    return all;
}

std::optional<ClipFrameSet> KuvoAnimationMixerBehaviour::Chain(const std::vector<const KuvoAnimationBehaviour*>& all,
                                                               const KuvoAnimationBehaviour& clip, float time) const {
    std::optional<ClipFrameSet> chain;
    for (const KuvoAnimationBehaviour* before : InTimeOrder(all)) {
        if (before == &clip) continue;
        if (before->end <= clip.begin || before->begin < clip.begin) {
            // A clip that has ended leaves the root where its end put it: a looping one would otherwise go on
            // cycling underneath, and the clips after it would slide to and fro with it.
            chain = before->GetFrameData(std::min(time, before->end), chain ? &*chain : nullptr);
        }
    }
    return chain;
}

std::optional<ClipFrameSet> KuvoAnimationMixerBehaviour::CarriedOn(const KuvoAnimationBehaviour& clip,
                                                                   float time) const {
    if (clip.rootTransformMode == Ext::None) return std::nullopt;
    const std::optional<ClipFrameSet> chain = Chain(Clips(), clip, time);
    if (!chain) return std::nullopt;
    return clip.GetFrameData(time, &*chain);
}

std::optional<ClipFrameSet> KuvoAnimationMixerBehaviour::GetMixFrameData(int frame) {
    const float time = static_cast<float>(frame) / kFps;
    const std::vector<const KuvoAnimationBehaviour*> all = Clips();

    const KuvoAnimationBehaviour* last = nullptr;
    std::vector<const KuvoAnimationBehaviour*> active;
    // The model's own clips pose it where one plays. Between and after them the one that ended last holds its final
    // pose, and before them the first shows its first: the model would otherwise stay as the frame sought before left
    // it, and show a frame differently from one visit to the next.
    bool modelPosed = false;
    const KuvoAnimationBehaviour *modelEnded = nullptr, *modelFirst = nullptr;
    // The effect plays one clip at a time, by the same rule: every clip setting it in turn, the last on the track
    // would always win, and a copy placed later would leave the fire out while the first one burns.
    const KuvoAnimationBehaviour *effectInside = nullptr, *effectEnded = nullptr, *effectFirst = nullptr;
    for (const KuvoAnimationBehaviour* clip : all) {
        switch (clip->clipType) {
            case Ext::Particle:
                if (clip->IsInsideClip(time)) {
                    effectInside = clip;
                } else if (clip->end < time) {
                    if (!effectEnded || clip->end > effectEnded->end) effectEnded = clip;
                } else if (!effectFirst || clip->begin < effectFirst->begin) {
                    effectFirst = clip;
                }
                break;
            case Ext::Vexa:
                if (clip->IsInsideClip(time) || clip->playMode == Ext::Loop) {
                    if (animCom) animCom->PlayInsideClip(clip->clipName, clip->GetRealTime(time));
                    modelPosed = true;
                } else if (clip->end < time) {
                    if (!modelEnded || clip->end > modelEnded->end) modelEnded = clip;
                } else if (!modelFirst || clip->begin < modelFirst->begin) {
                    modelFirst = clip;
                }
                break;
            default:
                if (clip->end < time && (!last || clip->end > last->end)) last = clip;
                if (clip->IsInsideClip(time)) active.push_back(clip);
                break;
        }
    }
    if (const KuvoAnimationBehaviour* effect = effectInside  ? effectInside
                                               : effectEnded ? effectEnded
                                                             : effectFirst;
        effect && animCom) {
        animCom->PlayParticles(effect->GetParticleTime(time), effect->playMode == Ext::Loop);
    }
    if (animCom && !modelPosed) {
        if (modelEnded) {
            animCom->PlayInsideClip(modelEnded->clipName, modelEnded->GetRealTime(modelEnded->end));
        } else if (modelFirst) {
            animCom->PlayInsideClip(modelFirst->clipName, 0);
        }
    }

    // While a clip is edited, the ruler counts the clip's own frames, as its keys, the key ticks and the curves on show
    // do, and a key is set at the frame shown: the object shows that clip alone, its first frame at the ruler's 0. It
    // shows its own keys, not carried on from the clips before it: a key takes what shows, and one of a place moved on
    // by where they leave the object would be moved on by it once more where the clip plays.
    for (const KuvoAnimationBehaviour* clip : all) {
        if (clip->IsEditing()) return clip->GetFrameData(clip->TrackTimeOf(time), nullptr);
    }

    // Before the first clip an object without keys of its own shows that clip's first pose, as keys hold their first
    // value before it: left as the frame shown before had put it, it would show a frame differently at every visit. One
    // with keys plays them there, as it does without clips.
    if (active.empty() && !last && animCom && !HasOwnKeys(*animCom)) {
        const KuvoAnimationBehaviour* first = nullptr;
        for (const KuvoAnimationBehaviour* clip : all) {
            const bool keyed = clip->clipType != Ext::Particle && clip->clipType != Ext::Vexa;
            if (keyed && (!first || clip->begin < first->begin)) first = clip;
        }
        if (first) return first->GetFrameData(first->begin, nullptr);
    }

    bool gap = false;
    if (active.empty() && last) {
        active.push_back(last);
        const KuvoAnimationBehaviour* next = nullptr;
        for (const KuvoAnimationBehaviour* clip : all) {
            if (clip->begin > last->end && (!next || clip->begin < next->begin)) next = clip;
        }
        if (next) {
            active.push_back(next);
            gap = true;
        }
    }
    if (active.empty() || active.size() > 2) return std::nullopt;

    if (active.size() == 1) {
        const KuvoAnimationBehaviour& C = *active[0];
        if (C.rootTransformMode == Ext::None) return C.GetFrameData(time, nullptr);
        const std::optional<ClipFrameSet> chain = Chain(all, C, time);
        return C.GetFrameData(time, chain ? &*chain : nullptr);
    }

    const KuvoAnimationBehaviour* F = active[0];
    const KuvoAnimationBehaviour* S = active[1];
    if (S->begin < F->begin) std::swap(F, S);
    if (F->end == S->begin) {
        // Two clips that only touch: the frame where they meet belongs to the first.
        std::optional<ClipFrameSet> chain;
        for (const KuvoAnimationBehaviour* before : InTimeOrder(all)) {
            if (before->end <= S->begin || before->begin < S->begin) {
                chain = before->GetFrameData(std::min(time, before->end), chain ? &*chain : nullptr);
            }
        }
        return chain;
    }
    float h = (time - S->begin) / (F->end - S->begin);
    if (gap) h = 1 - h;

    std::optional<ClipFrameSet> before = Chain(all, *F, time);
    std::optional<ClipFrameSet> prev = F->GetFrameData(time, before ? &*before : nullptr);
    std::optional<ClipFrameSet> cur = S->GetFrameData(time, prev ? &*prev : nullptr);
    if (!prev) return cur;
    if (!cur) return prev;

    for (auto& [transform, record] : *cur) {
        auto mixed = prev->find(transform);
        if (mixed == prev->end()) {
            prev->insert({transform, record});
            continue;
        }
        ClipFrameData& P = mixed.value();
        for (const auto& [key, value] : record.datas) {
            auto mine = P.datas.find(key);
            if (mine == P.datas.end()) {
                P.datas.insert({key, value});
            } else if (!IsEuler(key)) {
                mine.value().value = (1 - h) * mine->second.value + h * value.value;
            }
        }
        // Rotations turn along the shorter way rather than angle by angle. An angle that only one of the two clips
        // sets is that clip's at both ends of the turn; one that neither sets is where the transform stands now.
        const Vec3 present = transform ? transform->LocalEulerAngles() : Vec3{};
        Vec3 a{NormaliseDegrees(present.x), NormaliseDegrees(present.y), NormaliseDegrees(present.z)}, b = a;
        for (int axis = 0; axis < 3; ++axis) {
            const auto pa = P.datas.find(kEulerKeys[axis]);
            const auto cb = record.datas.find(kEulerKeys[axis]);
            if (pa != P.datas.end()) a[axis] = b[axis] = pa->second.value;
            if (cb != record.datas.end()) b[axis] = cb->second.value;
        }
        const Vec3 d = a - b;
        if (d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f) continue;
        Vec3 between = a;
        for (int axis = 0; axis < 3; ++axis) between[axis] = a[axis] + h * DeltaAngle(a[axis], b[axis]);
        const Vec3 turned = AnglesNear(SlerpUnclamped(Quat::Euler(a), Quat::Euler(b), h), between);
        for (int axis = 0; axis < 3; ++axis) {
            if (auto pa = P.datas.find(kEulerKeys[axis]); pa != P.datas.end()) {
                pa.value().value = NormaliseDegrees(turned[axis]);
            }
        }
    }
    return prev;
}

float KuvoAnimationMixerBehaviour::GetMixFrameValue(int frame, Ref<Transform> transform, const std::string& keyName) {
    const std::optional<ClipFrameSet> mixed = GetMixFrameData(frame);
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    if (!mixed) return kNone;
    const auto record = mixed->find(transform);
    if (record == mixed->end()) return kNone;
    const auto value = record->second.datas.find(keyName);
    return value == record->second.datas.end() ? kNone : value->second.value;
}

NodeMap KuvoAnimationMixerBehaviour::CombineAllClips() {
    NodeMap nodes;
    std::optional<int> first, last;
    for (const auto& input : inputs) {
        if (!input) continue;
        const int b = RoundToInt(input->begin * kFps), e = RoundToInt(input->end * kFps);
        first = first ? std::min(*first, b) : b;
        last = last ? std::max(*last, e) : e;
    }
    if (!first || *first > *last || !animCom) return nodes;
    // The last clip's end frame is keyed too: it shows that clip's final pose, which the keys must then hold. So is
    // the one frame of clips that hold a single pose.
    for (int frame = *first; frame <= *last; ++frame) {
        const std::optional<ClipFrameSet> mixed = GetMixFrameData(frame);
        if (!mixed) continue;
        for (const auto& [transform, record] : *mixed) {
            auto node = nodes.find(transform);
            if (node == nodes.end()) {
                std::optional<AnimationNode> made = animCom->CreateNode(transform);
                if (!made) continue;
                node = nodes.insert({transform, std::move(*made)}).first;
            }
            // Each curve under its own key name, so that blend shapes and camera settings stay apart.
            for (const auto& [key, value] : record.datas) {
                node.value().Key(value.chanel, key, "float", value.value, frame, AnimTangentMode::AUTO);
            }
        }
    }
    return nodes;
}

}  // namespace Kuvo3
