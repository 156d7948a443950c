#pragma once

#include "platform/humanoid/avatar.h"
#include "platform/humanoid/human_pose.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Ties an avatar to the objects of one model, on whose root it sits: finds its bones, and reads and writes its pose.
///
/// Everything works while the component is disabled or any of the objects inactive. Once found, the bones stay known
/// when they are renamed or re-parented, and in a clone.
class Animator final : public Component {
public:
    const Shared<Avatar>& GetAvatar() const { return avatar_; }
    /// Looks the avatar's bones up below this object, by their place and name in its skeleton.
    void SetAvatar(Shared<Avatar> avatar);

    /// Whether it has a valid avatar.
    bool IsHuman() const { return avatar_ && avatar_->IsValid(); }

    /// Empty for a bone that the model lacks, for `LastBone`, and without a valid avatar.
    Ref<Transform> GetBone(HumanBone bone) const;
    /// `LastBone` for an object that is no humanoid bone of this model.
    HumanBone BoneOf(Ref<Transform> transform) const;

    /// The present pose, measured relative to `root` or else to this object. Throws without a valid avatar.
    HumanPose GetPose(Ref<Transform> root = nullptr) const;
    /// Turns all humanoid bones and places the hips, at once. Throws without a valid avatar.
    void SetPose(const HumanPose& pose, Ref<Transform> root = nullptr);

    void Describe(Fields& fields) override;

private:
    void OnCreate() override { Bones(); }

    const PerBone<Ref<Transform>>& Bones() const;
    const Avatar& RequireAvatar() const;

    Shared<Avatar> avatar_;
    mutable PerBone<Ref<Transform>> bones_;
};

}  // namespace platform
