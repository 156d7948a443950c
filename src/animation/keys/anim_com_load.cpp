/*
 * Decodes a stored motion into animation nodes keyed by transform, and puts those nodes into the
 * layers of an AnimCom. PlanDecode resolves records against the scene, DecodeKeys turns them into
 * keys from plain data, and MakeNodes goes back to the scene to build nodes; the plan's targets,
 * its records and the decoded keys are tied together by index alone. The same steps run in one go
 * or spread over frames with the middle one on workers. Loading then replaces the base layer
 * wholly or in part, or merges into it, and FinishLoading poses the figure and refreshes the shown
 * angles.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/bone_retarget.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/animation/animation_clip.h"
#include "platform/base/scoped.h"
#include "platform/humanoid/animator.h"
#include "platform/runtime/worker.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"

namespace Kuvo3 {
namespace {

/// A frame moved by an offset, held at the ends of the int range instead of wrapping round.
int AddFrames(int frame, int offset) {
    // The sum is taken in 64 bits because signed int overflow is undefined: 2147483647 moved by 10
    // is 2147483657 here, and is then held at 2147483647.
    const int64_t sum = static_cast<int64_t>(frame) + offset;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

using enum ANIM_CHANEL;

// Frames in one second of motion. A key at 1.5 s falls on frame 36, and an offset of 48 frames is
// a shift of 2 s.
constexpr float kFrameRate = 24;
/// The most workers that decode one motion: past that the share of each grows too small to pay for itself.
constexpr size_t kDecodeShares = 4;

// Tries the part at each start in turn, so "LeftHand" holds "hand" from position 4.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (EqualsIgnoringCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

// The search goes on behind the inserted text, so a `to` that itself holds `from` is not replaced
// over and over. `from` must not be empty, as an empty string is found at every position and the
// loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

/// The names from below `root` down to `target`, joined by "/".
std::pair<std::string, int> PathBelow(const Transform& root, Ref<Transform> target) {
    // The walk goes upward from the target, hence the reversal below. The second value is the
    // depth: a target two levels down gives "Hips/Spine" and 2, and `root` itself gives an empty
    // path and 0. A target outside `root` yields the names of all its ancestors.
    std::vector<std::string> names;
    for (Ref<Transform> step = target; step && step.Get() != &root; step = step->Parent())
        names.push_back(step->GetName());
    std::ranges::reverse(names);
    return {fmt::format("{}", fmt::join(names, "/")), static_cast<int>(names.size())};
}

/// The axis of a transform channel within its group, or -1.
int AxisOf(ANIM_CHANEL chanel, ANIM_CHANEL first) {
    // Relies on the x, y and z channels of a group standing next to each other in ANIM_CHANEL, in
    // that order.
    const int axis = static_cast<int>(chanel) - static_cast<int>(first);
    return axis >= 0 && axis < 3 ? axis : -1;
}

/// The stored Euler and position curves of a bone record, which retargeting reads as whole triples.
struct BoneCurves {
    // An empty slot means that the record has no curve for that axis; At() then keeps the
    // fallback.
    std::optional<Curve> euler[3], position[3];

    // `offset` is in seconds and moves the key times just as DecodeKeys moves its own, so both can
    // be read at one and the same time.
    BoneCurves(const pb::KuvoTransform& record, float offset) {
        for (const pb::KuvoCurve& stored : record.curve()) {
            const ANIM_CHANEL chanel = ChanelOfKey(stored.keypath());
            std::optional<Curve>* slot = nullptr;
            if (const int axis = AxisOf(chanel, localEulerAnglesX); axis >= 0) slot = &euler[axis];
            if (const int axis = AxisOf(chanel, localPositionX); axis >= 0) slot = &position[axis];
            // The channel alone is not enough: the curve's key path must be exactly the one
            // ChannelKey gives for it, so a curve that reaches the same channel under another name
            // does not fill the slot.
            if (!slot || ChannelKey(chanel) != stored.keypath()) continue;
            std::vector<CurveKey> keys;
            for (const pb::KuvoKeyframe& key : stored.framelist()) {
                const float time = key.time() + offset;
                // A NaN or infinite time has no place in the order of keys on a curve.
                if (!std::isfinite(time)) continue;
                keys.push_back({time, key.value(), key.intangent(), key.outtangant()});
            }
            *slot = Curve(keys);
        }
    }

    // Each axis is settled by itself: with a fallback of (1, 2, 3) and only y keyed, at 5, the
    // result is (1, 5, 3).
    static Vec3 At(const std::optional<Curve> (&curves)[3], float time, Vec3 fallback) {
        for (int axis = 0; axis < 3; ++axis) {
            if (curves[axis] && !curves[axis]->IsEmpty()) fallback[axis] = curves[axis]->Evaluate(time);
        }
        return fallback;
    }
};

/// A stored rotation. One left unset reads as all zero, which is no rotation at all: it stands for none.
Quat StoredRotation(const pb::Position& stored) {
    const Quat rotation = ProtocalTools::StructToQuaternion(stored);
    const bool unset = rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 0;
    return unset ? Quat{} : rotation;
}

/// Frees the keys of the nodes that a load replaces on a worker, leaving the map empty: a long dance holds some million
/// of them, and freeing them cost the frame that loaded a second motion onto the same figure 50 ms.
void FreeKeysOnWorker(NodeMap& nodes) {
    if (nodes.empty()) return;
    std::vector<OrderedMap<std::string, AnimationCurveData>> keys;
    keys.reserve(nodes.size());
    // Only the curve maps move out. The rest of each node, with its references to scene objects,
    // is still destroyed on the calling thread by the clear() below.
    for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) keys.push_back(std::move(entry.value().curves));
    nodes.clear();
    // The lambda is mutable so that it can empty its own copy: the clearing, which is the costly
    // part, then happens inside the worker's call.
    const auto freeing = OnWorker([keys = std::move(keys)]() mutable { keys.clear(); });
}

}  // namespace

// ---- Reading

void AnimCom::ReadAnim(const pb::KuvoAnim& anim, bool isClearOld, bool isSelf, int offset, AnimType animType,
                       bool playNow) {
    // Third-party motions name their targets differently and go through DecodeAnim2. Their nodes
    // are later passed on as not decoded, so LoadNodes rebuilds their curves and frame lists. When
    // merging, `animType` plays no part.
    NodeMap nodes = anim.isthirdparty() ? DecodeAnim2(anim, offset) : DecodeAnim(anim, offset, isSelf);
    if (isClearOld) {
        LoadNodes(std::move(nodes), animType, playNow, !anim.isthirdparty());
    } else {
        AddAnim(std::move(nodes), AnimType::FullAnim, playNow);
    }
    Log("{}加载存档完毕", GetName());
}

// Decoding goes in three steps, so that the keys, which are the work, can be worked out on a worker: the records are
// matched to this object's transforms, the keys of each are worked out from plain data alone, and the nodes are made.

/// The transform that a stored record keys.
struct AnimCom::DecodePlan::Target {
    Ref<Transform> target;
    // The depth of a bone below this object, as PathBelow counts it; it stays 0 for a target found
    // by its stored path.
    int sort = 0;
    int owner = 0;  ///< The entity index of the target's scene object.
    bool isIk = false;
};

/// A stored record, as the keys are worked out from it.
struct AnimCom::DecodePlan::Record {
    // Needed because the plan skips records without a target: if record 1 of 0, 1, 2 finds none,
    // plan entries 0 and 1 stand for records 0 and 2.
    int record = 0;  ///< In the animation's `node_data`.
    std::string relativePath;
    std::optional<BoneRetarget> bone;  ///< How to carry the keys over onto this actor's bone.
    std::string failure;               ///< Why the record is left out, when it is.
};

/// The keys of one record.
struct AnimCom::DecodePlan::Keys {
    OrderedMap<std::string, AnimationCurveData> curves;
    std::set<int> frames;
    // The lowest int stands for "no keys", so that taking the maximum with it in MakeNodes changes
    // nothing.
    int endFrame = std::numeric_limits<int>::min();
    // Gathered as text during decoding, which may run on a worker, and logged by MakeNodes.
    std::vector<std::string> warnings;
    std::string failure;
};

// The special members are defined at this point because Target and Record are complete types only
// from here on, and the containers that hold them cannot be moved or destroyed before that.
AnimCom::DecodePlan::DecodePlan() = default;
AnimCom::DecodePlan::DecodePlan(DecodePlan&&) noexcept = default;
AnimCom::DecodePlan& AnimCom::DecodePlan::operator=(DecodePlan&&) noexcept = default;
AnimCom::DecodePlan::~DecodePlan() = default;

// Looks up transforms, components and names in the scene, so it runs before work is handed to
// workers. What DecodeKeys needs is copied into `plan.keys`; scene references stay in
// `plan.targets`.
AnimCom::DecodePlan AnimCom::PlanDecode(const pb::KuvoAnim& anim, int offset, bool isSelf) {
    Log("读取动画存档:{}", anim.ishuman() ? "True" : "False");
    DecodePlan plan;
    // From frames to seconds, the unit of the stored key times.
    plan.keys.shift = static_cast<float>(offset) / kFrameRate;
    plan.keys.name = GetName();

    // Keys made on another actor are moved onto this one's skeleton, bone by bone.
    const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr;
    // Retargeting needs the bones of the skeleton the motion was made on and an FK component to
    // receive them. Without either, or with `isSelf`, the stored values are taken as they are.
    const bool retarget = !isSelf && anim.ishuman() && anim.originskeletonbonedata_size() > 0 && fk;
    std::map<BonePath, Placement> receiving;
    if (retarget) {
        if (const Ref<Animator> animator = GetComponentInChildren<Animator>(Inactive::Include);
            animator && animator->GetAvatar()) {
            // Collects the rest placement of each known bone of the receiving skeleton. Without an
            // avatar the map stays empty, and the bones get no rest values from it.
            for (const RestNode& bone : animator->GetAvatar()->Skeleton()) {
                const BonePath path = fk->GetBonePathByName(bone.name).first;
                if (path == BonePath::None) continue;
                if (receiving.contains(path)) {
                    LogWarning("{}: the bone {} stands for {} a second time; the first one counts", GetName(),
                               bone.name, EnumName(path));
                    continue;
                }
                receiving[path] = bone.local;
            }
        }
        // A reshaped actor keeps the avatar of its standard body, whose hips stand elsewhere: its own T-pose hips
        // are where the motion's hips must go.
        if (const Ref<ArchiveActor> actor = GetComponentInChildren<ArchiveActor>(Inactive::Include)) {
            const Ref<EditModeCom> editMode = World::Com<EditModeCom>();
            const auto hips = receiving.find(BonePath::Hips);
            if (editMode && hips != receiving.end() && editMode->editActorStandrardHipsHeightDic.contains(actor->id)) {
                hips->second.position = fk->tposeHipsWorldPosition;
            }
        }
        const Vec3 tgtHips = fk->tposeHipsWorldPosition;
        // A motion that stores no hips place is taken to have this figure's own, so both arguments
        // of HipsRatio are then equal.
        const Vec3 srcHips = anim.has_originalhipsworldposition()
                                 ? ProtocalTools::StructToVector3(anim.originalhipsworldposition())
                                 : tgtHips;
        // Used twice in DecodeKeys: for the position of the hips bone, and for IK controls that
        // are not retargeted as bones.
        plan.keys.hipsRatio = HipsRatio(srcHips, tgtHips);
    }
    const std::string rigName = ikCom ? ikCom->GetName() : std::string();

    for (int index = 0; index < anim.node_data_size(); ++index) {
        const pb::KuvoTransform& record = anim.node_data(index);
        DecodePlan::Record planned;
        DecodePlan::Target found;
        planned.record = index;
        // A failure stays with its record as text. The other records are still planned, and
        // MakeNodes reports the failed one.
        try {
            std::string path = record.relatepath();
            // Stored paths call the rig "ikcom_root" whatever its name is here: with a rig named
            // "Rig1", "ikcom_root/a" becomes "Rig1/a".
            if (path != "root" && isHuman && path.starts_with("ikcom_root")) ReplaceAll(path, "ikcom_root", rigName);
            planned.relativePath = path;
            // "root" stands for this object itself and is not looked up among the children.
            Ref<Transform> target = path == "root" ? Ref<Transform>(GetTransform()) : GetTransform().Find(path);

            // A bone named by its human path wins over the one found by relative path, so the
            // motion reaches the right bone where the two hierarchies name their transforms
            // differently. If the name is no BonePath, or the rig has no such bone, the target
            // found by path stays.
            if (isHuman && fk && !record.humanpath().empty()) {
                const std::optional<BonePath> named = TryParseEnum<BonePath>(record.humanpath());
                if (named && *named != BonePath::None) {
                    if (const Ref<FKBone> fkBone = fk->GetBone(*named)) {
                        target = fkBone->GetTransform();
                        // The stored path may belong to another hierarchy, so it is replaced by
                        // the path that the bone really has below this object.
                        std::tie(planned.relativePath, found.sort) = PathBelow(GetTransform(), target);
                        if (retarget) {
                            // Made before any value is found: a bone without rest data still
                            // counts as retargeted and works with the defaults of BoneRetarget.
                            BoneRetarget& values = planned.bone.emplace();
                            const std::string name = EnumName(*named);
                            const auto rest = receiving.find(*named);
                            // Source and target rest values are filled in only as a pair; one side
                            // without the other would compare a real rest pose with a default one.
                            if (const auto* source = MapFind(anim.originskeletonbonedata(), name);
                                source && rest != receiving.end()) {
                                const pb::NodeTransform& stored = source->value();
                                values.tgtPos = rest->second.position;
                                values.tgtRot = rest->second.rotation;
                                values.tgtScale = rest->second.scale;
                                // A place or a size left unset says nothing of the bone's: its keys of it pass as
                                // they are.
                                values.srcPos = stored.has_position()
                                                    ? ProtocalTools::StructToVector3(stored.position())
                                                    : values.tgtPos;
                                values.srcRot = StoredRotation(stored.rotation());
                                values.srcScale = stored.has_scale() ? ProtocalTools::StructToVector3(stored.scale())
                                                                     : values.tgtScale;
                            }
                            // The parent rotations are looked up apart from the rest pose, so
                            // either side can be present without the other.
                            if (const auto parent = fk->tPoseBoneParentRotation.find(*named);
                                parent != fk->tPoseBoneParentRotation.end()) {
                                values.tgtPar = parent->second;
                            }
                            if (const auto* parent = MapFind(anim.originboneparentrotation(), name)) {
                                values.srcPar = StoredRotation(parent->value());
                            }
                        }
                    }
                }
            }
            found.isIk = record.isik();
            // Leaves the record out without a message. The jump skips both insertions below, so
            // `targets` and `keys.records` stay the same length and in step.
            if (!target) continue;
            found.target = target;
            // The search includes inactive objects, so a hidden scene object still counts as the
            // owner. Its index goes into the node as the entity index.
            const Ref<ArchiveBase> owner = target->GetComponentInParent<ArchiveBase>(Inactive::Include);
            if (!owner) throw Error("{} belongs to no scene object", target->GetName());
            found.owner = owner->index;
        } catch (const std::exception& failure) {
            planned.failure = failure.what();
        }
        // A failed record is added as well, to both lists, since MakeNodes pairs them by index.
        plan.targets.push_back(std::move(found));
        plan.keys.records.push_back(std::move(planned));
    }
    return plan;
}

// Returns one entry for each planned record, in the same order. It reads only the message and the
// plan it is given, so several calls can run side by side on different shares of the records.
std::vector<AnimCom::DecodePlan::Keys> AnimCom::DecodeKeys(const pb::KuvoAnim& anim, const DecodePlan::KeyWork& plan) {
    std::vector<DecodePlan::Keys> decoded(plan.records.size());
    for (size_t i = 0; i < plan.records.size(); ++i) {
        const DecodePlan::Record& planned = plan.records[i];
        DecodePlan::Keys& keys = decoded[i];
        // The empty entry stays in place, so that the entries after it keep their index.
        if (!planned.failure.empty()) continue;
        const pb::KuvoTransform& record = anim.node_data(planned.record);
        try {
            const std::optional<BoneRetarget>& bone = planned.bone;
            // Built once for each record and before its keys, because a retargeted position or
            // rotation depends on all three axes, while a stored curve holds just one.
            const std::optional<BoneCurves> stored =
                bone ? std::optional<BoneCurves>(BoneCurves(record, plan.shift)) : std::nullopt;
            const bool isHips = record.humanpath() == "Hips";
            // The rig's controls stand where the keyed figure had its hips, hands and feet, in the rig's own space.
            // On a figure of another build they stand as much further out as its hips do: a taller figure held to
            // a shorter one's hips would crouch to reach them.
            const float reach = !bone && record.isik() ? plan.hipsRatio : 1;
            for (const pb::KuvoCurve& source : record.curve()) {
                // A repeated curve fails the whole record, not just the second copy.
                if (keys.curves.contains(source.keypath())) {
                    throw Error("the curve {} of {} is stored twice", source.keypath(), planned.relativePath);
                }
                AnimationCurveData curve;
                curve.keyName = source.keypath();
                curve.relatePath = planned.relativePath;
                // An explicit channel name goes before the key path, which serves only when that
                // name is empty.
                curve.chanel = ChanelOfKey(source.channelname().empty() ? source.keypath() : source.channelname());
                curve.type = "Transform";
                for (const pb::KuvoKeyframe& key : source.framelist()) {
                    pb::KuvoKeyframe clone = key;
                    clone.set_time(key.time() + plan.shift);
                    // A time that gives no frame is left out rather than made into one.
                    if (!std::isfinite(clone.time()) || std::abs(clone.time() * kFrameRate) > 2e9f) {
                        // The limit of 2e9 frames lies under the largest int, 2147483647, so the
                        // rounding below has a result that fits. At 24 frames a second it is
                        // reached at about 83 million seconds.
                        keys.warnings.push_back(fmt::format("{}: a key of {} at time {} is left out", plan.name,
                                                            curve.keyName, key.time()));
                        continue;
                    }
                    // The tangents are slopes of the value over time, so they grow by the same
                    // factor: with a reach of 1.5, a value of 2 becomes 3 and a tangent of 0.5
                    // becomes 0.75.
                    if (reach != 1 && AxisOf(curve.chanel, localPositionX) >= 0) {
                        clone.set_value(clone.value() * reach);
                        clone.set_intangent(clone.intangent() * reach);
                        clone.set_outtangant(clone.outtangant() * reach);
                    }
                    if (stored) {
                        // This time is already shifted, as are the curves in `stored`, so the
                        // other two axes are read at the very moment of this key. An axis without
                        // keys takes the source bone's rest value.
                        const float tau = clone.time();
                        const Vec3 srcEuler = bone->srcRot.EulerAngles();
                        const Vec3 p = BoneCurves::At(stored->position, tau, bone->srcPos);
                        const Vec3 e = BoneCurves::At(stored->euler, tau, srcEuler);
                        if (const int axis = AxisOf(curve.chanel, localPositionX); axis >= 0) {
                            // Only the hips are scaled by the ratio of the two figures; other
                            // bones pass 1.
                            clone.set_value(bone->Position(p, isHips ? plan.hipsRatio : 1)[axis]);
                        } else if (const int axis = AxisOf(curve.chanel, localEulerAnglesX); axis >= 0) {
                            clone.set_value(bone->EulerAngles(e)[axis]);
                        } else if (const int axis = AxisOf(curve.chanel, localScaleX); axis >= 0) {
                            Vec3 scale = bone->srcScale;
                            // The other two axes stand at the source's rest scale, not at their
                            // keyed values, and only this key's own axis is taken from the result.
                            scale[axis] = clone.value();
                            clone.set_value(bone->Scale(scale)[axis]);
                        }
                    }
                    // Times between frames go to the nearest one, and a later key replaces an
                    // earlier one there: 0.99 s gives 23.76 and 1.01 s gives 24.24, so both land
                    // on frame 24. The key itself keeps its unrounded time.
                    const int frame = RoundToInt(static_cast<float>(clone.time() * kFrameRate));
                    curve.keyMap[frame] = clone;
                    keys.frames.insert(frame);
                    keys.endFrame = std::max(keys.endFrame, frame);
                }
                // Built once all keys are in. LoadNodes counts on this when it leaves decoded
                // nodes as they are.
                curve.ResetCurve();
                keys.curves.insert({curve.keyName, std::move(curve)});
            }
        } catch (const std::exception& failure) {
            keys.failure = failure.what();
        }
    }
    return decoded;
}

// `decoded` must hold one entry for each entry of the plan, in the same order; at() throws if it
// is too short. The curves and frames are moved out of it.
NodeMap AnimCom::MakeNodes(const pb::KuvoAnim& anim, const DecodePlan& plan, std::vector<DecodePlan::Keys> decoded) {
    AnimModel& model = AnimModel::Instance();
    // Starts from the present end of the timeline, so a shorter motion does not pass CoverFrame a
    // lower frame.
    int endFrame = model.animEndFrame;
    NodeMap result;
    for (size_t i = 0; i < plan.targets.size(); ++i) {
        const DecodePlan::Target& found = plan.targets[i];
        const DecodePlan::Record& planned = plan.keys.records.at(i);
        DecodePlan::Keys& keys = decoded.at(i);
        const pb::KuvoTransform& record = anim.node_data(planned.record);
        for (const std::string& warning : keys.warnings) LogWarning("{}", warning);
        endFrame = std::max(endFrame, keys.endFrame);
        try {
            if (!planned.failure.empty()) throw Error("{}", planned.failure);
            if (!keys.failure.empty()) throw Error("{}", keys.failure);
            const Ref<Transform> target = found.target;
            // The plan holds a reference, not ownership, and frames can pass between planning and
            // this point, so the transform may have been destroyed meanwhile.
            if (!target) throw Error("the transform that {} keys is gone", planned.relativePath);
            AnimationNode node;
            node.relative_path = planned.relativePath;
            node.sort = found.sort;
            node.isIk = found.isIk;
            node.target = target;
            node.clip = KeysClip();
            node.index = found.owner;
            node.curves = std::move(keys.curves);
            node.nodeFrameList = std::move(keys.frames);

            if (node.isIk) {
                const Ref<AnimIkCtrl> control = target->GetComponent<AnimIkCtrl>();
                // The record's IK mark counts only if the target really carries such a control;
                // otherwise the node goes on as a plain one.
                if (!control) {
                    node.isIk = false;
                } else {
                    node.animIkCtrl = control;
                    AnimationCurveData& weight = node.GetCurveData(ik_weight, "ik_weight");
                    // A weight curve that came with the motion is kept. Only an empty one gets the
                    // single key of 1 below.
                    if (weight.IsEmpty()) {
                        Log("读取ik权重{}", target->GetName());
                        // Keyed into the decoded node itself, so that a replacing load keeps it, and at the node's
                        // first key: the one weight holds throughout, and keyed at the playhead it could lie past the
                        // keys, where a clip made of them would take it for the end of its content.
                        const int first =
                            node.nodeFrameList.empty() ? model.TimeLine_Frame : *node.nodeFrameList.begin();
                        // OnAddExtrakey is called while the playhead stands at the node's first
                        // key: with keys at frames 10 and 24, the weight is keyed at 10.
                        const ScopedValue atFirstKey(model.TimeLine_Frame, first);
                        const std::any values[] = {1.0f};
                        OnAddExtrakey(0, target, &node, ik_weight, values);
                    }
                    control->weight = 1;
                }
            }
            // When two records lead to the same transform, the later node replaces the earlier one
            // whole; their curves are not merged.
            result.insert_or_assign(target, std::move(node));
        } catch (const std::exception& failure) {
            LogError("动画存档读取报错{}\n{}", failure.what(), record.relatepath());
        }
    }
    CoverFrame(endFrame);
    Log("{}加载存档完毕", GetName());
    return result;
}

NodeMap AnimCom::DecodeAnim(const pb::KuvoAnim& anim, int offset, bool isSelf) {
    // Does all three steps on the calling thread before it returns; DecodeAnimOverFrames is the
    // counterpart that waits for workers.
    const DecodePlan plan = PlanDecode(anim, offset, isSelf);
    return MakeNodes(anim, plan, DecodeKeys(anim, plan.keys));
}

// The result leaves through `nodes`, which must therefore outlive the routine. The motion is held
// by shared pointer, so it stays alive for this routine and for the workers.
Routine AnimCom::DecodeAnimOverFrames(std::shared_ptr<const pb::KuvoAnim> anim, int offset, bool isSelf,
                                      NodeMap& nodes) {
    if (!anim) throw Error("There is no motion to decode for {}", GetName());
    // Lets the routine notice, after waiting, that its object has been destroyed. No member may be
    // touched after a wait until this has been tested.
    const Ref<AnimCom> self = *this;
    const DecodePlan plan = PlanDecode(*anim, offset, isSelf);
    // The records are shared out among a few workers, so that a long dance is ready sooner; their keys come back in
    // the records' order.
    const std::vector<DecodePlan::Record>& records = plan.keys.records;
    // Half the hardware threads, held between 1 and 4: 16 threads give 4 shares and 6 give 3.
    // hardware_concurrency() may return 0 when the count is not known, and that gives 1.
    const size_t shares = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, kDecodeShares);
    // Rounded up, so that no record is left over: 10 records in 4 shares go as 3, 3, 3 and 1. Few
    // records can make fewer tasks than shares: 5 go as 2, 2 and 1.
    const size_t perShare = std::max<size_t>((records.size() + shares - 1) / shares, 1);
    std::vector<Task<std::vector<DecodePlan::Keys>>> decodings;
    for (size_t begin = 0; begin < records.size(); begin += perShare) {
        // The copy brings along the shift, the name and the hips ratio; its records are then cut
        // down to this share's range.
        DecodePlan::KeyWork share = plan.keys;
        share.records.assign(records.begin() + static_cast<std::ptrdiff_t>(begin),
                             records.begin() + static_cast<std::ptrdiff_t>(std::min(begin + perShare, records.size())));
        // The worker holds the motion and its own share of the plan and nothing of this object, so
        // it can finish even if the object goes away first.
        decodings.push_back(OnWorker([anim, work = std::move(share)] { return DecodeKeys(*anim, work); }));
    }
    const auto allDecoded = [&decodings] {
        return std::ranges::all_of(decodings, [](const auto& decoding) { return decoding.IsDone(); });
    };
    // With no records there are no tasks, and the condition holds at once.
    co_await Until(allDecoded);
    std::vector<DecodePlan::Keys> decoded;
    decoded.reserve(records.size());
    // The tasks are emptied in the order they were started, not the order they finished, which
    // keeps `decoded` in step with the plan.
    for (auto& decoding : decodings) std::ranges::move(decoding.Take(), std::back_inserter(decoded));
    if (!self) throw Error("The object that the motion was read for is gone");
    nodes = MakeNodes(*anim, plan, std::move(decoded));
}

Routine AnimCom::ReadAnimOverFrames(std::shared_ptr<const pb::KuvoAnim> anim, bool isClearOld, bool isSelf, int offset,
                                    AnimType animType, bool playNow) {
    if (!anim) throw Error("There is no motion to read onto {}", GetName());
    // DecodeAnim2 does not split its work, so a third-party motion is read here in one go, with no
    // wait.
    if (anim->isthirdparty()) {
        ReadAnim(*anim, isClearOld, isSelf, offset, animType, playNow);
        co_return;
    }
    const Ref<AnimCom> self = *this;
    NodeMap nodes;
    co_await DecodeAnimOverFrames(anim, offset, isSelf, nodes);
    // Tested again, because this routine too has been suspended and is about to use members.
    if (!self) throw Error("The object that the motion was read for is gone");
    if (isClearOld) {
        LoadNodes(std::move(nodes), animType, playNow, true);
    } else {
        AddAnim(std::move(nodes), AnimType::FullAnim, playNow);
    }
    Log("{}加载存档完毕", GetName());
}

NodeMap AnimCom::DecodeAnim2(const pb::KuvoAnim& anim, int offset) {
    NodeMap result;
    const std::string rigName = ikCom ? ikCom->GetName() : std::string();
    for (const pb::KuvoTransform& record : anim.node_data()) {
        // Paths in these motions are relative to the rig, not to this object, so the rig's name
        // goes in front.
        const std::string path = rigName + "/" + record.relatepath();
        Ref<Transform> target = GetTransform().Find(path);
        // A path that mentions a camera, in upper or lower case, goes to this object's own camera,
        // even if the path itself was found. Without such a camera the record is skipped. Of
        // several camera records the last one stays.
        if (ContainsIgnoringCase(record.relatepath(), "camera")) {
            const Ref<ArchiveCamera> camera = GetComponentInChildren<ArchiveCamera>(Inactive::Include);
            target = camera ? Ref<Transform>(camera->GetTransform()) : nullptr;
        }
        // This object's own transform is not keyed by such a motion.
        if (!target || target.Get() == &GetTransform()) continue;
        Log("{}", target->GetName());
        AnimationNode node;
        node.target = target;
        node.relative_path = path;
        // Filled in later: LoadNodes sets its new clip, and AddAnim sets KeysClip() on a node that
        // it adds whole.
        node.clip = nullptr;
        for (const pb::KuvoCurve& source : record.curve()) {
            AnimationCurveData curve;
            curve.keyName = source.keypath();
            curve.relatePath = path;
            curve.chanel = ChanelOfKey(source.keypath());
            for (const pb::KuvoKeyframe& key : source.framelist()) {
                if (!std::isfinite(key.time())) continue;
                pb::KuvoKeyframe clone = key;
                // Here the offset is added after rounding, and the time is then set to the frame
                // exactly: 1.02 s with an offset of 10 gives frame 24, then 34, and a time of
                // about 1.417 s.
                const int frame = AddFrames(RoundToInt(static_cast<float>(key.time() * kFrameRate)), offset);
                clone.set_time(static_cast<float>(frame) / kFrameRate);
                curve.keyMap[frame] = clone;
                node.nodeFrameList.insert(frame);
            }
            curve.ResetCurve();
            node.curves.insert_or_assign(curve.keyName, std::move(curve));
        }
        result.insert_or_assign(target, std::move(node));
    }
    Log("{}加载存档完毕", GetName());
    return result;
}

// ---- Loading into the base layer

void AnimCom::LoadAnim(NodeMap nodes, AnimType animType, bool playNow) {
    // Nothing is known of how these nodes were made, so they are passed as not decoded and
    // rebuilt.
    LoadNodes(std::move(nodes), animType, playNow, false);
}

void AnimCom::LoadNodes(NodeMap nodes, AnimType animType, bool playNow, bool decoded) {
    Init();
    currentClip = CreateNewClip("default");
    AnimationLayer* base = FindLayer(0);
    if (!base) {
        LogWarning("{} has no base layer to load animation into", GetName());
        return;
    }
    const Ref<Transform> own = GetTransform();
    std::vector<Ref<Transform>> loaded;
    // Noted down first, since the map is moved from or altered below and FinishLoading still needs
    // the transforms.
    for (const auto& [transform, node] : nodes) loaded.push_back(transform);

    switch (animType) {
        case AnimType::FullAnim:
            // Emptying the old map first matters: the assignment below would otherwise free its
            // keys on this thread.
            FreeKeysOnWorker(base->node_dict);
            base->node_dict = std::move(nodes);
            break;
        case AnimType::BodyAnim: {
            // The root node, with the face and the object's own channels, survives.
            AnimationNode root = std::move(*GetNode(0, own));
            // The root was moved out before the old map is emptied, and here it takes the place of
            // an incoming node for this object.
            nodes.insert_or_assign(own, std::move(root));
            FreeKeysOnWorker(base->node_dict);
            base->node_dict = std::move(nodes);
            break;
        }
        case AnimType::FaceAnim: {
            const auto incoming = nodes.find(own);
            // A motion without a node for this object brings no face, and the present one then
            // stays as it is.
            if (incoming == nodes.end()) break;
            AnimationNode& root = *GetNode(0, own);
            // The keys are collected before they are erased, as erasing during the walk would
            // upset its iterators. All old blend shape curves go, including those that the motion
            // does not replace; the root's other channels remain.
            std::vector<std::string> faces;
            for (const auto& [key, curve] : root.curves) {
                if (curve.chanel == set_blendshape_value) faces.push_back(key);
            }
            for (const std::string& key : faces) root.curves.erase(key);
            for (const auto& [key, curve] : incoming->second.curves) {
                if (curve.chanel == set_blendshape_value) root.curves.insert_or_assign(key, curve);
            }
            break;
        }
        case AnimType::HandAnim: {
            // The first component found decides. For a bone "Hand" in the name is enough, but a
            // control needs "HandFinger", so the control of the hand as a whole does not count.
            const auto isHand = [](Ref<Transform> transform) {
                if (!transform) return false;
                if (const Ref<FKBone> bone = transform->GetComponent<FKBone>()) {
                    return ContainsIgnoringCase(EnumName(bone->bonePath), "Hand");
                }
                if (const Ref<IKCtrl> control = transform->GetComponent<IKCtrl>()) {
                    return ContainsIgnoringCase(EnumName(control->ikType), "HandFinger");
                }
                // The animation's own finger controls stand in for the rig's.
                const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>();
                return control && ContainsIgnoringCase(EnumName(control->ikType), "HandFinger");
            };
            std::vector<Ref<Transform>> hands;
            for (const auto& [transform, node] : base->node_dict) {
                if (isHand(transform)) hands.push_back(transform);
            }
            // All present hand nodes go, even those for which the motion has no successor.
            for (const Ref<Transform>& hand : hands) base->node_dict.erase(hand);
            for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
                if (isHand(entry->first)) base->node_dict.insert_or_assign(entry->first, std::move(entry.value()));
            }
            break;
        }
    }

    // Nodes that were just decoded have their curves and frames made already; building them again would cost a
    // long motion a frame of its own.
    const bool rebuild = !decoded || animType != AnimType::FullAnim;
    for (auto entry = base->node_dict.begin(); entry != base->node_dict.end(); ++entry) {
        AnimationNode& node = entry.value();
        node.clip = currentClip;
        // IK nodes are rebuilt in any case, since MakeNodes may have added a weight key after
        // their curves and frames were worked out.
        const bool stale = rebuild || node.isIk;
        for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
            if (stale) curve.value().ResetCurve();
            // `currentClip` was newly made for this load, so every curve is set again, whether or
            // not it was rebuilt.
            node.SetCurve(curve->second);
        }
        if (stale) node.ResetNodeFrameList();
    }
    Log("data count : {}", loaded.size());
    FinishLoading(loaded, playNow);
}

void AnimCom::ReadLayers(const pb::KuvoAnim& anim) {
    Init();
    for (const pb::AnimationLayerData& data : anim.layers()) {
        const int index = data.index();
        // The index -1 is let through as the clip layer; only lower ones are refused.
        if (index < -1) {
            LogWarning("{}: a saved animation layer {} is left out, below the clip layer", GetName(), index);
            continue;
        }
        // Makes the layer if there is none with this index; otherwise its settings are
        // overwritten. Layers that the motion does not mention stay untouched.
        AnimationLayer& layer = animationLayers[index];
        layer.layerIndex = index;
        layer.layerName = data.name();
        layer.isActive = data.isactive();
        layer.isLock = data.islock();
        layer.color = ProtocalTools::Color256ToColor(data.color());
        // Every weight key goes back, none added: a layer whose key at frame 0 was removed plays so again.
        layer.weights.clear();
        for (const auto& entry : data.weights()) layer.weights[entry.key()] = entry.value();
        // For the base layer only the settings above are restored.
        if (index == 0) {
            if (!data.node_data().empty()) {
                LogWarning(
                    "{}: the keys saved with the base layer's settings are left out; its keys are the "
                    "animation's own",
                    GetName());
            }
            continue;
        }
        // The layer's records are wrapped in a motion of their own so that DecodeAnim can read
        // them. The offset of 0 and `isSelf` keep their times and values as stored, without
        // retargeting.
        pb::KuvoAnim keys;
        keys.set_ishuman(anim.ishuman());
        *keys.mutable_node_data() = data.node_data();
        NodeMap nodes = DecodeAnim(keys, 0, /*isSelf=*/true);
        for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
            AnimationNode& node = entry.value();
            // Layer and clip are set before ResetCurves, which rebuilds the node's curves.
            node.layerIndex = index;
            node.clip = KeysClip();
            node.ResetCurves();
        }
        FreeKeysOnWorker(layer.node_dict);
        layer.node_dict = std::move(nodes);
    }
}

