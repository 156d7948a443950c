#include "import/motion/tolvane_player.h"

namespace Kuvo3 {
namespace {

using Names = TolvanePlayer::BoneNames;
using enum HumanBone;
using TolvaneQuaternionExtentions::PlusRotation;
constexpr float kAmplifier = TolvanePlayer::DefaultBoneAmplifier;

struct BodyRow {
    Names name;
    HumanBone bone;
};

constexpr BodyRow kUpperBody[] = {
    {Names::上半身, Spine},
    {Names::上半身2, Chest},
    {Names::頭, Head},
    {Names::首, Neck},
    {Names::左肩, LeftShoulder},
    {Names::右肩, RightShoulder},
    {Names::左腕, LeftUpperArm},
    {Names::右腕, RightUpperArm},
    {Names::左ひじ, LeftLowerArm},
    {Names::右ひじ, RightLowerArm},
    {Names::左手首, LeftHand},
    {Names::右手首, RightHand},
    {Names::左つま先, LeftToes},
    {Names::右つま先, RightToes},
    {Names::左親指１, LeftThumbProximal},
    {Names::右親指１, RightThumbProximal},
    {Names::左親指２, LeftThumbIntermediate},
    {Names::右親指２, RightThumbIntermediate},
    {Names::左人指１, LeftIndexProximal},
    {Names::右人指１, RightIndexProximal},
    {Names::左人指２, LeftIndexIntermediate},
    {Names::右人指２, RightIndexIntermediate},
    {Names::左人指３, LeftIndexDistal},
    {Names::右人指３, RightIndexDistal},
    {Names::左中指１, LeftMiddleProximal},
    {Names::右中指１, RightMiddleProximal},
    {Names::左中指２, LeftMiddleIntermediate},
    {Names::右中指２, RightMiddleIntermediate},
    {Names::左中指３, LeftMiddleDistal},
    {Names::右中指３, RightMiddleDistal},
    {Names::左薬指１, LeftRingProximal},
    {Names::右薬指１, RightRingProximal},
    {Names::左薬指２, LeftRingIntermediate},
    {Names::右薬指２, RightRingIntermediate},
    {Names::左薬指３, LeftRingDistal},
    {Names::右薬指３, RightRingDistal},
    {Names::左小指１, LeftLittleProximal},
    {Names::右小指１, RightLittleProximal},
    {Names::左小指２, LeftLittleIntermediate},
    {Names::右小指２, RightLittleIntermediate},
    {Names::左小指３, LeftLittleDistal},
    {Names::右小指３, RightLittleDistal},
};

constexpr BodyRow kLowerBody[] = {
    {Names::右足, RightUpperLeg}, {Names::右ひざ, RightLowerLeg}, {Names::右足首, RightFoot},
    {Names::左足, LeftUpperLeg},  {Names::左ひざ, LeftLowerLeg},  {Names::左足首, LeftFoot},
};

bool IsZero(Vec3 v) { return LengthSquared(v) < 9.99999944e-11f; }

/// Poses the ghosts of a table of rows from the keys at exactly the frame; moves the reader's cursors for every row.
template <class Row>
void AnimateRows(const std::vector<Row>& rows, VMDReader& reader, const TolvanePlayer::BoneGhost& ghosts, int f,
                 bool needsEnabled) {
    for (const Row& row : rows) {
        if (!row.bone) continue;
        const VMD::BoneKeyFrame* key = reader.GetBoneKeyFrame(row.name, f);
        const auto& entry = ghosts.GhostDictionary(row.name);
        if (!key || !entry.ghost || (needsEnabled && !entry.enabled)) continue;
        if (!IsZero(key->Position)) {
            entry.ghost->SetLocalPosition(ghosts.OriginalGhostLocalPositionDictionary(row.name) +
                                          row.amplifier * key->Position);
        }
        entry.ghost->SetLocalRotation(PlusRotation({}, key->Rotation));
    }
}

/// Poses the ghosts between the keys that the last look-up of each bone found.
template <class Row>
void InterpolateRows(const std::vector<Row>& rows, VMDReader& reader, const TolvanePlayer::BoneGhost& ghosts, int f,
                     bool needsEnabled) {
    for (const Row& row : rows) {
        if (!row.bone) continue;
        const auto& entry = ghosts.GhostDictionary(row.name);
        if (!entry.ghost || (needsEnabled && !entry.enabled)) continue;
        entry.ghost->SetLocalPosition(ghosts.OriginalGhostLocalPositionDictionary(row.name) +
                                      kAmplifier * VMDReader::InterporatePosition(reader, row.name, f));
        entry.ghost->SetLocalRotation(VMDReader::InterporateRotation(reader, row.name, f));
    }
}

}  // namespace

TolvanePlayer::UpperBodyAnimation::UpperBodyAnimation(const Animator& animator,
                                                      std::shared_ptr<Kuvo3::VMDReader> vmdReader, BoneGhost& boneGhost,
                                                      Ref<Transform> leftUpperArmTwist,
                                                      Ref<Transform> rightUpperArmTwist)
    : vmdReader_(std::move(vmdReader)), boneGhost_(boneGhost) {
    for (const BodyRow& row : kUpperBody)
        upperBoneTransformDictionary.push_back({row.name, animator.GetBone(row.bone), kAmplifier});
    if (leftUpperArmTwist) upperBoneTransformDictionary.push_back({Names::左腕捩れ, leftUpperArmTwist, kAmplifier});
    if (rightUpperArmTwist) upperBoneTransformDictionary.push_back({Names::右腕捩れ, rightUpperArmTwist, kAmplifier});
}

void TolvanePlayer::UpperBodyAnimation::AnimateUpperBody(int f) {
    AnimateRows(upperBoneTransformDictionary, *vmdReader_, boneGhost_, f, true);
}

void TolvanePlayer::UpperBodyAnimation::InterpolateUpperBody(int f) {
    InterpolateRows(upperBoneTransformDictionary, *vmdReader_, boneGhost_, f, true);
}

TolvanePlayer::LowerBodyAnimation::LowerBodyAnimation(const Animator& animator,
                                                      std::shared_ptr<Kuvo3::VMDReader> vmdReader, BoneGhost& boneGhost)
    : vmdReader_(std::move(vmdReader)), boneGhost_(boneGhost) {
    for (const BodyRow& row : kLowerBody)
        lowerBoneTransformDictionary.push_back({row.name, animator.GetBone(row.bone), kAmplifier});
}

void TolvanePlayer::LowerBodyAnimation::AnimateLowerBody(int f) {
    AnimateRows(lowerBoneTransformDictionary, *vmdReader_, boneGhost_, f, false);
}

void TolvanePlayer::LowerBodyAnimation::InterpolateLowerBody(int f) {
    InterpolateRows(lowerBoneTransformDictionary, *vmdReader_, boneGhost_, f, false);
}

// ---- The centre

TolvanePlayer::CenterAnimation::CenterAnimation(std::shared_ptr<Kuvo3::VMDReader> vmdReader, const Animator& animator,
                                                BoneGhost& boneGhost)
    : vmdReader_(std::move(vmdReader)), hips_(animator.GetBone(Hips)), boneGhost_(boneGhost) {}

void TolvanePlayer::CenterAnimation::AnimateAndInterpolate(int f) {
    const auto& centre = boneGhost_.GhostDictionary(centerBoneName);
    if (!centre.ghost || !centre.enabled) return;
    VMDReader& reader = *vmdReader_;
    const VMD::BoneKeyFrame* centreKey = reader.GetBoneKeyFrame(centerBoneName, f);
    const VMD::BoneKeyFrame* grooveKey = reader.GetBoneKeyFrame(grooveBoneName, f);
    Transform& ghost = *centre.ghost;

    Vec3 position = boneGhost_.OriginalGhostLocalPositionDictionary(centerBoneName);
    position += kAmplifier * (centreKey && !IsZero(centreKey->Position)
                                  ? centreKey->Position
                                  : VMDReader::InterporatePosition(reader, centerBoneName, f));
    Quat rotation =
        centreKey ? PlusRotation({}, centreKey->Rotation) : VMDReader::InterporateRotation(reader, centerBoneName, f);
    position += kAmplifier * (grooveKey && !IsZero(grooveKey->Position)
                                  ? grooveKey->Position
                                  : VMDReader::InterporatePosition(reader, grooveBoneName, f));
    rotation = PlusRotation(
        rotation, grooveKey ? grooveKey->Rotation : VMDReader::InterporateRotation(reader, grooveBoneName, f));
    ghost.SetLocalPosition(position);
    ghost.SetLocalRotation(rotation);
}

void TolvanePlayer::CenterAnimation::Complement(int f) {
    if (!hips_) return;
    VMDReader& reader = *vmdReader_;
    const VMD::BoneKeyFrame* key = reader.GetBoneKeyFrame(Names::下半身, f);
    const VMDReader::BoneKeyFrameGroup& group = reader.GetBoneKeyFrameGroup(Names::下半身);
    const auto& upper = boneGhost_.GhostDictionary(Names::上半身);
    const auto& centre = boneGhost_.GhostDictionary(Names::センター);
    if (!upper.ghost || !upper.enabled || !centre.ghost || !centre.enabled) return;
    Transform& centreGhost = *centre.ghost;
    Transform& upperGhost = *upper.ghost;

    const bool hasPosition =
        (key && !IsZero(key->Position)) || group.LastPositionKeyFrame || group.NextPositionKeyFrame;
    if (hasPosition) {
        const Vec3 p =
            kAmplifier *
            (key && !IsZero(key->Position) ? key->Position : VMDReader::InterporatePosition(reader, Names::下半身, f));
        centreGhost.SetLocalPosition(centreGhost.LocalPosition() + p);
        upperGhost.SetPosition(upperGhost.Position() - centreGhost.Rotation() * p);
    }

    Quat r;
    if (key) {
        r = key->Rotation;
    } else {
        const VMD::BoneKeyFrame* last = group.LastRotationKeyFrame;
        const VMD::BoneKeyFrame* next = group.NextRotationKeyFrame;
        if (!last && !next) return;
        if (!next) {
            r = last->Rotation;
        } else {
            const int begin = last ? last->FrameNumber : 0;
            float t = 1;
            if (group.Interpolation && next->FrameNumber > begin) {
                t = Clamp01(group.Interpolation->GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::Rotation, f,
                                                                       begin, next->FrameNumber));
            }
            r = Lerp(last ? last->Rotation : Quat{}, next->Rotation, t);
        }
    }
    const Quat upperRotation = upperGhost.Rotation();
    centreGhost.SetLocalRotation(PlusRotation(centreGhost.LocalRotation(), r));
    upperGhost.SetRotation(upperRotation);
}

}  // namespace Kuvo3
