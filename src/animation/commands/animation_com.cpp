#include "animation/commands/animation_com.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include <google/protobuf/util/message_differencer.h>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/camera_setting_keys.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::SendProtocal;
using KeyType = pb::AnimationKeyOperation;
using LayerType = pb::AnimationLayerOperation;

/// The object's own transform for "" and "root", else the one at the path below it.
Ref<Transform> FindTarget(ArchiveBase& object, const std::string& path) {
    Transform& root = object.GetTransform();
    if (path.empty() || path == "root") return root;
    return root.Find(path);
}

/// What a key command addresses: every channel, one channel, or one curve of a channel that files several curves
/// (blend shapes, camera settings, constraint weights) under their own key names.
struct KeyTarget {
    ANIM_CHANEL chanel = ANIM_CHANEL::ALL;
    std::string curveKey;  ///< Set for such a curve alone.
};

bool IsCameraSettingKey(std::string_view name) {
    return CameraEffectKeys().contains(name) ||
           std::ranges::find(CameraOwnSettingKeys(), name) != CameraOwnSettingKeys().end();
}

/// Only "" and "ALL" mean every channel: any other name is the curve filed under it, else the channel it names, else a
/// camera setting, which is filed under its own name, else nothing.
std::optional<KeyTarget> KeyTargetOf(AnimationNode* node, const std::string& name) {
    if (name.empty() || name == "ALL") return KeyTarget{};
    if (const AnimationCurveData* curve = node ? node->GetCurveData(name) : nullptr) {
        if (curve->keyName != ChannelKey(curve->chanel)) return KeyTarget{curve->chanel, name};
        return KeyTarget{curve->chanel, {}};
    }
    const ANIM_CHANEL named = AnimTools::GetChanelFromStr(name);
    if (named == ANIM_CHANEL::ALL) {
        if (IsCameraSettingKey(name)) return KeyTarget{ANIM_CHANEL::set_cameraNode_value, name};
        return std::nullopt;
    }
    // A parameterised name keys its own curve, such as one blend shape.
    if (name != ChannelKey(named)) return KeyTarget{named, name};
    return KeyTarget{named, {}};
}

/// The node of the target in that layer, if it has one; never made here.
AnimationNode* ExistingNode(AnimCom& component, int layerIndex, Ref<Transform> target) {
    const auto layer = component.animationLayers.find(layerIndex);
    if (layer == component.animationLayers.end()) return nullptr;
    const std::optional<AnimationNode> probe = component.CreateNode(target);
    if (!probe) return nullptr;
    auto node = layer->second.node_dict.find(probe->target);
    return node == layer->second.node_dict.end() ? nullptr : &node.value();
}

/// A key command on one curve of a channel that files several, which the component's channel operations cannot single
/// out.
/// `beforeChange` runs once the curve is known to be there, before anything changes.
void KeyOneCurve(const pb::AnimationKeyOperation& request, AnimCom& component, Ref<Transform> target,
                 const KeyTarget& addressed, const std::function<void()>& beforeChange) {
    const int layer = request.layerindex(), begin = request.beginframe(), end = request.endframe();
    const int frame = AnimModel::Instance().TimeLine_Frame;
    if (request.type() == KeyType::Add) {
        const std::optional<float> value = AnimTools::GetChannelValueNow(*target, addressed.chanel, addressed.curveKey);
        if (!value) {
            Log("{} has no value to key for {}", target->GetName(), addressed.curveKey);
            return;
        }
        beforeChange();
        AnimationNode* node = component.GetNode(layer, target);
        if (!node) {
            Log("{} has no value to key for {}", target->GetName(), addressed.curveKey);
            return;
        }
        // A camera's flags and choices hold until their next key, as when the camera pages key them.
        const bool isStepped =
            addressed.chanel == ANIM_CHANEL::set_cameraNode_value && IsSteppedCameraKey(addressed.curveKey);
        component.OnAddKeyToCurveEx(*node, addressed.chanel, addressed.curveKey, "Transform", *value, frame,
                                    isStepped ? AnimTangentMode::STEP : AnimTangentMode::AUTO);
        return;
    }
    AnimationNode* node = ExistingNode(component, layer, target);
    AnimationCurveData* curve = node ? node->GetCurveData(addressed.curveKey) : nullptr;
    if (!curve) return;
    beforeChange();
    switch (request.type()) {
        case KeyType::Copy:
        case KeyType::Cut: curve->CopyFrame(begin, end, curve->frameRate, request.type() == KeyType::Cut); return;
        case KeyType::Paste: curve->PasteFrame(begin, end); break;
        case KeyType::Delete: curve->DeleteKeyByFrames(begin, end); break;
        case KeyType::AUTO:
        case KeyType::SPLINE:
        case KeyType::CLAMPED:
        case KeyType::LINEAR:
        case KeyType::FLAT:
        case KeyType::STEP:
        case KeyType::PLATEAU: {
            const int mode = request.type() - 4;
            for (const auto& [keyed, key] : curve->GetKuvoKFByFrames(begin, end)) curve->SetCurveTangent(mode, keyed);
            component.oldTangentMode = static_cast<AnimTangentMode>(mode);
            break;
        }
        default: return;
    }
    if (curve->IsEmpty()) node->curves.erase(addressed.curveKey);
    node->ResetNodeFrameList();
    node->ResetCurves();
    component.PlayWithFrame(static_cast<float>(frame));
}

