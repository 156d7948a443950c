#include <cctype>

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/utils/euler_angles.h"
#include "common/vocabulary/bone_path.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/biped_references.h"
#include "platform/ik/full_body_ik.h"

namespace Kuvo3 {
namespace {

using enum IKtype;

/// What an animation control of each kind follows, and which limb of the solver it belongs to.
struct ControlPart {
    IKtype type;
    std::optional<HumanBone> bone;
    std::optional<BonePath> finger;
    std::optional<LimbId> limb;
    bool isEndEffector = false;
};

constexpr ControlPart kParts[] = {
    {Body, HumanBone::Hips, {}, {}},
    {Spine, HumanBone::Spine, {}, {}},
    {LeftFoot, HumanBone::LeftFoot, {}, LimbId::LeftLeg, true},
    {RightFoot, HumanBone::RightFoot, {}, LimbId::RightLeg, true},
    {LeftHand, HumanBone::LeftHand, {}, LimbId::LeftArm, true},
    {RightHand, HumanBone::RightHand, {}, LimbId::RightArm, true},
    {RightArmBend, HumanBone::RightLowerArm, {}, LimbId::RightArm},
    {RightLegBend, HumanBone::RightLowerLeg, {}, LimbId::RightLeg},
    {LeftLegBend, HumanBone::LeftLowerLeg, {}, LimbId::LeftLeg},
    {LeftArmBend, HumanBone::LeftLowerArm, {}, LimbId::LeftArm},
    {Head, HumanBone::Head, {}, {}},
    {LeftShoulder, HumanBone::LeftShoulder, {}, {}},
    {RightShoulder, HumanBone::RightShoulder, {}, {}},
    {Patpat, HumanBone::Spine, {}, {}},
    {LeftToe, HumanBone::LeftToes, {}, {}},
    {RightToe, HumanBone::RightToes, {}, {}},
    {LeftHandFinger0, {}, BonePath::LeftHandThumb1, {}},
    {LeftHandFinger1, {}, BonePath::LeftHandIndex1, {}},
    {LeftHandFinger2, {}, BonePath::LeftHandMiddle1, {}},
    {LeftHandFinger3, {}, BonePath::LeftHandPincky1, {}},
    {LeftHandFinger4, {}, BonePath::LeftHandRing1, {}},
    {RightHandFinger0, {}, BonePath::RightHandThumb1, {}},
    {RightHandFinger1, {}, BonePath::RightHandIndex1, {}},
    {RightHandFinger2, {}, BonePath::RightHandMiddle1, {}},
    {RightHandFinger3, {}, BonePath::RightHandPincky1, {}},
    {RightHandFinger4, {}, BonePath::RightHandRing1, {}},
};

std::string UpperName(IKtype type) {
    std::string name = EnumName(type);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

void AnimCom::SetupHuman() {
    if (isInitAnimIks || !ikCom) return;
    isInitAnimIks = true;

    SceneObject& rig = ikCom->GetObject();
    animateik = rig.AddComponent<FullBodyIk>();
    const Ref<Animator> animator = ikCom->animator;
    const Ref<Transform> hips = animator ? animator->GetBone(HumanBone::Hips) : nullptr;
    animateik->SetReferences(BipedReferences::Detect(ikCom->GetTransform()), hips);
    bik = rig.GetComponent<BipedIk>();

    const Ref<SceneObject> holder = SceneObject::Create("AnimIKS", ikCom->GetTransform());
    ikroot = holder->GetTransform();
    ikroot->SetLocal({});

    for (const ControlPart& part : kParts) {
        if (part.type == Patpat && ikCom->isMMD) continue;
        const Ref<SceneObject> object = SceneObject::Create(UpperName(part.type) + "_ANIM", ikroot);
        object->GetTransform().SetLocal({});
        AnimIkCtrl& control = *object->AddComponent<AnimIkCtrl>();
        control.animCom = this;
        if (part.bone) {
            control.targetBone = animator ? animator->GetBone(*part.bone) : nullptr;
        } else if (part.finger && ikCom->fk) {
            const auto found = ikCom->fk->fkNodes.find(*part.finger);
            control.targetBone = found == ikCom->fk->fkNodes.end() ? nullptr : found->second;
            if (!control.targetBone) LogWarning("{} has no finger root {}", GetName(), EnumName(*part.finger));
        }
        control.linkIK = ikCom->GetIK(part.type);
        if (part.limb) {
            control.bend = animateik->Bend(*part.limb);
            control.limp = animateik->Mapping(*part.limb);
            if (part.isEndEffector) animateik->Mapping(*part.limb).maintainRotationWeight = 1;
        }
        animIks[part.type] = control;
        control.ikType = part.type;
        control.Init(*this);
        KuvoUtils::GetInpectorEulers(object->GetTransform());
        if (control.linkIK) KuvoUtils::GetInpectorEulers(control.linkIK->GetTransform());
    }

    // The animation's solver follows its controls only while keys play.
    animateik->weight = 0;
    animateik->iterations = 0;
    animateik->Mapping(LimbId::LeftArm).weight = 0;
    animateik->Mapping(LimbId::RightArm).weight = 0;
    animateik->fixTransforms = false;
}

}  // namespace Kuvo3