// Merges key by key: with keys at 0, 10 and 20 and incoming ones at 10 and 30, the curve ends with
// 0, 10, 20 and 30, and frame 10 holds the incoming key. The type is not used.
void AnimCom::AddAnim(NodeMap nodes, AnimType, bool playNow) {
    Init();
    AnimationLayer* base = FindLayer(0);
    if (!base) {
        LogWarning("{} has no base layer to add animation to", GetName());
        return;
    }
    std::vector<Ref<Transform>> loaded;
    for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
        const Ref<Transform> transform = entry->first;
        AnimationNode& node = entry.value();
        loaded.push_back(transform);
        auto existing = base->node_dict.find(transform);
        if (existing == base->node_dict.end()) {
            // Nodes from DecodeAnim2 arrive without a clip.
            if (!node.clip) node.clip = KeysClip();
            base->node_dict.insert({transform, std::move(node)});
            continue;
        }
        AnimationNode& kept = existing.value();
        for (auto incoming = node.curves.begin(); incoming != node.curves.end(); ++incoming) {
            const std::string& key = incoming->first;
            AnimationCurveData& curve = incoming.value();
            AnimationCurveData* mine = kept.GetCurveData(key);
            if (!mine) {
                kept.curves.insert({key, std::move(curve)});
                continue;
            }
            for (const auto& [frame, keyframe] : curve.keyMap) mine->keyMap[frame] = keyframe;
            mine->ResetCurve();
        }
    }
    // The merge above leaves the nodes' frame lists as they were, so they are rebuilt here along
    // with the curves.
    ResetAllNodes();
    FinishLoading(loaded, playNow);
}