/// The axis that a curve edit moves an IK control along.
std::optional<pb::ChannelAxis> AxisOf(const std::string& channel) {
    static const std::pair<const char*, pb::ChannelAxis> kAxes[] = {
        {"localPosition.x", pb::MoveX},      {"localPosition.y", pb::MoveY},      {"localPosition.z", pb::MoveZ},
        {"localEulerAngles.x", pb::RotateX}, {"localEulerAngles.y", pb::RotateY}, {"localEulerAngles.z", pb::RotateZ},
        {"localScale.x", pb::ScaleX},        {"localScale.y", pb::ScaleY},        {"localScale.z", pb::ScaleZ},
    };
    for (const auto& [name, axis] : kAxes) {
        if (channel == name) return axis;
    }
    return std::nullopt;
}

/// The frame of a key time, halves to the even frame; none when it is no 32-bit frame. The product is taken in
/// single precision, as key times are: a host's half frame 2.5 / 30 s is a hair above 2.5 in double precision.
std::optional<int> FrameOfTime(float time, float frameRate) {
    const double frames = std::nearbyint(static_cast<double>(time * frameRate));
    if (!std::isfinite(frames) || frames < std::numeric_limits<int>::min() ||
        frames > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(frames);
}

/// Every scene object with that index, found before any of them is changed.
std::vector<Ref<ArchiveBase>> ObjectsWithIndex(int index) {
    std::vector<Ref<ArchiveBase>> found;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (object.index == index) found.emplace_back(object);
    });
    return found;
}

void RefreshTimelinePanel() { EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true); }

/// Whether the keys a command leaves are marked otherwise on the timeline. A copy changes nothing, and the marks of cut
/// keys stay, faded, until they are pasted.
bool ChangesKeyMarks(KeyType::Opertype type) {
    return type == KeyType::Add || type == KeyType::Paste || type == KeyType::Delete;
}

/// Shows the keys anew on an open timeline once the commands of this moment are done: a host that keys many objects
/// or channels, one command each, has them redrawn once.
void RefreshTimelinePanelSoon() {
    GlobalTimeCom::RunOnce(std::string("TIMELINE_KEYS_REFRESH"), GlobalTimeCom::TimerMinInterval_ms,
                           RefreshTimelinePanel);
}

bool IsTangentMode(KeyType::Opertype type) { return type >= KeyType::AUTO && type <= KeyType::PLATEAU; }

/// Hands the tangents of every key of the component's base layer to an open curve editor, which shows that layer. It
/// takes them in place, as after a key of its own was moved, so that what is selected in it stays selected.
void ReportTangents(const AnimCom& component) {
    const auto layer = component.animationLayers.find(0);
    if (layer == component.animationLayers.end()) return;
    for (auto entry = layer->second.node_dict.begin(); entry != layer->second.node_dict.end(); ++entry) {
        const AnimationNode& node = entry.value();
        for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
            pb::AnimationCurveOperationCallBack report;
            report.set_index(node.index);
            report.set_path(node.relative_path);
            report.set_channel(curve.key());
            for (const auto& [frame, key] : curve.value().keyMap) {
                auto* updated = report.add_updateframes();
                updated->set_key(frame);
                *updated->mutable_value() = key;
            }
            EventManager::Post(UIEvent::TIME_LINE_CURVE_UPDATE_DATA, report);
        }
    }
}

std::filesystem::path SelfFolder(const std::string& dirName) {
    return ConfinePath(ConfinePath(DataFolder(), "self"), dirName);
}

/// The names and paths of the folder's files, in the order it lists them.
std::vector<std::pair<std::string, std::filesystem::path>> ListSelf(const std::string& dirName, bool animationsOnly) {
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    std::error_code failure;
    const std::filesystem::path folder = SelfFolder(dirName);
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path& path = entry.path();
        if (path.filename().string().starts_with(".DS_Store")) continue;
        if (animationsOnly && path.extension() != ".bytes") continue;
        std::string name = path.stem().string();
        if (!name.empty()) files.emplace_back(std::move(name), path);
    }
    return files;
}

}  // namespace

void AnimationCom::OnCreate() {
    Listen(pb::Command::AnimationOperation, &AnimationCom::AnimationOperation);
    Listen(pb::Command::AnimationCurveOperation, &AnimationCom::CurveOperation);
    Listen(pb::Command::AnimationKeyOperation, &AnimationCom::OnKeyOperation);
    Listen(pb::Command::AnimationLayerOperation, &AnimationCom::AnimationLayerOperation);
    // A step of the old scene would restore its keys into whichever new object has the same index.
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) {
        undoKeyStack.clear();
        redoKeyStack.clear();
    });
}

void AnimationCom::OnDestroy() {
    if (const Ref<SceneCom> scenes = World::Com<SceneCom>()) scenes->preLoadScene.RemoveAll(this);
}

// ---- Whole animations

namespace {

constexpr pb::KuvoTimelineTrackType kOwnTracks[] = {pb::AnimationTrack, pb::FaceDriveTrack};

/// An object's animation whole: every layer, and the clips of its animation and face-drive tracks.
struct WholeAnimation {
    std::map<int, AnimationLayer> layers;
    std::vector<pb::KuvoTimeLineTrack> tracks;
};

/// Ends an edit of one of the object's clips, keeping its changes. Meanwhile the base layer holds that clip's keys and
/// the object's own wait aside, so whatever replaces or clears the object's animation would land in the clip.
void EndClipEditOf(int index) {
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if (const TimeLineTrackNode* track = timeline ? timeline->GetTrack(index, pb::AnimationTrack) : nullptr) {
        timeline->EndEditOn(*track);
    }
}

Ref<AnimCom> AnimationOf(int index) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    return object ? object->GetComponentInChildren<AnimCom>(Inactive::Include) : Ref<AnimCom>();
}

