/*
 * Copies transform trees, bone poses and animation keys into protobuf messages and back. All
 * writing to nodes runs through WriteTree, whose two function arguments decide how names are
 * compared and which properties are set, so the public writers are thin calls to it. Keys pass
 * through ToKKF and CreateKF, on which the copying and logging functions build. Nothing is
 * remembered between calls: results go into the record, list, curve or node that the caller hands
 * in.
 */
#include "common/utils/message_conversions.h"

#include <algorithm>

#include "common/tools/utils.h"
#include "common/utils/hierarchy.h"
#include "platform/base/text.h"
#include "platform/cloth/bone_cloth.h"

namespace Kuvo3::KuvoUtils {
namespace {

using ProtocalTools::StructToVector3;
using ProtocalTools::Vector3ToStruct;
using Record = pb::NodeTransform;

bool NamesEqual(std::string_view a, std::string_view b) { return a == b; }
// Works in both directions, so a record "Arm" fits a node "Arm(Clone)" and the reverse.
bool NamesOverlap(std::string_view a, std::string_view b) { return Contains(a, b) || Contains(b, a); }

// Children are paired by position, not looked up by name. A name that does not match ends the walk
// for that node and all below it, while its siblings are still visited.
void WriteTree(const Record& record, Transform& node, bool (*matches)(std::string_view, std::string_view),
               void (*apply)(const Record&, Transform&)) {
    if (!matches(record.path(), node.GetName())) return;
    apply(record, node);
    // The node itself has been written by now, so a different number of children leaves only what
    // lies below it untouched. Equal counts also keep childs(i) within range in the loop.
    if (record.childs_size() != node.ChildCount()) return;
    for (int i = 0; i < node.ChildCount(); ++i) WriteTree(record.childs(i), node.Child(i), matches, apply);
}

void ApplyPosition(const Record& record, Transform& node) { node.SetLocalPosition(StructToVector3(record.position())); }
void ApplyAngles(const Record& record, Transform& node) {
    node.SetLocalEulerAngles(StructToVector3(record.rotation()));
}
void ApplyScale(const Record& record, Transform& node) { node.SetLocalScale(StructToVector3(record.scale())); }

void ApplyAll(const Record& record, Transform& node) {
    for (const auto apply : {ApplyPosition, ApplyAngles, ApplyScale}) apply(record, node);
}

// The rotation arrives as a finished message because callers store different things in it:
// ReadNodeTransform passes Euler angles and ReadOtherBone a quaternion.
Record MakeRecord(std::string path, Vec3 position, pb::Position rotation, Vec3 scale) {
    Record record;
    record.set_path(std::move(path));
    *record.mutable_position() = Vector3ToStruct(position);
    *record.mutable_rotation() = std::move(rotation);
    *record.mutable_scale() = Vector3ToStruct(scale);
    return record;
}

// The tolerance is a millionth of the larger time, so around 10 it is 0.00001. The tiny lower
// bound is there for zero: with both times 0 the relative part is 0 too, and the strict comparison
// would otherwise call them different.
bool IsSameTime(float a, float b) {
    const float rounding = 1e-6f * std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) < std::max(rounding, 8 * std::numeric_limits<float>::denorm_min());
}

// The kind tells the sources apart in the log: AC is a key within a curve, KF a single key and KKF
// a stored message.
void DumpAs(std::string_view kind, const CurveKey& key) {
    Utils::EasyLogV1(fmt::format("{} => ({}, {}, {}, {})", kind, key.time, key.value, key.inTangent, key.outTangent));
}

}  // namespace

void ReadNodeTransform(Record& parent, std::span<const Ref<Transform>> transforms) {
    for (const Ref<Transform>& node : transforms) {
        Record& record = *parent.add_childs();
        // This assignment replaces the whole record, children included, so it has to come before
        // the recursive call that adds them.
        record = MakeRecord(node->GetName(), node->LocalPosition(), Vector3ToStruct(node->LocalEulerAngles()),
                            node->LocalScale());
        ReadNodeTransform(record, node->Children());
    }
}

void WriteNodeTransform(const Record& record, Transform& node) { WriteTree(record, node, NamesOverlap, ApplyAll); }
void WriteNodeTransformPos(const Record& record, Transform& node) {
    WriteTree(record, node, NamesEqual, ApplyPosition);
}
void WriteNodeTransformAngle(const Record& record, Transform& node) {
    WriteTree(record, node, NamesEqual, ApplyAngles);
}
void WriteNodeTransformScale(const Record& record, Transform& node) { WriteTree(record, node, NamesEqual, ApplyScale); }

// The rotation message stays at its defaults, which read back as zero angles, and the path is
// empty.
Record ZeroNodeTransform() { return MakeRecord({}, kZero, {}, kOne); }

