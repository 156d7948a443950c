#include <cmath>
#include <optional>
#include <set>

#include "animation/commands/animation_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rotate_extend.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

struct BakeChannel {
    ANIM_CHANEL chanel;
    const char* key;
};
constexpr BakeChannel kBakeChannels[] = {
    {ANIM_CHANEL::localPositionX, "localPosition.x"},
    {ANIM_CHANEL::localPositionY, "localPosition.y"},
    {ANIM_CHANEL::localPositionZ, "localPosition.z"},
    {ANIM_CHANEL::localEulerAnglesX, "localEulerAngles.x"},
    {ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y"},
    {ANIM_CHANEL::localEulerAnglesZ, "localEulerAngles.z"},
    {ANIM_CHANEL::localScaleX, "localScale.x"},
    {ANIM_CHANEL::localScaleY, "localScale.y"},
    {ANIM_CHANEL::localScaleZ, "localScale.z"},
    {ANIM_CHANEL::m_Enabled, "m_Enabled"},
};

/// The angles of the transform's turn that lie nearest to those baked a frame before, or at the first frame to the
/// angles as typed. The engine's own reading keeps x within a quarter turn: a turn about x past it would be read as
/// half turns about y and z from one frame to the next, which the keys would spin through between their frames.
Vec3 AnglesOf(Transform& transform, AnimationNode& node) {
    Vec3 near = transform.LocalEulerAngles();
    if (const Ref<RotateExtend> typed = transform.GetComponent<RotateExtend>()) near = typed->inputAngle;
    for (int axis = 0; axis < 3; ++axis) {
        const AnimationCurveData* curve = node.GetCurveData(kBakeChannels[3 + axis].key);
        if (curve && !curve->keyMap.empty()) near[axis] = std::prev(curve->keyMap.end())->second.value();
    }
    return KuvoUtils::CalculateEuler(near, transform.LocalRotation());
}

float ValueOf(const Transform& transform, Vec3 angles, int channel) {
    switch (channel) {
        case 0:
        case 1:
        case 2: return transform.LocalPosition()[channel];
        case 3:
        case 4:
        case 5: return angles[channel - 3];
        case 6:
        case 7:
        case 8: return transform.LocalScale()[channel - 6];
        default: return AnimTools::IsActiveInItself(transform) ? 1 : 0;
    }
}

/// Angles are read in [0, 360): one that turns through 0 would leap a whole turn between two keys, which the curve
/// would then play. Each key is taken as near to the one before as whole turns allow.
void MakeTurnsContinuous(AnimationCurveData& curve) {
    constexpr ANIM_CHANEL kAngles[] = {ANIM_CHANEL::localEulerAnglesX, ANIM_CHANEL::localEulerAnglesY,
                                       ANIM_CHANEL::localEulerAnglesZ};
    if (std::ranges::find(kAngles, curve.chanel) == std::end(kAngles)) return;
    const pb::KuvoKeyframe* before = nullptr;
    for (auto& [frame, key] : curve.keyMap) {
        if (before) key.set_value(key.value() + 360 * std::round((before->value() - key.value()) / 360));
        before = &key;
    }
}

/// Adds to the baked nodes the object's own base-layer keys that lie outside the baked frames [begin, end): the bake
/// replaces the base layer, and what the object did before and after the range would otherwise be lost with it.
void KeepOwnKeysOutside(const AnimCom& animation, NodeMap& baked, int begin, int end,
                        const Shared<AnimationClip>& clip) {
    const auto base = animation.animationLayers.find(0);
    if (base == animation.animationLayers.end()) return;
    const auto outside = [&](int frame) { return frame < begin || frame >= end; };
    for (const auto& [transform, own] : base->second.node_dict) {
        if (!transform) continue;
        auto found = baked.find(transform);
        if (found == baked.end()) {
            AnimationNode copy = own.Clone();
            copy.clip = clip;
            copy.curves.clear();
            found = baked.insert({transform, std::move(copy)}).first;
        }
        AnimationNode& node = found.value();
        for (const auto& [name, curve] : own.curves) {
            for (const auto& [frame, key] : curve.keyMap) {
                if (!outside(frame)) continue;
                auto into = node.curves.find(name);
                if (into == node.curves.end()) {
                    AnimationCurveData empty = curve.Clone();
                    empty.keyMap.clear();
                    into = node.curves.insert({name, std::move(empty)}).first;
                }
                into.value().keyMap.emplace(frame, key);
            }
        }
        if (node.curves.empty()) baked.erase(found);
    }
}

/// Where the baked keys meet an own key kept outside the range, the baked end key takes the speed at which the
/// object moved there, so that the curve goes on to the kept key as the motion did rather than setting off from rest.
void MeetKeptKeys(AnimationCurveData& curve, int begin, int end) {
    if (curve.chanel == ANIM_CHANEL::m_Enabled) return;
    auto& keys = curve.keyMap;
    // The speed per second at `at`, from the frames on the `inwards` side of it: from three of them where there are
    // three, which follows a motion that speeds up or slows down there.
    const auto speed = [&](int at, int inwards) -> std::optional<float> {
        const auto value = [&](int step) { return keys.at(at + step * inwards).value(); };
        const bool two = keys.contains(at + inwards), three = two && keys.contains(at + 2 * inwards);
        if (three) return inwards * (-3 * value(0) + 4 * value(1) - value(2)) * 12;
        if (two) return inwards * (value(1) - value(0)) * 24;
        return std::nullopt;
    };
    if (keys.empty()) return;
    if (keys.begin()->first < begin && keys.contains(begin)) {
        if (const std::optional<float> at = speed(begin, 1)) keys.at(begin).set_intangent(*at);
    }
    if (keys.rbegin()->first >= end && keys.contains(end - 1)) {
        if (const std::optional<float> at = speed(end - 1, -1)) keys.at(end - 1).set_outtangant(*at);
    }
}

}  // namespace