WholeAnimation TakeWhole(int index, const AnimCom& animation) {
    WholeAnimation whole;
    for (const auto& [layerIndex, layer] : animation.animationLayers) {
        whole.layers.emplace(layerIndex, layer.Clone(layerIndex));
    }
    if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) {
        for (const pb::KuvoTimelineTrackType kind : kOwnTracks) {
            if (auto track = timeline->GetTrackData(index, kind)) whole.tracks.push_back(std::move(*track));
        }
    }
    return whole;
}

void PutWhole(int index, const WholeAnimation& whole) {
    const Ref<AnimCom> animation = AnimationOf(index);
    if (!animation) return;
    std::map<int, AnimationLayer> layers;
    for (const auto& [layerIndex, layer] : whole.layers) {
        AnimationLayer copy = layer.Clone(layerIndex);
        for (auto node = copy.node_dict.begin(); node != copy.node_dict.end(); ++node) node.value().ResetCurves();
        layers.emplace(layerIndex, std::move(copy));
    }
    animation->animationLayers = std::move(layers);
    if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) {
        for (const pb::KuvoTimelineTrackType kind : kOwnTracks) timeline->RemoveTrack(index, kind);
        for (const pb::KuvoTimeLineTrack& track : whole.tracks) timeline->AddTrackByData(track);
    }
    animation->PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
    RefreshTimelinePanel();
}

/// How many curves of the layer hold a key.
size_t KeyedCurves(const AnimationLayer& layer) {
    size_t count = 0;
    for (const auto& [transform, node] : layer.node_dict) {
        for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
            if (!curve.value().keyMap.empty()) ++count;
        }
    }
    return count;
}

bool HoldsKeys(const AnimationLayer& layer) { return KeyedCurves(layer) > 0; }

/// Whether the two layers hold the same keys on the same curves; nodes and curves without keys, and what the key
/// tools have copied or marked for cutting, make no difference.
bool SameKeys(const AnimationLayer& a, const AnimationLayer& b) {
    using google::protobuf::util::MessageDifferencer;
    if (KeyedCurves(a) != KeyedCurves(b)) return false;
    for (const auto& [transform, node] : a.node_dict) {
        const auto other = b.node_dict.find(transform);
        for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
            const std::map<int, pb::KuvoKeyframe>& keys = curve.value().keyMap;
            if (keys.empty()) continue;
            if (other == b.node_dict.end()) return false;
            const auto match = other->second.curves.find(curve.key());
            if (match == other->second.curves.end()) return false;
            const std::map<int, pb::KuvoKeyframe>& otherKeys = match.value().keyMap;
            const bool same = std::ranges::equal(keys, otherKeys, [](const auto& x, const auto& y) {
                return x.first == y.first && MessageDifferencer::Equals(x.second, y.second);
            });
            if (!same) return false;
        }
    }
    return true;
}

/// Whether the object's layer still holds the keys of the undo record.
bool KeysAsRecorded(const AnimationSaveData& record) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(record.index);
    const Ref<AnimCom> animation = object ? object->GetComponentInChildren<AnimCom>(Inactive::Include) : Ref<AnimCom>();
    if (!animation || !record.hadLayer) return false;
    const auto layer = animation->animationLayers.find(record.layerIndex);
    return layer != animation->animationLayers.end() && SameKeys(layer->second, record.anim);
}

/// Whether clearing the animation takes anything away: a key, or a layer of the user's own above the two base layers.
bool ClearChanges(const AnimCom& animation) {
    return std::ranges::any_of(animation.animationLayers, [](const auto& entry) {
        return (entry.first != -1 && entry.first != 0) || HoldsKeys(entry.second);
    });
}

/// Records the step from `before` to what the object's animation is now.
void AddWholeUndo(int index, Shared<WholeAnimation> before) {
    const Ref<AnimCom> animation = AnimationOf(index);
    if (!animation) return;
    auto after = MakeShared<WholeAnimation>(TakeWhole(index, *animation));
    World::Com<OperStackCom>()->AddCommit(MakeShared<OptAnim>([index, before] { PutWhole(index, *before); },
                                                              [index, after] { PutWhole(index, *after); }));
}

}  // namespace

