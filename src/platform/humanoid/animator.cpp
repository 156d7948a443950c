/*
 * Matches an avatar's bones to the transforms of a live model and carries poses between them.
 * `Bones` fills `bones_` on demand and returns early once the hips are known. `GetPose` and
 * `SetPose` call `RequireAvatar` first, which triggers that search, and may then use `bones_`
 * directly. Both walk the bones parents first, with rotations measured in the space of `root`.
 */
#include "platform/humanoid/animator.h"

#include "platform/scene/fields.h"

namespace platform {
namespace {

using enum HumanBone;

/// Follows the node's path down from the root. Its place among its siblings tells equal names apart.
Ref<Transform> FindByPath(Transform& root, const std::vector<RestNode>& skeleton, int index) {
    // The root matches whatever it is called now. The recursion gets here because a valid avatar
    // lists parents before their children.
    if (index == 0) return root;
    const RestNode& node = skeleton[index];
    const Ref<Transform> parent = FindByPath(root, skeleton, node.parent);
    if (!parent) return nullptr;
    // If two children of one parent are called "Arm" and `index` is the second, this is 1. The
    // loop below then passes over the first "Arm" and returns the next; other names leave the
    // count alone.
    auto namesakesAhead = std::count_if(skeleton.begin(), skeleton.begin() + index, [&](const RestNode& other) {
        return other.parent == node.parent && other.name == node.name;
    });
    for (int i = 0; i < parent->ChildCount(); ++i) {
        if (parent->Child(i).GetName() == node.name && namesakesAhead-- == 0) return parent->Child(i);
    }
    return nullptr;
}

}  // namespace

void Animator::SetAvatar(Shared<Avatar> avatar) {
    avatar_ = std::move(avatar);
    // Without this, hips found for the previous avatar would make `Bones` return the old set.
    bones_ = {};
    Bones();
}

const PerBone<Ref<Transform>>& Animator::Bones() const {
    if (bones_[Hips] || !IsHuman()) return bones_;
    const std::vector<RestNode>& skeleton = avatar_->Skeleton();
    for (const HumanBone bone : kHumanBones) {
        const std::optional<int> node = avatar_->NodeOf(bone);
        if (!node) continue;
        bones_[bone] = FindByPath(GetTransform(), skeleton, *node);
        // Where the path no longer fits, as when a node was inserted above the bone, the name
        // alone decides.
        if (!bones_[bone]) bones_[bone] = FindNearest(GetTransform(), skeleton[*node].name);
    }
    return bones_;
}

Ref<Transform> Animator::GetBone(HumanBone bone) const { return bone == LastBone ? nullptr : Bones()[bone].Get(); }

HumanBone Animator::BoneOf(Ref<Transform> transform) const {
    const auto& bones = Bones().values;
    // An empty transform is ruled out first, since it would equal the entry of a bone that the
    // model lacks. When nothing matches, the offset is that of the end, which stands for
    // `LastBone`.
    return transform ? static_cast<HumanBone>(std::ranges::find(bones, transform) - bones.begin()) : LastBone;
}

const Avatar& Animator::RequireAvatar() const {
    if (!avatar_) throw Error("\"{}\" has no avatar", GetName());
    if (!avatar_->IsValid()) throw Error("\"{}\" is no humanoid: {}", GetName(), avatar_->Problem());
    // Callers dereference the hips without a test of their own. Validity is checked earlier
    // because `Bones` finds nothing without it.
    if (!Bones()[Hips]) throw Error("\"{}\" lacks the hips that its avatar names", GetName());
    return *avatar_;
}

HumanPose Animator::GetPose(Ref<Transform> root) const {
    const Avatar& avatar = RequireAvatar();
    const Transform& space = root ? *root : GetTransform();
    const Quat toSpace = Inverse(space.Rotation());
    SkeletonPose pose;
    pose.hipsPosition = space.InverseTransformPoint(bones_[Hips]->Position());
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        if (const Transform* transform = bones_[bone].Get()) {
            pose.rotations[bone] = toSpace * transform->Rotation();
        } else {
            // A bone that is gone reads as being at rest on its parent.
            const HumanBone parent = ParentBone(bone);
            // The parent's rotation times its standard axes is its turn away from the T-pose. The
            // missing bone takes over that turn, and the inverse of its own axes makes it a bone
            // rotation again.
            pose.rotations[bone] =
                pose.rotations[parent] * avatar.StandardAxes(parent) * Inverse(avatar.StandardAxes(bone));
        }
    }
    return ToHumanPose(avatar, pose);
}

void Animator::SetPose(const HumanPose& humanPose, Ref<Transform> root) {
    const SkeletonPose pose = ToSkeletonPose(RequireAvatar(), humanPose);
    const Transform& space = root ? *root : GetTransform();
    const Quat toWorld = space.Rotation();
    bones_[Hips]->SetPosition(space.TransformPoint(pose.hipsPosition));
    for (const HumanBone bone : kHumanBonesParentsFirst) {
        Transform* const transform = bones_[bone].Get();
        if (!transform) continue;
        const HumanBone parent = ParentBone(bone);
        // The usual case needs no world matrix.
        if (parent != LastBone && bones_[parent] && transform->Parent() == bones_[parent]) {
            // Both rotations are relative to `root`, so its own rotation cancels out.
            transform->SetLocalRotation(Inverse(pose.rotations[parent]) * pose.rotations[bone]);
        } else {
            // With other nodes in between, or no parent bone, the world rotation is set. The
            // parents must have been turned already, or turning them later would carry this bone
            // along.
            transform->SetRotation(toWorld * pose.rotations[bone]);
        }
    }
}

void Animator::Describe(Fields& fields) {
    fields("avatar", avatar_);
    fields("bones", bones_.values);
}

}  // namespace platform