void TimeLineCom::BakeAllAnimInScene() {
    // A recording poses the scene frame by frame as well, and the bake would take its frames for the timeline's.
    const Ref<RecordCom> recorder = RecordCom::Get();
    const Ref<AnimationCom> commands = AnimationCom::Get();
    if ((recorder && recorder->isRecording) || (commands && commands->isRecording)) {
        LogWarning("The scene is not baked while a recording runs");
        return;
    }
    std::vector<Ref<ArchiveBase>> list;
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (selection && !selection->selectTranList.empty()) {
        for (const auto& entry : selection->selectTranList) {
            if (entry && entry->archiveBase && std::ranges::find(list, entry->archiveBase) == list.end()) {
                list.push_back(entry->archiveBase);
            }
        }
    } else {
        const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
        Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& archive) {
            if (std::ranges::find(recordNodeType, archive.nodeType) == std::end(recordNodeType)) return;
            if (AnimCom::HasAnyAnimationData(archive) || (constraints && constraints->HasConstraint(archive))) {
                list.emplace_back(archive);
            }
        });
    }
    if (list.empty()) return;
    KuvoPlayUtils::PauseForFrameByFrame();
    // What plays is baked: the play range, not the whole timeline, and its stop frame with it, which playback shows
    // and the keys replace, so that a pose keyed there is not lost.
    const KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    StartBake(model.animPlayFrame, model.animStopFrame + 1, std::move(list));
}

void TimeLineCom::StartBake(int beginFrame, int endFrame, std::vector<Ref<ArchiveBase>> list) {
    // An object whose clip is being edited shows that clip alone, from its own first frame: the bake keys what the
    // timeline plays, so the edit ends first, keeping what it changed.
    EndEdit();
    if (bakeCor.IsRunning()) {
        bakeCor.Stop();
    } else {
        bakeShownFrame = KuvoLab::AnimModel::Instance().TimeLine_Frame;
    }
    bakeCor = StartRoutine(GenerateAllAnimationsInScene(beginFrame, endFrame, std::move(list)));
}

