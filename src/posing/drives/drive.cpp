/*
 * Binds a stored animation to the bones of one object and poses them from its curves. The
 * constructor finds the bone for each record, sorts the curves into tracks and, for a human
 * animation, works out how to carry the motion over to a differently built skeleton. Afterwards
 * Show writes the values at one time, so repeating it changes nothing more, while Advance adds the
 * difference between two times to the present pose, so each call builds on the last. Tracks whose
 * bone is gone are skipped.
 */
#include "posing/drives/drive.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

// The position in this list is the index into a track's curves, and the offsets below name the
// first component of each group: "localEulerAngles.y" is 3 + 1 = 4. Reordering the list means
// changing the offsets too.
constexpr std::string_view kProperties[] = {
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z",       "localRotation.x",
    "localRotation.y",    "localRotation.z", "localRotation.w"};
constexpr int kPosition = 0, kAngles = 3, kScale = 6, kQuaternion = 9;

constexpr std::string_view kShapeChannel = "set_blendshape_value";
constexpr std::string_view kRigRoot = "ikcom_root";

Curve ToCurve(const pb::KuvoCurve& stored) {
    std::vector<CurveKey> keys;
    for (const pb::KuvoKeyframe& key : stored.framelist()) keys.push_back(KuvoUtils::CreateKF(key));
    return Curve(keys);
}

Ref<Transform> FindBone(const pb::KuvoTransform& record, Transform& object) {
    const Ref<IKComponent> rig = object.GetComponentInChildren<IKComponent>(Inactive::Include);
    const std::optional<BonePath> path = TryParseEnum<BonePath>(record.humanpath());
    if (const Ref<Transform> bone = rig && path ? rig->GetBindingNode(*path) : nullptr) return bone;

    const std::string& place = record.relatepath();
    if (place.empty()) return nullptr;
    if (place == "root") return object;
    // The rig's object may have another name here, so the stored prefix is exchanged: with a rig
    // named "rigA", "ikcom_root/x" is looked up as "rigA/x".
    return object.Find(rig && place.starts_with(kRigRoot) ? rig->GetName() + place.substr(kRigRoot.size()) : place);
}

void SetShape(const Transform& root, const std::string& name, float weight) {
    // The index is looked up for each mesh, since the same shape can have a different one in
    // another mesh.
    for (const auto& skin : root.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        if (const auto shape = skin->mesh ? skin->mesh->FindBlendShape(name) : std::nullopt) {
            skin->SetBlendShapeWeight(*shape, weight);
        }
    }
}

}  // namespace

Drive::Drive(const pb::KuvoAnim& animation, Transform& object)
    : length_(animation.totaltime() > 0 ? animation.totaltime() : KuvoUtils::CaculteAnimTotalTime(animation)) {
    for (const pb::KuvoTransform& record : animation.node_data()) {
        const Ref<Transform> bone = FindBone(record, object);
        if (!bone) continue;
        Track& track = tracks_.emplace_back();
        track.bone = bone;
        for (const pb::KuvoCurve& curve : record.curve()) {
            const std::string& channel = curve.channelname().empty() ? curve.keypath() : curve.channelname();
            if (const auto slot = std::ranges::find(kProperties, channel); slot != std::end(kProperties)) {
                track.curves[slot - kProperties] = ToCurve(curve);
            } else if (channel.find(kShapeChannel) != std::string::npos) {
                // The shape's name is what follows the first '&' of the key path, so "face&smile"
                // gives "smile". Without an '&', find returns npos, npos + 1 wraps to 0 and the
                // whole path is the name.
                track.shapes.emplace_back(curve.keypath().substr(curve.keypath().find('&') + 1), ToCurve(curve));
            }
        }
        if (animation.ishuman()) Retarget(track, animation, record.humanpath());
    }
}

