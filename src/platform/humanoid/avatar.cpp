/*
 * Turns a model's objects, or plain nodes, into a checked humanoid description. The `Build`
 * overloads lead into one another, from names to transforms to node indices, and end in the
 * constructor. Construction and loading both run `Analyse`, which asks `FindProblem` first and
 * derives axes, hips position and scale only if there is none. The index arithmetic throughout
 * depends on each parent coming before its children in `skeleton_`.
 */
#include "platform/humanoid/avatar.h"

#include "platform/humanoid/muscles.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

namespace platform {
namespace {

using enum HumanBone;

// Appends the object before visiting its children, which gives the parents-first order. Both lists
// grow together, so an index into one also fits the other.
void Collect(Transform& transform, int parent, std::vector<RestNode>& skeleton, std::vector<Ref<Transform>>& objects) {
    const int index = static_cast<int>(skeleton.size());
    skeleton.push_back({transform.GetName(), parent, transform.Local()});
    objects.emplace_back(transform);
    for (int i = 0; i < transform.ChildCount(); ++i) Collect(transform.Child(i), index, skeleton, objects);
}

Vec3 NearestAxis(Vec3 v) {
    const Vec3 size = Abs(v);
    // The largest component wins, and y goes before x and z when equal: (0.2, -0.9, 0.1) gives (0,
    // -1, 0).
    const int axis = size.x > size.y && size.x > size.z ? 0 : size.y >= size.z ? 1 : 2;
    Vec3 nearest;
    nearest[axis] = Sign(v[axis]);
    return nearest;
}

/// How the whole figure is turned in its root. Models are built along axes, so a stoop or a limp does not count.
Quat Facing(const PerBone<Pose>& rest) {
    const Vec3 up = NearestAxis(rest[Head].position - rest[Hips].position);
    const Vec3 right = NearestAxis(ProjectOnPlane(rest[RightUpperLeg].position - rest[LeftUpperLeg].position, up));
    // An upright model with its right leg towards +x has up (0, 1, 0) and right (1, 0, 0), so
    // forward is (0, 0, 1). If both snapped to one axis they span no frame, and the model counts
    // as unturned.
    return Dot(up, right) == 0 ? Quat::FromAxes(right, up, Cross(right, up)) : Quat{};
}

/// The joint at the far end of an arm or leg bone. These bones point the same way on every avatar; all others keep
/// the slant that their model gave them.
HumanBone FarJoint(HumanBone bone) {
    constexpr HumanBone kJoints[] = {LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
                                     LeftLowerArm, RightLowerArm, LeftHand, RightHand};
    for (const HumanBone joint : kJoints) {
        if (ParentBone(joint) == bone) return joint;
    }
    return LastBone;
}

}  // namespace

void RestNode::Describe(Fields& fields) {
    fields("name", name);
    fields("parent", parent);
    fields("local", local);
}

// An empty `problem_` means valid, so even an empty avatar has to be analysed to learn that it is
// not.
Avatar::Avatar() { Analyse(); }

Avatar::Avatar(std::vector<RestNode> skeleton, const PerBone<std::optional<int>>& nodes)
    : skeleton_(std::move(skeleton)), nodes_(nodes) {
    Analyse();
}

Shared<Avatar> Avatar::Build(Transform& root, const PerBone<Ref<Transform>>& bones) {
    std::vector<RestNode> skeleton;
    std::vector<Ref<Transform>> objects;
    Collect(root, -1, skeleton, objects);
    PerBone<std::optional<int>> nodes;
    for (const HumanBone bone : kHumanBones) {
        // A bone that is empty or lies outside `root` is not among the objects, and its node stays
        // unset.
        const auto found = std::ranges::find(objects, bones[bone]);
        if (found != objects.end()) nodes[bone] = static_cast<int>(found - objects.begin());
    }
    return MakeShared<Avatar>(std::move(skeleton), nodes);
}

Shared<Avatar> Avatar::Build(Transform& root, const BoneMap& boneMap) {
    PerBone<Ref<Transform>> bones;
    for (const auto& [bone, nodeName] : boneMap) {
        // When a bone is listed twice the later entry wins, even if its name is not found.
        if (bone != LastBone) bones[bone] = FindNearest(root, nodeName);
    }
    return Build(root, bones);
}

Shared<Avatar> Avatar::Build(Transform& root) {
    BoneMap boneMap;
    for (const HumanBone bone : kHumanBones) boneMap.emplace_back(bone, BoneName(bone));
    return Build(root, boneMap);
}

void Avatar::Describe(Fields& fields) {
    fields("skeleton", skeleton_);
    for (const HumanBone bone : kHumanBones) fields(BoneName(bone), nodes_[bone]);
    // The derived values are not among the fields, so they are worked out again from the loaded
    // skeleton.
    if (fields.IsLoading()) {
        Analyse();
        MarkChanged();
    }
}

void Avatar::Analyse() {
    problem_ = FindProblem();
    // `RestPoses` indexes by parent and node without checks, so it must not run on a skeleton that
    // failed.
    if (!IsValid()) return;

    const PerBone<Pose> rest = RestPoses();
    const Quat facing = Facing(rest);
    // For each bone, the turn that takes it from the rest pose to the ideal T-pose.
    PerBone<Quat> toIdeal;
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        // Feet rest flat on the ground however the legs stand.
        const bool upright = bone == Hips || bone == LeftFoot || bone == RightFoot;
        Quat turn = upright ? Inverse(facing) : toIdeal[ParentBone(bone)];
        if (const HumanBone joint = FarJoint(bone); joint != LastBone) {
            // The parent's turn is applied first and only the remainder is corrected. If an upper
            // arm hangs a quarter turn below its ideal direction, it gets that quarter turn; a
            // lower arm in line with it inherits the turn and needs no more.
            turn = Quat::FromTo(turn * (rest[joint].position - rest[bone].position), BoneDirections()[bone]) * turn;
        }
        toIdeal[bone] = turn;
        // In the T-pose the bone's rotation is `turn * rest`. Multiplied by this inverse it gives
        // the identity, meaning no turn away from that pose.
        standardAxes_[bone] = Normalize(Inverse(turn * rest[bone].rotation));
    }

