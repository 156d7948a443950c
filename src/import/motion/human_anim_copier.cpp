#include "import/motion/human_anim_copier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "actor/binding/bones_tools.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/utils/hierarchy.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "import/motion/tolvane_player.h"
#include "import/motion/whole_frame_keys.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_sampler.h"
#include "platform/humanoid/animator.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kPositionPaths[] = {"localPosition.x", "localPosition.y", "localPosition.z"};
constexpr std::string_view kOtherPaths[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
                                            "localScale.x",       "localScale.y",       "localScale.z"};

/// What a curve keys: 0 position, 1 Euler angles, 2 scale; and which component.
struct Channel {
    int kind, axis;
};

Channel ChannelOf(std::string_view keyPath) {
    const int axis = keyPath.back() - 'x';
    if (keyPath.starts_with("localPosition")) return {0, axis};
    if (keyPath.starts_with("localEulerAngles")) return {1, axis};
    return {2, axis};
}

/// Equal within the precision of the larger value.
bool Approximately(float a, float b) {
    return std::abs(a - b) <
           std::max(0.000001f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

pb::KuvoKeyframe* AddKey(pb::KuvoCurve& curve, float time, float value) {
    pb::KuvoKeyframe* key = curve.add_framelist();
    key->set_time(time);
    key->set_value(value);
    return key;
}

pb::Position ToPosition(Vec3 v) {
    pb::Position p;
    p.set_x(v.x);
    p.set_y(v.y);
    p.set_z(v.z);
    return p;
}

pb::Position ToPosition(Quat q) {
    pb::Position p = ToPosition(q.XYZ());
    p.set_w(q.w);
    return p;
}

/// The pose a fraction `t` of the way from `a` to `b`.
HumanPose BlendPoses(const HumanPose& a, const HumanPose& b, float t) {
    HumanPose blend;
    blend.bodyPosition = Lerp(a.bodyPosition, b.bodyPosition, t);
    blend.bodyRotation = Slerp(a.bodyRotation, b.bodyRotation, t);
    for (size_t m = 0; m < blend.muscles.size(); ++m) blend.muscles[m] = Lerp(a.muscles[m], b.muscles[m], t);
    for (const HumanBone bone : kHumanBones) blend.residuals[bone] = Lerp(a.residuals[bone], b.residuals[bone], t);
    return blend;
}

/// One output transform and the bone that it keys.
struct Keyed {
    pb::KuvoTransform transform;
    std::vector<Channel> channels;  // One per curve.
    /// Per curve, the latest frame left unkeyed because its value had not changed: (time, value).
    std::vector<std::optional<std::pair<float, float>>> held;
};

}  // namespace

void HumanAnimCopier::OnCreate() {
    m_destPoseHandler = GetObject().GetComponentInChildren<Animator>(Inactive::Include);
    fk = GetObject().AddComponent<FKComponet>();
    fk->isHuman = true;
    fk->fkNodes = BonesTools::BoneBinding(GetTransform());
    if (m_destPoseHandler) KuvoUtils::ForceToTPose(*m_destPoseHandler, false);
    for (const auto& [path, bone] : fk->fkNodes) {
        if (bone && bone->Parent()) boneParentRotation[path] = bone->Parent()->Rotation();
    }
}

/// What a conversion has made so far.
struct HumanAnimCopier::Copy {
    pb::KuvoAnim anim;
    std::vector<std::pair<Ref<Transform>, Keyed>> keyed;
    Ref<Animator> source;
    Ref<TolvanePlayer> player;
    ClipSampler sampler;
    float frameRate = 24;        ///< The timeline's.
    float sourceFrameRate = 24;  ///< The source's.
    int32_t next = 0;            ///< The first timeline frame not keyed yet.
    int32_t end = 0;             ///< The first timeline frame that is not keyed.
    /// The source's poses at the two whole frames around the latest timeline frame, each posed once.
    std::array<std::pair<int32_t, HumanPose>, 2> posed{{{-1, {}}, {-1, {}}}};

    /// The source's humanoid pose at one of its own whole frames.
    const HumanPose& PoseAt(int32_t frame) {
        for (const auto& [at, pose] : posed) {
            if (at == frame) return pose;
        }
        std::swap(posed[0], posed[1]);
        player->JumpToFrame(frame);
        posed[1] = {frame, source->GetPose()};
        return posed[1].second;
    }
};

HumanAnimCopier::HumanAnimCopier() = default;
HumanAnimCopier::~HumanAnimCopier() = default;

void HumanAnimCopier::BeginCopyAnim(AnimCopySetting setting) {
    if (copying) return;
    curSetting = std::move(setting);
    CopyAnim();
    copying = true;
}

void HumanAnimCopier::CopyAnim() {
    Prepare();
    CopyFrames(std::chrono::steady_clock::time_point::max());
    const pb::KuvoAnim anim = TakeAnim();
    if (!ProtocalTools::WriteMsgToFile(curSetting.savePath, anim))
        throw Error("The motion could not be written to {}", curSetting.savePath);
    copying = false;
    Log("动画转换成功,输出到路径：{}", curSetting.savePath);
}

void HumanAnimCopier::StartCopy(AnimCopySetting setting) {
    if (copying || copy_) throw Error("{} serves one conversion only", GetName());
    curSetting = std::move(setting);
    Prepare();
}

kuvo3::KuvoAnim HumanAnimCopier::FinishCopy() {
    if (!copy_ || copy_->next < copy_->end) throw Error("{} has not keyed every frame yet", GetName());
    pb::KuvoAnim anim = TakeAnim();
    copying = true;
    return anim;
}

void HumanAnimCopier::Prepare() {
    copy_.reset();
    const AnimCopySetting& s = curSetting;
    if (!s.target) throw Error("There is no rig to copy a motion from");
    const Ref<Animator> source = s.target->GetComponentInChildren<Animator>(Inactive::Include);
    if (!source || !source->IsHuman()) throw Error("{} has no humanoid to copy a motion from", s.target->name);
    if (!m_destPoseHandler || !m_destPoseHandler->IsHuman()) throw Error("{} has no humanoid to copy onto", GetName());
    if (static_cast<int64_t>(s.endFrame) - s.beginFrame > kMaxFrames) {
        throw Error("{} frames are more than the {} that a motion may have", int64_t{s.endFrame} - s.beginFrame,
                    kMaxFrames);
    }
    Ref<TolvanePlayer> player;
    if (s.copyType == CopyType::mmd) {
        player = s.target->GetComponentInChildren<TolvanePlayer>(Inactive::Include);
        if (!player || !player->GetVMDReader()) throw Error("{} has no motion player with a motion", s.target->name);
    } else if (s.copyType == CopyType::fbx && (!s.clip || s.beginFrame >= s.endFrame)) {
        throw Error("{} has no clip with a frame to copy", s.target->name);
    }
    auto copy = std::make_unique<Copy>();
    copy->source = source;
    copy->player = player;
    copy->frameRate = static_cast<float>(AnimCom::frameRate());
    copy->sourceFrameRate = s.copyType == CopyType::mmd ? static_cast<float>(kMMDFrameRate) : copy->frameRate;
    // Every timeline frame from the source's first frame to its last; where the last falls between two timeline
    // frames, the later one holds it, so that the motion ends on its last pose.
    const double scale = static_cast<double>(copy->frameRate) / copy->sourceFrameRate;
    copy->next = static_cast<int32_t>(std::ceil(s.beginFrame * scale - 1e-6));
    copy->end =
        s.endFrame > s.beginFrame ? static_cast<int32_t>(std::ceil((s.endFrame - 1) * scale - 1e-6)) + 1 : copy->next;

    pb::KuvoAnim& anim = copy->anim;
    anim.set_ishuman(true);
    anim.set_animname(s.saveName);
    anim.set_totaltime(static_cast<float>(copy->end - copy->next) / copy->frameRate);

    pb::KuvoTransform& root = *anim.add_node_data();
    root.set_relatepath("root");
    // The rig faces +z as every figure does at rest, and the motion arrives already facing that way, so the figure
    // is set square to it: a dance made towards its viewer plays towards the camera.
    for (int i = 0; i < 3; ++i) {
        pb::KuvoCurve& curve = *root.add_curve();
        curve.set_keypath(std::string(kOtherPaths[i]));
        AddKey(curve, 0, 0);
    }
    if (player) {
        for (const auto& [name, group] : player->GetVMDReader()->FaceKeyFrameGroups) {
            pb::KuvoCurve& curve = *root.add_curve();
            curve.set_channelname("set_blendshape_value");
            curve.set_keypath(name);
            std::vector<TimedKey> timed;
            timed.reserve(group.FaceKeyFrames.size());
            for (const VMD::FaceKeyFrame* key : group.FaceKeyFrames) {
                const float value = key->Weight * 100;
                if (!std::isfinite(value)) throw Error("The morph {} has a weight that is no number", name);
                timed.push_back({key->FrameNumber * copy->frameRate / copy->sourceFrameRate, value});
            }
            // A morph keyed on two frames of the source in a row can fall on one timeline frame: a blink must not
            // be lost there.
            for (const FrameKey& key : PlaceOnWholeFrames(timed)) {
                AddKey(curve, static_cast<float>(key.frame) / copy->frameRate, key.value);
            }
        }
    }

    std::unordered_map<std::string, Placement> rest;
    for (const RestNode& node : m_destPoseHandler->GetAvatar()->Skeleton()) rest.try_emplace(node.name, node.local);
    auto& skeleton = *anim.mutable_originskeletonbonedata();
    for (const auto& [path, bone] : fk->fkNodes) {
        if (path == BonePath::None || !bone) continue;
        const auto found = rest.find(bone->GetObject().name);
        if (found == rest.end()) continue;
        auto& entry = *skeleton.Add();
        entry.set_key(std::string(EnumName(path)));
        *entry.mutable_value()->mutable_position() = ToPosition(found->second.position);
        *entry.mutable_value()->mutable_rotation() = ToPosition(found->second.rotation);
        *entry.mutable_value()->mutable_scale() = ToPosition(found->second.scale);
        if (path == BonePath::Hips) *anim.mutable_originalhipsworldposition() = ToPosition(bone->Position());
    }
    for (const auto& [path, rotation] : boneParentRotation) {
        auto& entry = *anim.add_originboneparentrotation();
        entry.set_key(std::string(EnumName(path)));
        *entry.mutable_value() = ToPosition(rotation);
    }
    copy->keyed.reserve(fk->fkNodes.size());
    copy_ = std::move(copy);
}

bool HumanAnimCopier::CopyFrames(std::chrono::steady_clock::time_point until, const WallClock& now) {
    if (!copy_) throw Error("{} has no conversion to go on with", GetName());
    const AnimCopySetting& s = curSetting;
    Copy& copy = *copy_;
    auto& keyed = copy.keyed;
    const auto clock = [&now] { return now ? now() : std::chrono::steady_clock::now(); };
    const bool timed = until != std::chrono::steady_clock::time_point::max();
    const auto start = timed ? clock() : std::chrono::steady_clock::time_point{};
    for (const int32_t first = copy.next; copy.next < copy.end; ++copy.next) {
        if (timed && copy.next > first) {
            // A frame is not begun that would end after the deadline, as the frames before took.
            const auto at = clock();
            if (at + (at - start) / (copy.next - first) > until) return false;
        }
        const int32_t f = copy.next;
        const float time = static_cast<float>(f) / copy.frameRate;
        if (s.copyType == CopyType::mmd) {
            // The source's frames are shorter than the timeline's, so most timeline frames fall between two of them.
            const double at = static_cast<double>(f) * copy.sourceFrameRate / copy.frameRate;
            const auto whole = static_cast<int32_t>(std::floor(at + 1e-6));
            const float part = static_cast<float>(at - whole);
            if (part < 1e-4f || whole + 1 >= s.endFrame) {
                m_destPoseHandler->SetPose(copy.PoseAt(std::min(whole, s.endFrame - 1)));
            } else {
                const HumanPose before = copy.PoseAt(whole);
                m_destPoseHandler->SetPose(BlendPoses(before, copy.PoseAt(whole + 1), part));
            }
        } else {
            // A frame past the clip's end holds its last pose, which a looping clip would otherwise wrap from.
            copy.sampler.Sample(*s.clip, s.target->GetTransform(), std::min(time, s.clip->Length()));
            m_destPoseHandler->SetPose(copy.source->GetPose());
        }

        size_t next = 0;
        for (const auto& [path, bone] : fk->fkNodes) {
            if (!bone) continue;
            if (next == keyed.size()) {
                Keyed& made = keyed.emplace_back(bone, Keyed{}).second;
                made.transform.set_humanpath(std::string(EnumName(path)));
                made.transform.set_relatepath(KuvoUtils::GetPathNameInParent(*bone, GetTransform()));
                const auto addCurve = [&](std::string_view keyPath) {
                    made.transform.add_curve()->set_keypath(std::string(keyPath));
                    made.channels.push_back(ChannelOf(keyPath));
                    made.held.emplace_back();
                };
                if (path == BonePath::Hips) {
                    for (const std::string_view keyPath : kPositionPaths) addCurve(keyPath);
                }
                for (const std::string_view keyPath : kOtherPaths) addCurve(keyPath);
            }
            Keyed& out = keyed[next++].second;
            const Vec3 values[] = {bone->LocalPosition(), bone->LocalEulerAngles(), bone->LocalScale()};
            for (int c = 0; c < out.transform.curve_size(); ++c) {
                const Channel channel = out.channels[c];
                const float value = values[channel.kind][channel.axis];
                if (!std::isfinite(value)) {
                    throw Error("{} has a value that is no number at frame {}", out.transform.humanpath(), f);
                }
                pb::KuvoCurve& curve = *out.transform.mutable_curve(c);
                const int count = curve.framelist_size();
                std::optional<std::pair<float, float>>& held = out.held[c];
                if (channel.kind != 1 && count > 0 && Approximately(curve.framelist(count - 1).value(), value)) {
                    held.emplace(time, value);
                    continue;
                }
                // A value that stood still and then moves is keyed where it last stood, too: the curve would
                // otherwise ease across the whole stand, and a figure that waits and then steps would drift.
                if (held) AddKey(curve, held->first, held->second);
                held.reset();
                AddKey(curve, time, value);
            }
        }
    }
    return true;
}

kuvo3::KuvoAnim HumanAnimCopier::TakeAnim() {
    if (!copy_) throw Error("{} has no conversion to hand over", GetName());
    const std::unique_ptr<Copy> copy = std::move(copy_);
    for (auto& [bone, out] : copy->keyed) *copy->anim.add_node_data() = std::move(out.transform);
    return std::move(copy->anim);
}

}  // namespace Kuvo3