void AnimationCom::AnimationOperation(const pb::AnimationOperation& request) {
    for (const Ref<ArchiveBase>& match : ObjectsWithIndex(request.index())) {
        if (!match) continue;
        ArchiveBase& object = *match;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(object.GetTransform());
        if (!animation) return;
        const int frame = AnimModel::Instance().TimeLine_Frame;
        switch (request.type()) {
            case pb::AnimationOperation::UseClip:
            case pb::AnimationOperation::AddClip: {
                if (!std::filesystem::exists(request.clippath())) {
                    LogWarning("Cant Find {}", request.clippath());
                    return;
                }
                const auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(request.clippath());
                if (!anim) return;
                const bool replace = request.type() == pb::AnimationOperation::UseClip;
                EndClipEditOf(object.index);
                // The chosen animation takes the place of the keys, or joins them: one undo gives them back.
                auto before = MakeShared<WholeAnimation>(TakeWhole(object.index, *animation));
                animation->ReadAnim(*anim, replace, /*isSelf=*/false, frame, AnimType::FullAnim, /*playNow=*/true);
                AddWholeUndo(object.index, std::move(before));
                return;
            }
            case pb::AnimationOperation::Clear_: {
                EndClipEditOf(object.index);
                // Nothing to clear leaves no step that an undo would spend doing nothing.
                if (!ClearChanges(*animation)) return;
                // One undo gives every layer of the object back.
                SaveState before;
                for (const auto& [layerIndex, layer] : animation->animationLayers) {
                    before.push_back(Snapshot(object.index, *animation, layerIndex));
                }
                animation->ReInitAnimationLayers();
                AddUnDo(std::move(before));
                return;
            }
            case pb::AnimationOperation::ToTimelineClip: {
                const Ref<TimeLineCom> timeline = TimeLineCom::Get();
                EndClipEditOf(object.index);
                // A bake makes the keys it turns into clips itself; anyone else gets one undo step back to the keys.
                const bool baking = timeline && timeline->IsBaking();
                auto before = !baking ? MakeShared<WholeAnimation>(TakeWhole(object.index, *animation)) : nullptr;
                const auto base = animation->animationLayers.find(0);
                bool changed = base != animation->animationLayers.end() && HoldsKeys(base->second);
                const auto place = [&](const std::optional<pb::KuvoTimeLineClip>& clip, pb::KuvoTimelineTrackType kind,
                                       const char* trackName) {
                    if (!clip || !timeline) return;
                    changed = true;
                    TimeLineTrackNode* track = timeline->GetTrack(object.index, kind);
                    if (!track) track = timeline->AddTrack(object.index, trackName, kind);
                    // The keys play as they did: on the frames they were set on rather than after the track's last
                    // clip, and from where they were set rather than carried on from where earlier clips leave the
                    // object, which the clip's unset root mode says.
                    if (track) track->AddKeepingRootMode(*clip, false);
                };
                place(animation->CovertToClip(), pb::AnimationTrack, "AnimationTrack");
                place(animation->CoverDriveToClip(), pb::FaceDriveTrack, "FaceDriveTrack");
                // Only the base layer's keys went into the clips: the layers above keep theirs and play over them.
                // A bake's keys hold what every layer played, so there the layers go with them.
                if (baking) {
                    animation->DeleteAnim();
                } else {
                    animation->DeleteBaseAnim();
                }
                // Without keys to turn into clips nothing changed, and an undo step would do nothing.
                if (before && changed) AddWholeUndo(object.index, std::move(before));
                return;
            }
            case pb::AnimationOperation::SaveAnim: {
                std::optional<pb::KuvoAnim> anim = animation->SaveAnim();
                if (!anim) return;
                anim->set_animname(request.clippath());
                // The first animation of its kind is saved before its folder exists.
                const std::filesystem::path file(request.clippath());
                (void)ProtocalTools::WriteMsgToFile(WithFolderCreated(file), *anim);
                return;
            }
            default: return;
        }
    }
}

void AnimationCom::ClearAnimations(std::span<const int> indexes) {
    SaveState before;
    for (const int index : indexes) {
        for (const Ref<ArchiveBase>& match : ObjectsWithIndex(index)) {
            const Ref<AnimCom> animation = match ? match->GetComponentInChildren<AnimCom>(Inactive::Include) : nullptr;
            if (!animation) continue;
            EndClipEditOf(index);
            if (!ClearChanges(*animation)) continue;
            for (const auto& [layerIndex, layer] : animation->animationLayers) {
                before.push_back(Snapshot(index, *animation, layerIndex));
            }
            animation->ReInitAnimationLayers();
        }
    }
    if (before.empty()) return;
    AddUnDo(std::move(before));
    RefreshTimelinePanel();
}

void AnimationCom::CombineAnimations(int index) {
    const Ref<AnimCom> animation = AnimationOf(index);
    if (!animation) return;
    auto before = MakeShared<WholeAnimation>(TakeWhole(index, *animation));
    animation->CombineAllToBaseLayer();
    AddWholeUndo(index, std::move(before));
    RefreshTimelinePanel();
}

// ---- Keys over frame ranges

void AnimationCom::OnKeyOperation(const pb::AnimationKeyOperation& request, CommandSource source) {
    const ScopedValue joining(joinsFrameStep_, source == CommandSource::Engine);
    KeyOperation(request);
}

void AnimationCom::AddKeyStep(SaveState step) {
    const Ref<OperStackCom> history = World::Com<OperStackCom>();
    const bool joins = joinsFrameStep_ && joinedCommit_ && joinedFrame_ == Clock::Frame() && !undoKeyStack.empty() &&
                       history && history->GetOptLastOperCommit() == joinedCommit_;
    if (joins) {
        // A layer that an earlier command of the press changed already goes back to how it was before that one.
        SaveState& joined = undoKeyStack.back();
        for (AnimationSaveData& record : step) {
            const bool taken = std::ranges::any_of(joined, [&](const AnimationSaveData& earlier) {
                return earlier.index == record.index && earlier.layerIndex == record.layerIndex;
            });
            if (!taken) joined.push_back(std::move(record));
        }
        return;
    }
    AddUnDo(std::move(step));
    joinedCommit_ = joinsFrameStep_ ? lastCommit_ : nullptr;
    joinedFrame_ = Clock::Frame();
}

