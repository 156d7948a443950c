#pragma once

#include <array>
#include <span>

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/ik/full_body_ik.h"

// The tables by which the files of the IK rig walk its controls.

namespace KuvoLab {

/// All that belongs to one arm or leg.
struct LimbControls {
    LimbId id;
    IKtype root, bend, tip, guide;
    EffectorId rootEffector, tipEffector;
    HumanBone upperBone, lowerBone, tipBone;

    constexpr bool IsLeg() const { return id == LimbId::LeftLeg || id == LimbId::RightLeg; }
    constexpr bool IsRight() const { return id == LimbId::RightArm || id == LimbId::RightLeg; }
};

/// By `LimbId`.
inline constexpr std::array<LimbControls, kLimbCount> kLimbs{{
    {LimbId::LeftArm, IKtype::LeftShoulder, IKtype::LeftArmBend, IKtype::LeftHand, IKtype::FAKE_LEFT_ARM,
     EffectorId::LeftShoulder, EffectorId::LeftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
     HumanBone::LeftHand},
    {LimbId::RightArm, IKtype::RightShoulder, IKtype::RightArmBend, IKtype::RightHand, IKtype::FAKE_RIGHT_ARM,
     EffectorId::RightShoulder, EffectorId::RightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
     HumanBone::RightHand},
    {LimbId::LeftLeg, IKtype::LeftLegThigh, IKtype::LeftLegBend, IKtype::LeftFoot, IKtype::FAKE_LEFT_LEG,
     EffectorId::LeftThigh, EffectorId::LeftFoot, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg,
     HumanBone::LeftFoot},
    {LimbId::RightLeg, IKtype::RightLegThigh, IKtype::RightLegBend, IKtype::RightFoot, IKtype::FAKE_RIGHT_LEG,
     EffectorId::RightThigh, EffectorId::RightFoot, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg,
     HumanBone::RightFoot},
}};
inline constexpr auto kArms = std::span(kLimbs).first<2>();
inline constexpr auto kLegs = std::span(kLimbs).last<2>();

/// Null for a control that is no limb's root, bend, tip or guide.
constexpr const LimbControls* LimbOf(IKtype type) {
    for (const LimbControls& limb : kLimbs) {
        if (type == limb.root || type == limb.bend || type == limb.tip || type == limb.guide) return &limb;
    }
    return nullptr;
}

inline constexpr int kDigitCount = 5;

/// The control of a finger or a toe, by its number within the hand or foot.
constexpr IKtype DigitOf(const LimbControls& limb, int number) {
    return static_cast<IKtype>(static_cast<int>(IKtype::LeftHandFinger0) + static_cast<int>(limb.id) * kDigitCount +
                               number);
}
constexpr bool IsDigit(IKtype type) { return type >= IKtype::LeftHandFinger0 && type <= IKtype::RightFootFinger4; }

constexpr IKtype ToeOf(bool isRight) { return isRight ? IKtype::RightToe : IKtype::LeftToe; }
constexpr IKtype HeelOf(bool isRight) { return isRight ? IKtype::RightHeel : IKtype::LeftHeel; }
constexpr HumanBone ToesBoneOf(bool isRight) { return isRight ? HumanBone::RightToes : HumanBone::LeftToes; }

/// From the bottom up. A model need not have them all.
inline constexpr HumanBone kSpineBones[] = {HumanBone::Spine, HumanBone::Chest, HumanBone::UpperChest};

/// Long enough for the solvers to have had a frame.
inline constexpr int kSettleMilliseconds = 50;

inline void SetWeights(IkEffector& effector, float weight) {
    effector.positionWeight = effector.rotationWeight = weight;
}

/// Empty when the rig has no such control.
inline Ref<Transform> HandleOf(const IKComponent& rig, IKtype type) {
    const Ref<IKCtrl> control = rig.GetIK(type);
    return control ? &control->GetTransform() : nullptr;
}

/// The chain solver of a finger, a toe or the spine, if the rig has it.
inline Ref<ChainIk> ChainOf(const IKComponent& rig, IKtype type) {
    const Ref<IKCtrl> control = rig.GetIK(type);
    return control ? control->ccd : nullptr;
}

template <class Action>
void ForEachControl(const IKComponent& rig, Action action) {
    for (const auto& [type, control] : rig.ikDict) {
        if (control) action(*control);
    }
}

}  // namespace KuvoLab