void ReadOtherBone(const Transform& hips, std::span<const Ref<Transform>> mask, std::vector<Record>& output) {
    // The bones of a hidden actor count too: only a switch below the hips leaves one out. That of a masked
    // bone does not, since the rig switches hands and toes off whenever it hides its handles.
    const auto isMasked = [&](Ref<Transform> bone) { return std::ranges::count(mask, bone) > 0; };
    // Climbs from the bone until it meets the hips or a bone that is switched off and not masked.
    // The hips' own switch is not tested. The bone must lie at or below the hips, since the climb
    // has no other end.
    const auto isSwitchedOn = [&](Ref<Transform> bone) {
        while (bone.Get() != &hips && (bone->GetObject().IsActive() || isMasked(bone))) bone = bone->Parent();
        return bone.Get() == &hips;
    };
    // Hair and cloth keep the pose that they swing about, not the swing of the moment: played back, a swung rotation
    // would be their pose, and they would hang from it by as much again.
    const Transform* top = &hips;
    while (top->Parent()) top = top->Parent().Get();
    // The search starts at the topmost ancestor because a swinging component need not sit below
    // the hips whose bones it moves.
    const std::vector<Ref<platform::SwingingBones>> swinging =
        top->GetComponentsInChildren<platform::SwingingBones>(Inactive::Include);
    // The first component that knows the bone decides; a bone that none of them knows keeps its
    // current local rotation.
    const auto rotationOf = [&](const Transform& bone) {
        for (const Ref<platform::SwingingBones>& swing : swinging) {
            if (const std::optional<Quat> unswung = swing->UnswungRotation(bone)) return *unswung;
        }
        return bone.LocalRotation();
    };
    // The hips pass the switch test themselves, hence their separate exclusion in the loop.
    for (const Ref<Transform>& bone : hips.GetComponentsInChildren<Transform>(Inactive::Include)) {
        if (!isSwitchedOn(bone) || bone.Get() == &hips || isMasked(bone)) continue;
        // The path is relative to the hips. These records do not suit the WriteNodeTransform
        // functions, which would read the quaternion as Euler angles, and the first of which would
        // also apply the zero scale.
        output.push_back(MakeRecord(std::string(kPoseOtherBonePrefix) + GetPathNameInParent(*bone, hips),
                                    bone->LocalPosition(), ProtocalTools::QuaternionToStruct(rotationOf(*bone)),
                                    kZero));
    }
}

// Ids already in the list count as found, so one list can gather several trees without duplicates.
// A node whose id is too short is left out, but its children are still searched.
void FindIds(std::vector<std::string>& ids, const pb::ArchiveNode& node) {
    if (node.id().size() > 1 && !std::ranges::count(ids, node.id())) ids.push_back(node.id());
    for (const pb::ArchiveNode& child : node.nodes()) FindIds(ids, child);
}

pb::KuvoKeyframe CreateKKF(const CurveKey& key) {
    pb::KuvoKeyframe message;
    ToKKF(key, message);
    return message;
}

// The detour through CurveKey drops whatever that type does not carry, so the tangent mode is put
// back by hand. Another message field that should survive copying needs a line here as well.
pb::KuvoKeyframe CreateKKF(const pb::KuvoKeyframe& key) {
    pb::KuvoKeyframe copy = CreateKKF(CreateKF(key));
    copy.set_tangentmode(key.tangentmode());
    return copy;
}

void ToKKF(const CurveKey& key, pb::KuvoKeyframe& message) {
    message.set_time(key.time);
    message.set_value(key.value);
    message.set_intangent(key.inTangent);
    message.set_outtangant(key.outTangent);
}

CurveKey CreateKF(const pb::KuvoKeyframe& message) {
    return {message.time(), message.value(), message.intangent(), message.outtangant()};
}

void RemoveKeyByTime(Curve& curve, float time) {
    // Compares exactly, unlike GetKeyframe: a time that is off by its last bit removes nothing. A
    // caller with a computed time can look the key up there first and pass on the time that it
    // holds.
    const auto found = std::ranges::find(curve.Keys(), time, &CurveKey::time);
    if (found != curve.Keys().end()) curve.RemoveKey(static_cast<int>(found - curve.Keys().begin()));
}

FoundKey GetKeyframe(const Curve& curve, float time) {
    // Takes the first key within the tolerance in curve order, not the nearest one.
    const auto found =
        std::ranges::find_if(curve.Keys(), [time](const CurveKey& key) { return IsSameTime(key.time, time); });
    if (found == curve.Keys().end()) return {.key = {.time = time}};
    return {static_cast<int>(found - curve.Keys().begin()), *found};
}

float CaculteAnimTotalTime(const pb::KuvoAnim& animation) {
    float earliest = kInfinity, latest = -kInfinity;
    for (const pb::KuvoTransform& node : animation.node_data()) {
        for (const pb::KuvoCurve& curve : node.curve()) {
            for (const pb::KuvoKeyframe& key : curve.framelist()) {
                earliest = std::min(earliest, key.time());
                latest = std::max(latest, key.time());
            }
        }
    }
    // Without keys the limits are still infinity and minus infinity, and with a single key they
    // are equal; both give 0. Keys from 1 to 3.5 give 2.5, so time before the first key does not
    // count.
    return earliest < latest ? latest - earliest : 0;
}

void Dump(const Curve& curve) {
    for (const CurveKey& key : curve.Keys()) DumpAs("AC", key);
}

void Dump(const Curve& curve, float time) {
    // Logs nothing when the curve has no key at that time.
    if (const FoundKey found = GetKeyframe(curve, time); found.index >= 0) DumpAs("AC", found.key);
}

void Dump(const CurveKey& key) { DumpAs("KF", key); }
void Dump(const pb::KuvoKeyframe& key) { DumpAs("KKF", CreateKF(key)); }

}  // namespace Kuvo3::KuvoUtils