void AnimationCom::KeyOperation(const pb::AnimationKeyOperation& request) {
    Log("KeyOperation {}", request.ShortDebugString());
    CheckAnimation(false);
    const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(request.index());
    if (!object) return;
    const Ref<Transform> target = FindTarget(*object, request.path());
    if (!target) return;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(object->GetTransform());
    if (!animation) return;
    // One command is one step back, however many objects the constraints key along with the target.
    SaveState step;
    KeyOne(request, *animation, target, &step);

    // What constraints tie to the target is keyed with it, each in its own object.
    std::vector<Ref<Transform>> companions;
    if (const Ref<ConstraintCom> constraints = ConstraintCom::Get()) companions = constraints->CheckAddAnimKey(target);
    std::vector<std::string> names;
    for (const Ref<Transform>& companion : companions) {
        if (companion) names.push_back(companion->GetName());
    }
    Log("补充约束Key KeyOperation {}", fmt::join(names, ","));
    std::vector<Ref<AnimCom>> edited = {animation};
    for (const Ref<Transform>& companion : companions) {
        if (!companion || companion == target) continue;
        const Ref<ArchiveBase> owner = companion->GetComponentInParent<ArchiveBase>(Inactive::Include);
        const Ref<AnimCom> nearest = companion->GetComponentInParent<AnimCom>(Inactive::Include);
        if (!owner || !nearest) continue;
        pb::AnimationKeyOperation forCompanion = request;
        forCompanion.set_index(owner->index);
        KeyOne(forCompanion, *nearest, companion, &step);
        if (std::ranges::find(edited, nearest) == edited.end()) edited.push_back(nearest);
    }
    // A range without keys, a paste without a copy or a copy itself changes no key, and an undo would do nothing.
    std::erase_if(step, KeysAsRecorded);
    if (!step.empty()) AddKeyStep(std::move(step));

    ArchivePrefab::SetDirtyAround(*object, pb::PrefabDirtyData::Anim);
    if (ChangesKeyMarks(request.type())) RefreshTimelinePanelSoon();
    // A new tangent mode leaves the marks as they are and changes the curves between them.
    if (IsTangentMode(request.type()) && request.layerindex() == 0) {
        for (const Ref<AnimCom>& component : edited) {
            if (component) ReportTangents(*component);
        }
    }
}

void AnimationCom::KeyOperation2(const pb::AnimationKeyOperation& request, AnimCom& component, Ref<Transform> target) {
    KeyOne(request, component, target, nullptr);
}

void AnimationCom::KeyOne(const pb::AnimationKeyOperation& request, AnimCom& component, Ref<Transform> target,
                          SaveState* step) {
    const int layer = request.layerindex();
    const auto found = component.animationLayers.find(layer);
    if (found == component.animationLayers.end() || found->second.isLock) return;

    if (!pb::AnimationKeyOperation::Opertype_IsValid(request.type())) return;
    const std::optional<KeyTarget> addressed = KeyTargetOf(ExistingNode(component, layer, target), request.channel());
    if (!addressed) {
        Log("The key command names no channel: {}", request.channel());
        return;
    }
    // The undo step is taken only once something will be keyed, so a command that finds nothing leaves no empty step.
    const auto saveUndo = [&] {
        if (!request.neettosaveundo()) return;
        if (!step) return AddUnDo({Snapshot(request.index(), component, layer)});
        // A layer keyed twice in one step goes back to how it was before the first key.
        const bool taken = std::ranges::any_of(*step, [&](const AnimationSaveData& record) {
            return record.index == request.index() && record.layerIndex == layer;
        });
        if (!taken) step->push_back(Snapshot(request.index(), component, layer));
    };
    if (!addressed->curveKey.empty()) return KeyOneCurve(request, component, target, *addressed, saveUndo);
    saveUndo();
    const std::optional<ANIM_CHANEL> chanel = addressed->chanel;
    const int begin = request.beginframe(), end = request.endframe();
    switch (request.type()) {
        case KeyType::Add:
            if (*chanel == ANIM_CHANEL::ALL) {
                component.OnKeyAll(layer, target, AnimModel::Instance().TimeLine_Frame);
            } else {
                component.KeyObj(layer, target, AnimModel::Instance().TimeLine_Frame, *chanel);
            }
            return;
        case KeyType::Copy: component.CopyFrame(layer, target, begin, end, false, *chanel); return;
        case KeyType::Cut: component.CopyFrame(layer, target, begin, end, true, *chanel); return;
        case KeyType::Paste: component.PasteFrame(layer, target, begin, end, *chanel); return;
        case KeyType::Delete: component.OnDeleteFrame(layer, target, begin, end, *chanel); return;
        case KeyType::AUTO:
        case KeyType::SPLINE:
        case KeyType::CLAMPED:
        case KeyType::LINEAR:
        case KeyType::FLAT:
        case KeyType::STEP:
        case KeyType::PLATEAU:
            component.SetCurveTangent(layer, target, begin, end, static_cast<AnimTangentMode>(request.type() - 4),
                                      *chanel);
            return;
        default: return;
    }
}

// ---- One key of the curve editor

