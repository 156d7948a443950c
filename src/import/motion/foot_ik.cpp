#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "import/motion/tolvane_player.h"

namespace Kuvo3 {
namespace {

using Names = TolvanePlayer::BoneNames;
using enum HumanBone;
constexpr float kAmplifier = TolvanePlayer::DefaultBoneAmplifier;

bool IsZero(Vec3 v) { return LengthSquared(v) < 9.99999944e-11f; }

/// The angle between two directions in degrees; 0 when either has no length.
float AngleBetween(Vec3 a, Vec3 b) {
    const double lengths = static_cast<double>(Length(a)) * Length(b);
    if (lengths < 1e-15) return 0;
    return static_cast<float>(std::acos(std::clamp(Dot(a, b) / lengths, -1.0, 1.0)) * 57.29578);
}

/// The turn about the axis across both directions that brings `from` onto `to`.
Quat TurnBetween(Vec3 from, Vec3 to) {
    const Vec3 axis = Cross(from, to);
    if (LengthSquared(axis) < 1e-20f) return AngleBetween(from, to) < 90 ? Quat{} : Quat::FromTo(from, to);
    return Quat::AngleAxis(AngleBetween(from, to), axis);
}

/// The hip and knee angles of a leg of thigh `a` and shin `b` whose foot lies `t` from the hip, as the solver bends
/// a leg that rests straight: near a straight leg either angle snaps to none.
std::pair<float, float> SnappedBends(float t, float a, float b) {
    const float c1 = (t * t + a * a - b * b) / (2 * t) / a;
    const float hip = c1 > 0.999f ? 0.0f : c1 < -0.999f ? 180.0f : std::acos(c1) * 57.29578f;
    const float c2 = (a * a + b * b - t * t) / (2 * b) / a;
    const float knee = c2 > 0.999f    ? 0.0f
                       : c2 < -0.999f ? (hip < 0.01f ? 0.0f : 180.0f)
                                      : 180 - std::acos(c2) * 57.29578f;
    return {hip, knee};
}

/// The signed angle in degrees that turns `from` onto `to` about the unit `axis`, both seen along the axis.
float TurnAbout(Vec3 from, Vec3 to, Vec3 axis) {
    const Vec3 p = from - Dot(from, axis) * axis, q = to - Dot(to, axis) * axis;
    return std::atan2(Dot(Cross(p, q), axis), Dot(p, q)) * 57.29578f;
}

std::string_view IKName(Names bone) { return VMDReader::BoneKeyFrameGroup::StringBoneNames()[static_cast<int>(bone)]; }

/// Where the foot and toe IK hang: under what the parent of all moves, as the MMD foot IK bones hang under it.
Ref<Transform> IKCarrier(const Animator& animator, const TolvanePlayer::BoneGhost& boneGhost) {
    const Ref<Transform> hips = animator.GetBone(Hips);
    if (!hips || !hips->Parent()) throw Error("{}: the hips have no parent", animator.GetObject().name);
    const Ref<Transform> carrier = boneGhost.ParentOfAllCarrier();
    return carrier ? carrier : hips->Parent();
}

Ref<Transform> RequireBone(const Animator& animator, HumanBone bone) {
    const Ref<Transform> transform = animator.GetBone(bone);
    if (!transform) throw Error("{} has no {}", animator.GetObject().name, BoneName(bone));
    return transform;
}

}  // namespace

// ---- Switches

IKSwitch::IKSwitch(const VMD& motion, std::string_view ikName) {
    for (const VMD::IKKeyFrame& key : motion.IKFrames) {
        const auto entry = std::ranges::find(key.IKEnable, ikName, &VMD::IKKeyFrame::VMDIKEnable::IKName);
        if (entry != key.IKEnable.end()) keys_.emplace_back(key.Frame, entry->Enable);
    }
    std::ranges::stable_sort(keys_, std::less{}, &std::pair<int, bool>::first);
}

bool IKSwitch::EnabledAt(int frame) const {
    auto at = std::ranges::upper_bound(keys_, frame, std::less{}, &std::pair<int, bool>::first);
    if (at == keys_.begin()) return true;
    // Of several switch keys on one frame the first in the file counts.
    const int latest = std::prev(at)->first;
    while (at != keys_.begin() && std::prev(at)->first == latest) --at;
    return at->second;
}

// ---- Foot IK

TolvanePlayer::FootIK::FootIK(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator,
                              const BoneGhost& boneGhost, Feet foot, Vec3 offset)
    : Foot(foot),
      Offset{offset.x, -offset.y, offset.z},
      vmdReader_(std::move(vmdReader)),
      footBoneName(foot == Feet::LeftFoot ? Names::左足ＩＫ : Names::右足ＩＫ),
      switch_(vmdReader_->RawVMD(), IKName(footBoneName)) {
    const Transform& root = animator.GetTransform();
    firstHipRight = root.Right();
    const bool left = foot == Feet::LeftFoot;
    HipTransform = RequireBone(animator, left ? LeftUpperLeg : RightUpperLeg);
    KneeTransform = RequireBone(animator, left ? LeftLowerLeg : RightLowerLeg);
    FootTransform = RequireBone(animator, left ? LeftFoot : RightFoot);
    const Ref<Transform> carrier = IKCarrier(animator, boneGhost);

    upperLegLength = Length(HipTransform->Position() - KneeTransform->Position());
    lowerLegLength = Length(KneeTransform->Position() - FootTransform->Position());
    legLength = upperLegLength + lowerLegLength;
    // A leg that rests bent is bent from that rest, so that a solve with the foot where it stands leaves it alone.
    const Vec3 hipToKnee = KneeTransform->Position() - HipTransform->Position();
    const Vec3 kneeToFoot = FootTransform->Position() - KneeTransform->Position();
    const float restDistance = Length(hipToKnee + kneeToFoot);
    if (restDistance > 1e-6f && upperLegLength > 1e-6f && lowerLegLength > 1e-6f &&
        SnappedBends(restDistance, upperLegLength, lowerLegLength) != std::pair{0.0f, 0.0f}) {
        const Vec3 axis = Normalize(firstHipRight);
        const auto across = [&](Vec3 v) { return Length(v - Dot(v, axis) * axis); };
        if (across(hipToKnee) > 1e-6f && across(kneeToFoot) > 1e-6f) restBend = RestBend{hipToKnee, kneeToFoot, axis};
    }
    boneOriginalRotationDictionary = {HipTransform->Rotation(), KneeTransform->Rotation(), FootTransform->Rotation()};
    boneOriginalLocalRotationDictionary = {HipTransform->LocalRotation(), KneeTransform->LocalRotation(),
                                           FootTransform->LocalRotation()};

    Target =
        SceneObject::Create(std::string(left ? "LeftFoot" : "RightFoot") + std::string(TargetName))->GetTransform();
    Target->SetPosition(FootTransform->Position());
    Target->SetParent(carrier);
    firstLocalPosition = Target->LocalPosition();
    // Kept in the hip's own axes, which carry it through every turn of the figure, of the motion's parent of all, of
    // the centre and of the thigh's own pose.
    restHipToFoot = Inverse(HipTransform->Rotation()) * (Target->Position() - HipTransform->Position());
}

void TolvanePlayer::FootIK::SetIKEnable(int frame) { Enable = switch_.EnabledAt(frame); }

void TolvanePlayer::FootIK::IK(int f) {
    SetIKEnable(f);
    if (!Enable) return;
    const VMD::BoneKeyFrame* key = vmdReader_->GetBoneKeyFrame(footBoneName, f);
    if (!key || IsZero(key->Position)) return;
    FootTransform->SetLocalRotation(boneOriginalLocalRotationDictionary.foot);
    Target->SetLocalPosition(kAmplifier * key->Position + firstLocalPosition + Offset);
    IK();
}

void TolvanePlayer::FootIK::InterpolateIK(int f) {
    SetIKEnable(f);
    if (!Enable) return;
    FootTransform->SetLocalRotation(boneOriginalLocalRotationDictionary.foot);
    const VMDReader::BoneKeyFrameGroup& group = vmdReader_->GetBoneKeyFrameGroup(footBoneName);
    if (group.LastPositionKeyFrame || group.NextPositionKeyFrame) {
        const Vec3 q = VMDReader::InterporatePosition(*vmdReader_, footBoneName, f);
        Target->SetLocalPosition(kAmplifier * q + firstLocalPosition + Offset);
    }
    IK();
}

void TolvanePlayer::FootIK::IK() {
    Transform& hip = *HipTransform;
    Transform& knee = *KneeTransform;
    upperLegLength = Length(hip.Position() - knee.Position());
    lowerLegLength = Length(knee.Position() - FootTransform->Position());
    legLength = upperLegLength + lowerLegLength;
    const Vec3 d = Target->Position() - hip.Position();
    targetDistance = std::min(Length(d), legLength);
    const float t = targetDistance, a = upperLegLength, b = lowerLegLength;
    // A target on the hip itself gives no direction to bend towards: the leg keeps its pose.
    if (t < 1e-6f || a < 1e-6f || b < 1e-6f) return;

    // A straight leg's small bends snap to none, so that it stands still at full stretch. A bent leg turns its knee
    // about the hip's right from its rest bend until hip and foot lie the target's distance apart, then its hip
    // until the foot is back on the rest line from hip to foot, which the swing below lays on the target.
    float hipAngle, kneeAngle;
    if (restBend) {
        // In the measure of the rest, which a figure scaled since keeps in proportion.
        const auto [thigh, shin, axis] = *restBend;
        const Vec3 thighAcross = thigh - Dot(thigh, axis) * axis, shinAcross = shin - Dot(shin, axis) * axis;
        const float restT = t * Length(thigh) / a, along = 2 * Dot(thigh, axis) * Dot(shin, axis);
        const float c = (restT * restT - LengthSquared(thigh) - LengthSquared(shin) - along) /
                        (2 * Length(thighAcross) * Length(shinAcross));
        kneeAngle = std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.29578f - TurnAbout(thigh, shin, axis);
        const Vec3 bent = thigh + Quat::AngleAxis(kneeAngle, axis) * shin;
        hipAngle = TurnAbout(thigh + shin, bent, axis);
    } else {
        std::tie(hipAngle, kneeAngle) = SnappedBends(t, a, b);
    }

    // The leg's rest line from hip to foot, as the hip's pose carries it, is laid on the target, however far the hip
    // has turned from its rest: then the bends below, which keep the foot on that line, bring it onto the target.
    hip.SetRotation(TurnBetween(hip.Rotation() * restHipToFoot, d) * hip.Rotation());
    Vec3 axis = hip.Rotation() * Inverse(boneOriginalRotationDictionary.hip) * firstHipRight;
    // A straight leg bends in a plane through the target, also where its thigh rests slanted across the hip's right;
    // a leg that rests bent keeps the axis of its rest bend, which the angles above are measured about.
    if (!restBend) {
        const Vec3 across = axis - Dot(axis, Normalize(d)) * Normalize(d);
        if (LengthSquared(across) > 1e-12f) axis = Normalize(across);
    }
    hip.RotateAround(hip.Position(), axis, -hipAngle);
    knee.SetLocalRotation(boneOriginalLocalRotationDictionary.knee);
    knee.RotateAround(knee.Position(), axis, kneeAngle);
}

void TolvanePlayer::FootIK::Destroy() {
    if (Target) Target->GetObject().DestroyNow();
}

// ---- Toe IK

TolvanePlayer::ToeIK::ToeIK(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator,
                            const BoneGhost& boneGhost, Toes toe)
    : Toe(toe),
      vmdReader_(std::move(vmdReader)),
      footIKBoneName(toe == Toes::LeftToe ? Names::左足ＩＫ : Names::右足ＩＫ),
      toeIKBoneName(toe == Toes::LeftToe ? Names::左つま先ＩＫ : Names::右つま先ＩＫ),
      footBoneName(toe == Toes::LeftToe ? Names::左足首 : Names::右足首),
      footSwitch_(vmdReader_->RawVMD(), IKName(footIKBoneName)),
      toeSwitch_(vmdReader_->RawVMD(), IKName(toeIKBoneName)) {
    const bool left = toe == Toes::LeftToe;
    FootTransform = RequireBone(animator, left ? LeftFoot : RightFoot);
    ToeTransform = RequireBone(animator, left ? LeftToes : RightToes);
    ParentOfAll = IKCarrier(animator, boneGhost);

    // In the axes and the measure of the parent of all, as the motion's toe and foot IK keys are given.
    footToeOriginalVector = ParentOfAll->InverseTransformVector(ToeTransform->Position() - FootTransform->Position());

    const auto link = [&](std::string name, Ref<Transform> parent) -> Ref<Transform> {
        Transform& node = SceneObject::Create(std::move(name))->GetTransform();
        node.SetPosition(FootTransform->Position());
        node.SetParent(parent);
        return node;
    };
    ToeIKParent = link(std::string(left ? "LeftToe" : "RightToe") + std::string(ToeIKParentName), ParentOfAll);
    FootRotator = link(std::string(FootRotatorName), ToeIKParent);
    ToeIKTarget = link(std::string(ToeIKTargetName), FootRotator);
    FootGhost = link(std::string(FootGhostName), ToeIKTarget);
    FootGhost->SetLocalRotation(FootTransform->LocalRotation());
}

void TolvanePlayer::ToeIK::SetIKEnable(int frame) {
    FootIKEnable = footSwitch_.EnabledAt(frame);
    ToeIKEnable = toeSwitch_.EnabledAt(frame);
}

void TolvanePlayer::ToeIK::IK(int f) {
    const Vec3 v = footToeOriginalVector;
    SetIKEnable(f);
    ToeIKParent->SetLocalRotation({});
    if (const VMD::BoneKeyFrame* ankle = vmdReader_->GetBoneKeyFrame(footBoneName, f)) {
        FootRotator->SetLocalRotation(ankle->Rotation);
    }
    const VMD::BoneKeyFrame* toeKey = vmdReader_->GetBoneKeyFrame(toeIKBoneName, f);
    if (!ToeIKEnable) {
        // Switched off, the toe leaves the foot as the ankle turns it, whichever frame was shown before.
        ToeIKTarget->SetLocalRotation({});
    } else if (toeKey) {
        ToeIKTarget->SetLocalRotation(Quat::FromTo(v, v + kAmplifier * toeKey->Position));
    }
    IK();
    const VMD::BoneKeyFrame* footKey = vmdReader_->GetBoneKeyFrame(footIKBoneName, f);
    if (FootIKEnable && footKey) TurnFoot(footKey->Rotation);
}

void TolvanePlayer::ToeIK::InterpolateIK(int f) {
    const Vec3 v = footToeOriginalVector;
    SetIKEnable(f);
    ToeIKParent->SetLocalRotation({});
    FootRotator->SetLocalRotation(VMDReader::InterporateRotation(*vmdReader_, footBoneName, f));
    if (ToeIKEnable) {
        const Vec3 p = VMDReader::InterporatePosition(*vmdReader_, toeIKBoneName, f);
        ToeIKTarget->SetLocalRotation(Quat::FromTo(v, v + kAmplifier * p));
    } else {
        ToeIKTarget->SetLocalRotation({});
    }
    IK();
    if (FootIKEnable) TurnFoot(VMDReader::InterporateRotation(*vmdReader_, footIKBoneName, f));
}

void TolvanePlayer::ToeIK::IK() {
    FootTransform->SetLocalRotation(Inverse(ToeIKParent->Rotation()) * FootGhost->Rotation());
}

void TolvanePlayer::ToeIK::TurnFoot(Quat rotation) {
    // The foot IK bone hangs under the parent of all, so its turn is one in the figure's own axes: a figure turned
    // round, by the person or by the motion, keeps its toes pointing the way the key says. The toe IK bone hangs
    // under the foot IK bone, so the toe points at it as that turn carries it: where the toe target has tilted the
    // rest direction, a dance that keys its toes turns them in, out or down also while the foot IK holds the foot.
    const Vec3 aim = ToeIKTarget->LocalRotation() * footToeOriginalVector;
    const Vec3 w = ParentOfAll->Rotation() * (rotation * aim);
    const Vec3 toe = ToeTransform->Position() - FootTransform->Position();
    FootTransform->SetRotation(Quat::FromTo(toe, w) * FootTransform->Rotation());
}

void TolvanePlayer::ToeIK::Destroy() {
    if (ToeIKParent) ToeIKParent->GetObject().DestroyNow();
}

}  // namespace Kuvo3
