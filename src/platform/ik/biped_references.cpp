/*
 * Gathers the bones for the biped solvers from a humanoid animator and tells whether they suffice.
 * `Detect` does not fail on a missing bone but leaves it null or out of its list, so `IsFilled`
 * has to be asked before the result is used.
 */
#include "platform/ik/biped_references.h"

#include "platform/humanoid/animator.h"
#include "platform/scene/fields.h"

namespace platform {

BipedReferences BipedReferences::Detect(Transform& root) {
    using enum HumanBone;
    BipedReferences found;
    found.root = root;
    const std::vector<Ref<Animator>> animators = root.GetComponentsInChildren<Animator>(Inactive::Include);
    const auto human = std::ranges::find_if(animators, [](Ref<Animator> animator) { return animator->IsHuman(); });
    if (human == animators.end()) return found;

    const auto get = [&](HumanBone bone) { return (*human)->GetBone(bone); };
    const auto append = [&](std::vector<Ref<Transform>>& list, HumanBone bone) {
        // Missing bones are left out, since a null in the spine would make `IsFilled` false.
        if (get(bone)) list.push_back(get(bone));
    };
    found.pelvis = get(Hips);
    found.head = get(Head);
    for (const HumanBone bone : {Spine, Chest, UpperChest}) append(found.spine, bone);
    // Spine alone becomes spine and neck; spine and chest stay as they are. Without a neck the
    // list keeps its single bone.
    if (found.spine.size() < 2) append(found.spine, Neck);
    for (const HumanBone bone : {LeftEye, RightEye}) append(found.eyes, bone);
    // In the order of `LimbId`, whose number is used as the index. Legs have no shoulder.
    found.limbs = {{{get(LeftShoulder), get(LeftUpperArm), get(LeftLowerArm), get(LeftHand)},
                    {get(RightShoulder), get(RightUpperArm), get(RightLowerArm), get(RightHand)},
                    {nullptr, get(LeftUpperLeg), get(LeftLowerLeg), get(LeftFoot)},
                    {nullptr, get(RightUpperLeg), get(RightLowerLeg), get(RightFoot)}}};
    return found;
}

bool BipedReferences::IsFilled() const {
    // Head, eyes, shoulders and root may be missing; `BipedSolvers::SetReferences` tests the root
    // itself.
    return pelvis && !spine.empty() && std::ranges::all_of(spine, [](Ref<Transform> bone) { return !!bone; }) &&
           std::ranges::all_of(limbs, [](const LimbBones& limb) { return limb.upper && limb.lower && limb.tip; });
}

void BipedReferences::LimbBones::Describe(Fields& fields) {
    fields("shoulder", shoulder);
    fields("upper", upper);
    fields("lower", lower);
    fields("tip", tip);
}

void BipedReferences::Describe(Fields& fields) {
    fields("root", root);
    fields("pelvis", pelvis);
    fields("head", head);
    fields("spine", spine);
    fields("eyes", eyes);
    fields("limbs", limbs);
}

}  // namespace platform