void AnimationCom::CurveOperation(const pb::AnimationCurveOperation& request) {
    const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(request.index());
    if (!object) return;
    const Ref<Transform> target = FindTarget(*object, request.path());
    if (!target) return;
    const Ref<AnimCom> animation = target->GetComponentInParent<AnimCom>(Inactive::Include);
    if (!animation) return;
    const std::optional<AnimationNode> probe = animation->CreateNode(target);
    if (!probe) return;

    for (auto& [index, layer] : animation->animationLayers) {
        if (index != request.layerindex() || layer.isLock) continue;
        auto entry = layer.node_dict.find(probe->target);
        if (entry == layer.node_dict.end()) continue;
        AnimationNode& node = entry.value();
        AnimationCurveData* curve = node.GetCurveData(request.channel());
        if (!curve) continue;
        const auto old = curve->keyMap.find(request.frameindex());
        if (old == curve->keyMap.end()) return;

        const pb::AnimationCurveData& data = request.data();
        // A stepped key carries an infinite tangent; nothing carries a value that is not a number.
        if (!std::isfinite(data.value()) || std::isnan(data.intangent()) || std::isnan(data.outtangent())) {
            LogWarning("A key cannot take the value {}", data.value());
            return;
        }
        const std::optional<int> frame = FrameOfTime(data.time(), curve->frameRate);
        if (!frame) {
            LogWarning("A key cannot move to the time {}", data.time());
            return;
        }
        pb::KuvoKeyframe key = old->second;
        key.set_time(data.time());
        key.set_value(data.value());
        key.set_outtangant(data.outtangent());
        key.set_intangent(data.intangent());
        if (data.issettangent()) key.set_tangentmode(pb::KuvoKeyframe::Free);

        const int from = request.frameindex();
        if (*frame != from) {
            if (const auto occupant = curve->keyMap.find(*frame); occupant != curve->keyMap.end()) {
                // The two keys trade frames.
                pb::KuvoKeyframe moved = occupant->second;
                moved.set_time(curve->TimeOf(from));
                curve->keyMap[from] = moved;
            } else {
                curve->keyMap.erase(from);
            }
        }
        curve->keyMap[*frame] = key;
        // The key may have become an end of the curve, or stopped being one, and an end takes other tangents.
        curve->ResetCurve();

        curve->UpdateTangent2(*frame);
        const auto [previous, previousKey] = curve->GetLastKKF(*frame);
        const auto [next, nextKey] = curve->GetNextKKF(*frame);
        if (previousKey) curve->UpdateTangent2(previous);
        if (nextKey) curve->UpdateTangent2(next);
        // The frame that the key left is empty now, or holds the key that gave way to it: that key and the keys either
        // side of the frame have other neighbours, and take their tangents anew too.
        std::vector<int> leftBehind;
        if (*frame != from) {
            if (curve->keyMap.contains(from)) leftBehind.push_back(from);
            for (const auto& [beside, besideKey] : {curve->GetLastKKF(from), curve->GetNextKKF(from)}) {
                if (besideKey) leftBehind.push_back(beside);
            }
            for (const int beside : leftBehind) curve->UpdateTangent2(beside);
        }

        pb::AnimationCurveOperationCallBack reply;
        reply.set_index(request.index());
        reply.set_path(request.path());
        reply.set_channel(request.channel());
        std::vector<int> reported;
        const auto report = [&](int at) {
            if (std::ranges::find(reported, at) != reported.end()) return;
            reported.push_back(at);
            auto* updated = reply.add_updateframes();
            updated->set_key(at);
            *updated->mutable_value() = curve->keyMap.at(at);
        };
        report(*frame);
        if (previousKey) {
            report(previous);
            if (const auto before = curve->GetLastKKF(previous); before.second) report(before.first);
        }
        if (nextKey) {
            report(next);
            if (const auto after = curve->GetNextKKF(next); after.second) report(after.first);
        }
        for (const int beside : leftBehind) report(beside);

        curve->ResetCurve();
        node.ResetCurves();
        animation->PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));

        // The rig follows an IK control whose key moved.
        const std::optional<pb::ChannelAxis> axis = AxisOf(request.channel());
        if (axis && node.isIk && node.animIkCtrl && node.animIkCtrl->linkIK && animation->ikCom) {
            Transform& handle = node.animIkCtrl->linkIK->GetTransform();
            handle.SetPosition(node.animIkCtrl->GetTransform().Position());
            animation->ikCom->OnTransform(handle, *axis);
        }
        ArchivePrefab::SetDirtyAround(*object, pb::PrefabDirtyData::Anim);
        SendProtocal(pb::Command::AnimationCurveOperationCallBack, reply);
        // The editor redraws the neighbours' tangents from the same reply.
        EventManager::Post(UIEvent::TIME_LINE_CURVE_UPDATE_DATA, reply);
    }
}

// ---- Layers

void AnimationCom::AnimationLayerOperation(const pb::AnimationLayerOperation& request) {
    for (const Ref<ArchiveBase>& match : ObjectsWithIndex(request.objindex())) {
        if (!match) continue;
        ArchiveBase& object = *match;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(object.GetTransform());
        if (!animation) return;
        const int layer = request.layerindex();
        // Layers are kept with the keys: a template instance around the object saves them from now on.
        if (request.opertype() != LayerType::GetLayerData && request.opertype() != LayerType::GetFrameData) {
            ArchivePrefab::SetDirtyAround(object, pb::PrefabDirtyData::Anim);
        }
        switch (request.opertype()) {
            case LayerType::SetName: animation->SetLayerName(layer, request.operstr()); return;
            case LayerType::SetActive: animation->SetLayerActive(layer, request.operbool()); return;
            case LayerType::SetIsLock: animation->SetLayerIsLock(layer, request.operbool()); return;
            case LayerType::SetColor: {
                const Color colour = ProtocalTools::Color256ToColor(request.opercolor());
                animation->SetLayerColor(layer, colour.r, colour.g, colour.b, colour.a);
                return;
            }
            case LayerType::SetWeight:
            case LayerType::Key: animation->SetLayerWeight(layer, request.operint()); return;
            case LayerType::Copy: animation->CopyLayer(layer); return;
            case LayerType::Delete: animation->DeleteLayer(layer); return;
            case LayerType::Combine: {
                const std::vector<int> layers(request.operlayers().begin(), request.operlayers().end());
                animation->CombineLayers(layers);
                return;
            }
            case LayerType::Create: animation->AddLayer(); return;
            default: return;  // GetLayerData and GetFrameData are never answered.
        }
    }
}

// ---- Readiness of the selection

void AnimationCom::CheckAnimation(bool isForcebind) {
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return;
    const bool isAuto = AnimModel::Instance().isAuto;
    for (const Shared<ObjTranInfo>& item : ObjSelectCom::Entries(selection->selectTranList)) {
        if (!item || !item->transform || !item->archiveBase) continue;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(item->archiveBase->GetTransform());
        if (!animation) continue;
        if (isForcebind) {
            animation->BindGlobalEvent();
            animation->BindEvent();
        }
        for (const Ref<AnimCom>& below : animation->GetComponentsInChildren<AnimCom>(Inactive::Include)) {
            below->SetAutoRecord(isAuto);
        }
    }
}