    restHipsPosition_ = rest[Hips].position;
    // A model whose origin is not under its feet is measured by its legs.
    const Vec3 up = facing * kUp;
    const float aboveOrigin = Dot(restHipsPosition_, up);
    const float aboveAnkle = Dot(restHipsPosition_ - rest[LeftFoot].position, up);
    // With hips 1.0 above the origin and 0.9 above the ankle, the height is 1.0. An origin at the
    // hips (0) or far below them (3.0) falls outside 0.9 to 1.8, and 0.9 is used.
    const float height = aboveOrigin >= aboveAnkle && aboveOrigin < 2 * aboveAnkle ? aboveOrigin : aboveAnkle;
    // A skeleton with no measurable height gets 1, so the scale is always positive.
    bodyScale_ = height > 1e-6f ? height : 1;
}

std::string Avatar::FindProblem() const {
    const int count = static_cast<int>(skeleton_.size());
    // This check comes first because `IsAtOrBelow`, used further down, climbs by parent index.
    // Node 0 is the root and is not tested.
    for (int i = 1; i < count; ++i) {
        const RestNode& node = skeleton_[i];
        if (node.parent < 0 || node.parent >= i) return fmt::format("\"{}\" does not follow its parent", node.name);
    }
    for (const HumanBone bone : kHumanBones) {
        const std::optional<int> node = nodes_[bone];
        // A node that is given must be in range even for an optional bone; one that is not given
        // matters only for a required bone.
        if (node ? *node < 0 || *node >= count : IsRequiredBone(bone)) {
            return fmt::format("The skeleton has no {} bone", BoneName(bone));
        }
    }
    for (const HumanBone bone : kHumanBones) {
        if (!Has(bone)) continue;
        // Climbs past the direct parent, as an optional bone in between may be absent. Two bones
        // on the same node are refused as well.
        for (HumanBone above = ParentBone(bone); above != LastBone; above = ParentBone(above)) {
            if (Has(above) && IsAtOrBelow(*nodes_[above], *nodes_[bone])) {
                return fmt::format("The {} bone must lie below the {} bone", BoneName(bone), BoneName(above));
            }
        }
    }
    return {};
}

// Parents have smaller indices, so the climb can stop as soon as it reaches or passes `ancestor`.
// From node 7 with parents 5 and then 2, a search for 3 stops at 2 and fails.
bool Avatar::IsAtOrBelow(int node, int ancestor) const {
    while (node > ancestor) node = skeleton_[node].parent;
    return node == ancestor;
}

PerBone<Pose> Avatar::RestPoses() const {
    std::vector<Mat4> matrices(skeleton_.size());
    std::vector<Quat> rotations(skeleton_.size());
    // Starting at 1 leaves out the root's own placement, so the poses are in the root's space.
    // Rotations are multiplied up separately, which keeps scale in the matrices from affecting
    // them.
    for (size_t i = 1; i < skeleton_.size(); ++i) {
        const RestNode& node = skeleton_[i];
        matrices[i] = matrices[node.parent] * Mat4::Trs(node.local);
        rotations[i] = rotations[node.parent] * Normalize(node.local.rotation);
    }
    PerBone<Pose> poses;
    for (const HumanBone bone : kHumanBones) {
        if (const std::optional<int> node = nodes_[bone])
            poses[bone] = {matrices[*node].Translation(), rotations[*node]};
    }
    return poses;
}

Ref<Transform> FindNearest(Transform& root, std::string_view name) {
    // The queue visits the tree level by level, so the first match is the nearest. It is walked by
    // index because `push_back` may move its storage.
    std::vector<Transform*> queue{&root};
    for (size_t next = 0; next < queue.size(); ++next) {
        Transform& transform = *queue[next];
        if (transform.GetName() == name) return transform;
        for (int i = 0; i < transform.ChildCount(); ++i) queue.push_back(&transform.Child(i));
    }
    return nullptr;
}

}  // namespace platform