void Drive::Retarget(Track& track, const pb::KuvoAnim& animation, const std::string& boneName) {
    using ProtocalTools::StructToQuaternion;
    const Ref<FKBone> handle = track.bone->GetComponent<FKBone>();
    const auto* rest = MapFind(animation.originskeletonbonedata(), boneName);
    // A bone without a handle, or one whose rest pose the animation does not hold, keeps the
    // track's initial values.
    if (!handle || !handle->fk || !rest) return;
    const FKComponet& rig = *handle->fk;

    const auto* storedParent = MapFind(animation.originboneparentrotation(), boneName);
    const Quat sourceParent = storedParent ? Normalize(StructToQuaternion(storedParent->value())) : Quat{};
    const auto ownParent = rig.tPoseBoneParentRotation.find(handle->bonePath);
    // Leads from the axes of the source bone's parent to those of this bone's parent. When both
    // parents have the same rotation, the two cancel out and offsets keep their direction.
    track.toParent =
        Inverse(ownParent == rig.tPoseBoneParentRotation.end() ? Quat{} : ownParent->second) * sourceParent;
    // Leads from the source bone's own axes at rest to this bone's. Advance uses it to apply a
    // turn about the matching axes even when the two skeletons orient their bones differently.
    track.toBone =
        Inverse(handle->originQua) * track.toParent * Normalize(StructToQuaternion(rest->value().rotation()));

    // Scales the hips' movement to the size of this body: with lengths of 0.9 here and 1.2 in the
    // source, travel is 0.75 and a step of 0.2 becomes 0.15. The test for a positive length
    // prevents a division by zero.
    const float sourceHips = platform::Length(ProtocalTools::StructToVector3(animation.originalhipsworldposition()));
    if (handle->bonePath == BonePath::Hips && sourceHips > 0) {
        track.travel = platform::Length(rig.tposeHipsWorldPosition) / sourceHips;
    }
}

bool Drive::MovesAny(const std::function<bool(Transform&, std::string_view)>& test) const {
    for (const Track& track : tracks_) {
        // Stops before the quaternion slots, which Advance does not use either.
        for (int slot = 0; track.bone && slot < kQuaternion; ++slot) {
            if (!track.curves[slot].IsEmpty() && test(*track.bone, kProperties[slot])) return true;
        }
    }
    return false;
}

void Drive::Advance(const StartTime& from, float to) const {
    for (const Track& track : tracks_) {
        if (!track.bone) continue;
        // What the animation holds at both times, where it has a curve.
        const auto sample = [&](int first, Vec3 otherwise) {
            // A component without a curve gets the same value at both times and so adds no
            // difference of its own.
            std::pair values{otherwise, otherwise};
            for (int i = 0; i < 3; ++i) {
                const Curve& curve = track.curves[first + i];
                if (curve.IsEmpty()) continue;
                values.first[i] = curve.Evaluate(from(*track.bone, kProperties[first + i]));
                values.second[i] = curve.Evaluate(to);
            }
            return values;
        };
        const auto [oldPosition, newPosition] = sample(kPosition, kZero);
        const auto [oldScale, newScale] = sample(kScale, kZero);
        // Angles act together, so a missing one is filled with the bone's present angle rather
        // than 0; otherwise the turn could come out about a different axis.
        const auto [oldAngles, newAngles] = sample(kAngles, track.bone->LocalEulerAngles());

        Placement local = track.bone->Local();
        local.position += track.toParent * (newPosition - oldPosition) * track.travel;
        local.scale += newScale - oldScale;
        if (oldAngles != newAngles) {
            // The turn from the old to the new angles, in the source bone's axes: x going from 10
            // to 30 degrees with y and z at 0 is a turn of 20 about x. The next line re-expresses
            // it in this bone's axes and adds it to the present rotation.
            const Quat turn = Inverse(Quat::Euler(oldAngles)) * Quat::Euler(newAngles);
            local.rotation = Normalize(local.rotation * track.toBone * turn * Inverse(track.toBone));
        }
        track.bone->SetLocal(local);
    }
}

void Drive::Show(float time) const {
    for (const Track& track : tracks_) {
        if (!track.bone) continue;
        // False when there is no curve for any of the components.
        const auto sample = [&]<class V>(int first, V& values) {
            bool isAnimated = false;
            // The size of V gives the number of components, three for a Vec3 and four for a Vec4,
            // so V must consist of floats alone.
            for (int i = 0; i < static_cast<int>(sizeof(V) / sizeof(float)); ++i) {
                if (track.curves[first + i].IsEmpty()) continue;
                values[i] = track.curves[first + i].Evaluate(time);
                isAnimated = true;
            }
            return isAnimated;
        };
        Placement local = track.bone->Local();
        sample(kPosition, local.position);
        sample(kScale, local.scale);
        // The rotation is rebuilt from angles only when one of them has a curve, which spares
        // other bones the conversion there and back.
        if (Vec3 angles = local.rotation.EulerAngles(); sample(kAngles, angles)) local.rotation = Quat::Euler(angles);
        // Runs after the angles, so quaternion curves have the last word. Components evaluated one
        // by one need not form a unit quaternion: halfway between (0, 0, 0, 1) and (1, 0, 0, 0)
        // the length is about 0.71, hence Normalize.
        if (Vec4 parts = local.rotation.XYZW(); sample(kQuaternion, parts)) local.rotation = Normalize(ToQuat(parts));
        track.bone->SetLocal(local);
        for (const auto& [name, curve] : track.shapes) SetShape(*track.bone, name, curve.Evaluate(time));
    }
}

}  // namespace Kuvo3