// ---- Key undo

AnimationSaveData AnimationCom::Snapshot(int index, const AnimCom& component, int layerIndex) {
    AnimationSaveData record;
    record.index = index;
    record.layerIndex = layerIndex;
    if (const auto layer = component.animationLayers.find(layerIndex); layer != component.animationLayers.end()) {
        record.anim = layer->second.Clone(layerIndex);
    } else {
        record.hadLayer = false;
    }
    if (layerIndex == 0) record.baseOwner = component.BaseLayerOwner();
    return record;
}

bool AnimationCom::AddUnDoOf(std::span<const std::pair<int, int>> layers) { return AddUnDoOf(layers, {}); }

bool AnimationCom::AddUnDoOf(std::span<const std::pair<int, int>> layers, const std::function<void()>& change) {
    SaveState states;
    for (const auto& [index, layerIndex] : layers) {
        const bool seen = std::ranges::any_of(states, [&](const AnimationSaveData& state) {
            return state.index == index && state.layerIndex == layerIndex;
        });
        if (seen) continue;
        const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
        const Ref<AnimCom> animation =
            object ? object->GetComponentInChildren<AnimCom>(Inactive::Include) : Ref<AnimCom>();
        if (animation) states.push_back(Snapshot(index, *animation, layerIndex));
    }
    if (change) {
        change();
        std::erase_if(states, KeysAsRecorded);
    }
    if (states.empty()) return false;
    AddUnDo(std::move(states));
    return true;
}

void AnimationCom::AddUnDo(SaveState states) {
    undoKeyStack.push_back(std::move(states));
    redoKeyStack.clear();
    const Ref<AnimationCom> self(*this);
    lastCommit_ = MakeShared<OptAnim>(
        [self] {
            if (!self) return;
            self->UndoKey();
            RefreshTimelinePanel();
        },
        [self] {
            if (!self) return;
            self->RedoKey();
            RefreshTimelinePanel();
        });
    World::Com<OperStackCom>()->AddCommit(lastCommit_);
}

void AnimationCom::SaveUndo() {
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    const Shared<ObjTranInfo> selected = selection ? selection->GetLastTranInfo() : nullptr;
    if (!selected || !selected->archiveBase) return;
    const Ref<AnimCom> animation = selected->archiveBase->GetComponent<AnimCom>();
    if (!animation) return;
    AddUnDo({Snapshot(selected->archiveBase->index, *animation, 0)});
}

AnimationCom::SaveState AnimationCom::Restore(const SaveState& state) {
    SaveState present;
    for (const AnimationSaveData& record : state) {
        const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(record.index);
        if (!object) continue;
        const Ref<AnimCom> animation = object->GetComponentInChildren<AnimCom>(Inactive::Include);
        if (!animation) continue;
        // A clip edit lends the base layer to the clip's keys: a step goes back to the keys it was taken of.
        if (record.layerIndex == 0 && record.baseOwner != animation->BaseLayerOwner()) {
            present.push_back(RestoreAside(record, *animation));
            continue;
        }
        present.push_back(Snapshot(record.index, *animation, record.layerIndex));
        // A layer that a clear dropped goes again when the clear is redone; the two base layers always stay.
        if (!record.hadLayer && record.layerIndex > 0) {
            animation->DeleteLayer(record.layerIndex);
            continue;
        }
        // Only the edited layer goes back; the object's other layers keep what they hold now.
        AnimationLayer restored = record.anim.Clone(record.layerIndex);
        animation->animationLayers.insert_or_assign(record.layerIndex, std::move(restored));
        auto& nodes = animation->animationLayers.at(record.layerIndex).node_dict;
        for (auto node = nodes.begin(); node != nodes.end(); ++node) node.value().ResetCurves();
        animation->PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
    }
    return present;
}

AnimationSaveData AnimationCom::RestoreAside(const AnimationSaveData& record, AnimCom& animation) {
    if (record.baseOwner != 0) {
        // The edit whose clip keys the step holds has ended, and the clip took them along.
        LogWarning("A key step of a clip edit that has ended is left as it is");
        return record;
    }
    // The object's own keys, while a clip is edited in their place, wait aside for the edit to end.
    AnimationSaveData present = record;
    present.anim.node_dict.clear();
    NodeMap& aside = animation.SetAsideBase();
    for (const auto& [transform, node] : aside) present.anim.node_dict.insert({transform, node.Clone()});
    aside.clear();
    for (const auto& [transform, node] : record.anim.node_dict) aside.insert({transform, node.Clone()});
    return present;
}

void AnimationCom::UndoKey() {
    if (undoKeyStack.empty()) return;
    const SaveState state = std::move(undoKeyStack.back());
    undoKeyStack.pop_back();
    if (state.empty()) return;
    redoKeyStack.push_back(Restore(state));
}

void AnimationCom::RedoKey() {
    if (redoKeyStack.empty()) return;
    const SaveState state = std::move(redoKeyStack.back());
    redoKeyStack.pop_back();
    if (state.empty()) return;
    undoKeyStack.push_back(Restore(state));
}

// ---- Questions of the editor

int AnimationCom::GetLayerWeight(int objIndex, int layerIndex, int frame) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(objIndex);
    if (!object) return 0;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(object->GetTransform());
    return animation ? animation->GetLayerWeight(layerIndex, frame) : 0;
}