Routine TimeLineCom::GenerateAllAnimationsInScene(int beginFrame, int endFrame, std::vector<Ref<ArchiveBase>> list) {
    // The list in its order, each object with its animation; its keys collect in `allAnimationDic`.
    std::vector<std::pair<Ref<ArchiveBase>, Ref<AnimCom>>> objects;
    allAnimationDic.clear();
    const Shared<AnimationClip> shared = AnimCom::CreateNewClip("bake");
    for (const Ref<ArchiveBase>& archive : list) {
        if (!archive || allAnimationDic.contains(archive)) continue;
        NodeMap& nodes = allAnimationDic[archive];
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(archive->GetTransform());
        objects.emplace_back(archive, animation);
        if (!animation) continue;
        for (const Ref<Transform>& bone : animation->GetRecordBones()) {
            if (!bone || nodes.contains(bone)) continue;
            std::optional<AnimationNode> node = animation->CreateNode(bone);
            if (!node) continue;
            node->clip = shared;
            for (const BakeChannel& channel : kBakeChannels) {
                AnimationCurveData& curve = node->GetCurveData(channel.chanel, channel.key);
                curve.relatePath = node->relative_path;
                curve.type = "Transform";
            }
            nodes.insert({bone, std::move(*node)});
        }
    }

    EventManager::Post(AnimEvent::START_DRAG);
    for (int i = beginFrame; i < endFrame; ++i) {
        Log("正在烘焙{0}帧", i);
        KuvoLab::AnimModel::Instance().TimeLine_Frame = i;
        Evaluate(static_cast<float>(i));
        EventManager::Post(AnimEvent::PLAY_FRAME, static_cast<float>(i));
        co_await NextFrame();
        for (auto object = allAnimationDic.begin(); object != allAnimationDic.end(); ++object) {
            NodeMap& nodes = object.value();
            for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
                AnimationNode& node = entry.value();
                const Ref<Transform>& transform = entry->first;
                if (!transform) continue;
                const Vec3 angles = AnglesOf(*transform, node);
                int channel = 0;
                for (const BakeChannel& baking : kBakeChannels) {
                    AnimationCurveData& curve = node.GetCurveData(baking.chanel, baking.key);
                    pb::KuvoKeyframe key;
                    key.set_time(static_cast<float>(i) / 24);
                    key.set_value(ValueOf(*transform, angles, channel++));
                    curve.keyMap[i] = key;
                }
                if (const Ref<AnimCom> own = transform->GetComponent<AnimCom>()) own->GetExtraKeys(i, &node);
            }
        }
    }
    EventManager::Post(AnimEvent::END_DRAG);
    co_await NextFrame();

    const Ref<ConstraintCom> constraints = World::Com<ConstraintCom>();
    const Ref<AnimationCom> commands = World::Com<AnimationCom>();
    for (const auto& [archive, animation] : objects) {
        if (!archive || !animation) continue;
        NodeMap nodes = std::move(allAnimationDic[archive]);
        // The keys stand for what the object's clips played over the range: those clips give way to the baked one,
        // or the motion would play twice. An edit of one of them ends first, keeping its changes: the clip may go, and
        // the baked keys replace the object's own, which the edit holds aside.
        if (TimeLineTrackNode* track = GetTrack(archive->index, pb::AnimationTrack)) {
            EndEditOn(*track);
            track->ClearSpan(static_cast<float>(beginFrame) / 24, static_cast<float>(endFrame) / 24);
        }
        // Outside the range, the object's own keys stay, as its clips there do.
        KeepOwnKeysOutside(*animation, nodes, beginFrame, endFrame, shared);
        for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
            for (auto curve = entry.value().curves.begin(); curve != entry.value().curves.end(); ++curve) {
                MakeTurnsContinuous(curve.value());
                MeetKeptKeys(curve.value(), beginFrame, endFrame);
                curve.value().ResetCurve();
            }
            entry.value().ResetNodeFrameList();
        }
        if (constraints) constraints->DeleteAllConstraint(archive->GetTransform());
        animation->LoadAnim(std::move(nodes), AnimType::FullAnim, true);
        if (!commands) {
            LogError("The baked keys of {} stay its own: there is no animation service to turn them into a clip",
                     archive->GetObject().name);
            continue;
        }
        pb::AnimationOperation toClip;
        toClip.set_index(archive->index);
        toClip.set_type(pb::AnimationOperation::ToTimelineClip);
        commands->AnimationOperation(toClip);
    }
    allAnimationDic.clear();
    // The user's frame is shown again, as the baked clips pose it.
    AnimCom::Seek(static_cast<float>(bakeShownFrame));
}

}  // namespace Kuvo3