void AnimCom::FinishLoading(const std::vector<Ref<Transform>>& loaded, bool playNow) {
    isLegacy = true;
    // Posing comes before the angles are read below, since those must describe the pose that the
    // keys produce at the playhead.
    if (playNow) {
        OnStartDrag();
        PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
        OnEndDrag();
    }
    // The inspector shows the angles that the keys left, not those it had before. Angles that still describe the
    // rotation stay as they are typed: read anew, a tip past a quarter turn about x would show y and z half a turn
    // round, and a key of one angle made from there would tip the object back.
    for (const Ref<Transform>& transform : loaded) {
        // Called for its effect on the shown angles; the result is not needed. A transform may be
        // gone by now, hence the test.
        if (transform) TypedEulers(*transform);
    }
}

// Poses the figure at a percentage of a motion without touching the nodes of the layers: the nodes
// go into `blendAnimDic`, which holds one motion at a time.
void AnimCom::ReadAnimByBlendshap(const pb::KuvoAnim& anim, float percent) {
    const float total = anim.totaltime();
    NodeMap nodes = DecodeAnim(anim, 0, false);
    Init();
    blendAnimDic.clear();
    const Shared<AnimationClip> clip = CreateNewClip("default");
    for (auto entry = nodes.begin(); entry != nodes.end(); ++entry) {
        AnimationNode& node = entry.value();
        node.clip = clip;
        for (auto curve = node.curves.begin(); curve != node.curves.end(); ++curve) {
            curve.value().ResetCurve();
            node.SetCurve(curve->second);
        }
        blendAnimDic.insert_or_assign(entry->first, std::move(node));
    }
    // From percent to seconds to frames: 50 percent of a 10 s motion is 5 s, or frame 120. The
    // percentage is not held to the range 0 to 100 here.
    PlayWithFrameByBlendshap(blendAnimDic, total * percent / 100 * kFrameRate);
    for (const auto& [transform, node] : blendAnimDic) {
        if (transform) KuvoUtils::ResetInpectorEulers(*transform);
    }
    Log("{}ReadAnimByBlendshap", GetName());
}

