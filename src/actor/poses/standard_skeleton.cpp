/*
 * Stores the T-pose rotations once at creation, then serves each bone's present rotation beside
 * them. SetPose moves the figure, and GetCurBoneData reads whatever it last left there.
 */
#include "actor/poses/standard_skeleton.h"

#include "common/utils/rig_maintenance.h"

namespace Kuvo3 {

void StandardSkeleton::OnCreate() {
    KuvoUtils::ForceToTPose(GetAnimator(), /*resetHipsPosition=*/false);
    for (const HumanBone bone : kHumanBones) {
        const Ref<Transform> joint = GetBone(bone);
        if (!joint) continue;
        tPoseBoneLocalRotation[bone] = joint->LocalRotation();
        // A root joint has no parent to read, so its entry keeps the default value.
        if (joint->Parent()) tPoseBoneParentWorldRotation[bone] = joint->Parent()->Rotation();
    }
}

const BipedReferences& StandardSkeleton::GetReference() {
    // Detection waits for the first call, and its result is reused from then on.
    if (!references) references = BipedReferences::Detect(GetTransform());
    return *references;
}

void StandardSkeleton::SetPose(const HumanPose& hp) {
    hp1 = hp;
    GetAnimator().SetPose(hp);
}

StandardSkeleton::BoneData StandardSkeleton::GetCurBoneData(HumanBone bone) const {
    const Ref<Transform> joint = GetBone(bone);
    if (!joint) return {};
    return {tPoseBoneLocalRotation[bone], joint->LocalRotation(), tPoseBoneParentWorldRotation[bone]};
}

}  // namespace Kuvo3