std::optional<std::vector<pb::AnimationLayerData>> AnimationCom::GetLayerData(int index) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    if (!object) return std::nullopt;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(object->GetTransform());
    if (!animation) return std::nullopt;
    return animation->GetLayerDatas();
}

pb::TimeLineOperation AnimationCom::GetAnimationData(int index) {
    pb::TimeLineOperation state;
    for (const Ref<ArchiveBase>& object : ObjectsWithIndex(index)) {
        if (!object || !object->GetComponent<ArchiveProp>()) continue;
        const Ref<ClipPlayer> player = object->GetComponentInChildren<ClipPlayer>(Inactive::Include);
        const ClipState* clip = player ? player->CurrentState() : nullptr;
        if (!clip || !clip->clip) {
            state.set_hasanimate(false);
            continue;
        }
        state.set_index(index);
        state.set_hasanimate(true);
        state.set_isplay(clip->speed == 1);
        state.set_progress(clip->NormalizedTime());
        state.set_endtime(clip->clip->Length());
    }
    // An actor's animator plays no controller here, so it has no built-in animation to report.
    return state;
}

std::vector<AnimationClipInfo> AnimationCom::GetSelectedAnimationInfos(int layerIndex,
                                                                       std::span<const std::string> channels) {
    std::vector<AnimationClipInfo> infos;
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return infos;
    for (const Shared<ObjTranInfo>& item : ObjSelectCom::Entries(selection->selectTranList)) {
        if (!item || !item->transform || !item->archiveBase) continue;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(item->archiveBase->GetTransform());
        if (!animation) continue;
        infos.push_back(animation->GetInfo(layerIndex, item->transform, channels));
    }
    return infos;
}

std::vector<AnimationClipInfo> AnimationCom::GetAllAnimationInfo(int layerIndex) {
    std::vector<Ref<AnimCom>> animations;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        for (const Ref<AnimCom>& animation : object.GetComponentsInChildren<AnimCom>(Inactive::Include)) {
            animations.push_back(animation);
        }
    });
    std::vector<AnimationClipInfo> infos;
    for (const Ref<AnimCom>& animation : animations) {
        if (animation) infos.push_back(animation->GetInfo(layerIndex, animation->GetTransform()));
    }
    return infos;
}

std::vector<AnimationNode*> AnimationCom::GetSelectedAnimationNodes(int layerIndex) {
    std::vector<AnimationNode*> nodes;
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return nodes;
    const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get();
    for (const Shared<ObjTranInfo>& item : ObjSelectCom::Entries(selection->selectTranList)) {
        if (!item || !item->transform || !item->archiveBase) continue;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(item->archiveBase->GetTransform());
        if (!animation) continue;
        const bool wholeObject =
            item->transform.Get() == &animation->GetTransform() && !(gizmo && gizmo->IsTargetObj(item->transform));
        if (!wholeObject) {
            if (AnimationNode* node = animation->GetNode(layerIndex, item->transform)) nodes.push_back(node);
            continue;
        }
        for (auto& [index, layer] : animation->animationLayers) {
            if (index != layerIndex) continue;
            for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) {
                nodes.push_back(&entry.value());
            }
        }
        std::ranges::stable_sort(nodes, {}, [](const AnimationNode* node) { return node->relative_path.size(); });
    }
    return nodes;
}

std::vector<AnimationNode*> AnimationCom::GetAllAnimationNodes(int layerIndex) {
    std::vector<AnimationNode*> nodes;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        const Ref<AnimCom> animation = object.GetComponent<AnimCom>();
        if (!animation) return;
        for (auto& [index, layer] : animation->animationLayers) {
            if (index != layerIndex) continue;
            for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) {
                nodes.push_back(&entry.value());
            }
        }
    });
    return nodes;
}

// ---- The user's own animation files

std::vector<std::string> AnimationCom::GetLocalDiyFiles(const std::string& dirName) {
    std::vector<std::string> names;
    for (auto& [name, path] : ListSelf(dirName, false)) names.push_back(std::move(name));
    return names;
}

OrderedMap<std::string, std::string> AnimationCom::GetLocalDiyFilesWithImage(const std::string& dirName) {
    OrderedMap<std::string, std::string> pictures;
    for (const auto& [name, path] : ListSelf(dirName, true)) {
        const auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(path);
        if (!anim) continue;
        std::string picture = anim->thumbnail();
        // The editor keeps the picture it took beside the animation.
        const std::filesystem::path beside = std::filesystem::path(path).replace_extension(".png");
        if (picture.empty() && std::filesystem::is_regular_file(beside)) {
            const Bytes png = ReadFile(beside);
            picture.assign(png.begin(), png.end());
        }
        pictures[name] = std::move(picture);
    }
    return pictures;
}

OrderedMap<std::string, std::optional<std::string>> AnimationCom::GetLocalDiyFilesWithVideo(
    const std::string& dirName) {
    OrderedMap<std::string, std::optional<std::string>> videos;
    for (const auto& [name, path] : ListSelf(dirName, true)) {
        std::filesystem::path video = path;
        video.replace_extension(".mp4");
        videos[name] = std::filesystem::exists(video) ? std::optional(video.string()) : std::nullopt;
    }
    return videos;
}

void AnimationCom::DeleteLocalAnim(const std::string& dirName, const std::string& animName) {
    const std::filesystem::path folder = SelfFolder(dirName);
    std::filesystem::create_directories(folder);
    const std::optional<std::filesystem::path> file = TryConfinePath(folder, animName + ".bytes");
    if (!file) {
        LogWarning("No animation of the folder {} is called {}", dirName, animName);
        return;
    }
    std::error_code failure;
    std::filesystem::remove(*file, failure);
}

}  // namespace Kuvo3