void AnimCom::UpdateEulerAngles() {
    AnimationLayer* base = FindLayer(0);
    if (!base) return;
    const auto follow = [](Transform& transform) {
        // One rotation can be written as several Euler triples, so the angles shown until now are
        // handed to CalculateEuler together with the rotation.
        const Vec3 typed = KuvoUtils::GetInpectorEulers(transform);
        KuvoUtils::SetInpectorEulersByCtrl(transform, KuvoUtils::CalculateEuler(typed, transform.LocalRotation()));
    };
    for (const auto& [transform, node] : base->node_dict) {
        // The rig control linked to an animation control is not the node's target, so its angles
        // are brought up to date separately.
        if (node.isIk && node.animIkCtrl && node.animIkCtrl->linkIK) follow(node.animIkCtrl->linkIK->GetTransform());
        if (node.target) follow(*node.target);
    }
}

void AnimCom::ResetAllNodes() {
    // Cleared once, before the walk over all layers. Clearing inside the loop would drop the
    // curves of nodes already rebuilt.
    KeysClip()->ClearCurves();
    for (auto& [index, layer] : animationLayers) {
        for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) {
            AnimationNode& node = entry.value();
            Log("{}", node.target ? node.target->GetName() : "");
            node.ResetCurves();
            node.ResetNodeFrameList();
        }
    }
}

void AnimCom::ResetAnim() {
    AnimationLayer* base = FindLayer(0);
    if (!base) return;
    // The layer's own nodes are loaded again, as they are.
    NodeMap nodes = std::move(base->node_dict);
    // The nodes were moved out of the layer, so this call must put them back. FullAnim returns all
    // of them, with curves and frame lists rebuilt and the pose played at once.
    LoadAnim(std::move(nodes), AnimType::FullAnim, true);
}

// ---- Music keys

void AnimCom::AddVoiceKey(int frame, Shared<AudioClip> clip) { musicFrame[frame] = std::move(clip); }

void AnimCom::UpdateMusic() {
    if (musicFrame.empty()) return;
    const int now = AnimModel::Instance().TimeLine_Frame;
    // Picks the latest key at or before the playhead, which relies on the map running in rising
    // frame order. Before the first key, the first one is chosen: with keys at 24 and 120, both
    // frame 10 and frame 100 give 24.
    int chosen = musicFrame.begin()->first;
    for (const auto& [frame, clip] : musicFrame) {
        if (frame <= now) chosen = frame;
    }
    Log("正在播放音乐{}", chosen);
}

}  // namespace Kuvo3
