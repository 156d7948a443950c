/*
 * Poses ghost transforms for one motion frame, with the motion's positions scaled and added to the
 * places where the ghosts originally stood. The upper and lower halves walk tables of rows filled
 * in their constructors and take either the key at the frame or a value between keys. The centre
 * merges two motion bones into one ghost; the lower body's motion is then added to that ghost
 * while the upper body is held in place. Values between keys rest on the reader's cursors, so a
 * bone is looked up for a frame before they are asked for.
 */
#include "import/motion/tolvane_player.h"

namespace Kuvo3 {
namespace {

using Names = TolvanePlayer::BoneNames;
using enum HumanBone;
using TolvaneQuaternionExtentions::PlusRotation;
constexpr float kAmplifier = TolvanePlayer::DefaultBoneAmplifier;

/// The motion bones that each half of the body drives.
constexpr Names kUpperBody[] = {
    Names::上半身,   Names::上半身2,  Names::頭,       Names::首,       Names::左肩,     Names::右肩,
    Names::左腕,     Names::右腕,     Names::左ひじ,   Names::右ひじ,   Names::左手首,   Names::右手首,
    Names::左つま先, Names::右つま先, Names::左親指１, Names::右親指１, Names::左親指２, Names::右親指２,
    Names::左人指１, Names::右人指１, Names::左人指２, Names::右人指２, Names::左人指３, Names::右人指３,
    Names::左中指１, Names::右中指１, Names::左中指２, Names::右中指２, Names::左中指３, Names::右中指３,
    Names::左薬指１, Names::右薬指１, Names::左薬指２, Names::右薬指２, Names::左薬指３, Names::右薬指３,
    Names::左小指１, Names::右小指１, Names::左小指２, Names::右小指２, Names::左小指３, Names::右小指３,
};

// The toes are listed in `kUpperBody`, so they move with that half and only while their ghosts are
// enabled.
constexpr Names kLowerBody[] = {Names::右足, Names::右ひざ, Names::右足首, Names::左足, Names::左ひざ, Names::左足首};

// Tells a key that carries no movement: a length of 0.000005 squares to 2.5e-11 and counts as
// zero, while 0.00002 squares to 4e-10 and does not.
bool IsZero(Vec3 v) { return LengthSquared(v) < 9.99999944e-11f; }

/// Poses the ghosts of a table of rows from the keys at exactly the frame; moves the reader's cursors for every row.
template <class Row>
void AnimateRows(const std::vector<Row>& rows, VMDReader& reader, const TolvanePlayer::BoneGhost& ghosts, int f,
                 bool needsEnabled) {
    for (const Row& row : rows) {
        if (!row.bone) continue;
        // Looked up before the ghost is tested, so that the cursors move on even for a row whose
        // ghost is missing or disabled.
        const VMD::BoneKeyFrame* key = reader.GetBoneKeyFrame(row.name, f);
        const auto& entry = ghosts.GhostDictionary(row.name);
        if (!key || !entry.ghost || (needsEnabled && !entry.enabled)) continue;
        // A key without movement leaves the ghost's position as it was and sets only the rotation.
        // Otherwise the offset is taken from the original position, so nothing adds up from frame
        // to frame.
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
        // The constructors below give each row this same scale as its `amplifier`, so a bone moves
        // by the same measure at a key and between keys.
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
    // A bone that the animator lacks still gets its row; the empty `bone` makes both passes skip
    // it.
    for (const Names name : kUpperBody)
        upperBoneTransformDictionary.push_back({name, HumanBoneFor(animator, name), kAmplifier});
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
    for (const Names name : kLowerBody)
        lowerBoneTransformDictionary.push_back({name, HumanBoneFor(animator, name), kAmplifier});
}

void TolvanePlayer::LowerBodyAnimation::AnimateLowerBody(int f) {
    // Unlike the upper half, the legs are posed whether or not their ghosts are enabled.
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
    // Both bones are looked up before anything is interpolated, because the interpolation reads
    // the keys that these calls find.
    const VMD::BoneKeyFrame* centreKey = reader.GetBoneKeyFrame(centerBoneName, f);
    const VMD::BoneKeyFrame* grooveKey = reader.GetBoneKeyFrame(grooveBoneName, f);
    Transform& ghost = *centre.ghost;

    // Starting from the original position also clears what `Complement` added to this ghost for an
    // earlier frame. Centre and groove then add up: offsets of 1 and 0.5 along one axis move the
    // ghost by 1.5 times `kAmplifier`.
    Vec3 position = boneGhost_.OriginalGhostLocalPositionDictionary(centerBoneName);
    position += kAmplifier * (centreKey && !IsZero(centreKey->Position)
                                  ? centreKey->Position
                                  : VMDReader::InterporatePosition(reader, centerBoneName, f));
    // Position and rotation are chosen apart: a key with a zero position still gives its rotation,
    // while the position is interpolated.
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

// Adds the lower body's motion to the pose that the centre and upper body ghosts already hold, so
// both are posed for the frame first. A second call on the same pose would add the motion again.
void TolvanePlayer::CenterAnimation::Complement(int f) {
    if (!hips_) return;
    VMDReader& reader = *vmdReader_;
    // This look-up comes first because the last and next keys read from the group below are those
    // it finds for `f`.
    const VMD::BoneKeyFrame* key = reader.GetBoneKeyFrame(Names::下半身, f);
    const VMDReader::BoneKeyFrameGroup& group = reader.GetBoneKeyFrameGroup(Names::下半身);
    const auto& upper = boneGhost_.GhostDictionary(Names::上半身);
    const auto& centre = boneGhost_.GhostDictionary(Names::センター);
    if (!upper.ghost || !upper.enabled || !centre.ghost || !centre.enabled) return;
    Transform& centreGhost = *centre.ghost;
    Transform& upperGhost = *upper.ghost;

    const bool hasPosition =
        (key && !IsZero(key->Position)) || group.LastPositionKeyFrame || group.NextPositionKeyFrame;
    Vec3 shift;  // What the lower body moved in the world.
    if (hasPosition) {
        const Vec3 p =
            kAmplifier *
            (key && !IsZero(key->Position) ? key->Position : VMDReader::InterporatePosition(reader, Names::下半身, f));
        // The upper body goes back by what the centre moved in the world, whichever way the centre is turned, so
        // that it stays on the hips and only the legs shift.
        const Vec3 before = centreGhost.Position();
        centreGhost.SetLocalPosition(centreGhost.LocalPosition() + p);
        shift = centreGhost.Position() - before;
        // With the upper body at height 10 and a shift of -1, the centre's move carries it to 9
        // and this returns it to 10. The pivot below is then at 9.
        upperGhost.SetPosition(upperGhost.Position() - shift);
    }

    Quat r;
    if (key) {
        r = key->Rotation;
    } else {
        const VMD::BoneKeyFrame* last = group.LastRotationKeyFrame;
        const VMD::BoneKeyFrame* next = group.NextRotationKeyFrame;
        // Without any rotation key the turn is left out, but a shift made above stays.
        if (!last && !next) return;
        if (!next) {
            r = last->Rotation;
        } else {
            // Before the first key the turn grows from none at frame 0: with the next key at 30,
            // frame 15 asks the curve for its value between 0 and 30. After the last key its
            // rotation is held.
            const int begin = last ? last->FrameNumber : 0;
            // Stays 1 when there is no curve or no span to divide, which takes the next key's
            // rotation whole.
            float t = 1;
            if (group.Interpolation && next->FrameNumber > begin) {
                t = Clamp01(group.Interpolation->GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::Rotation, f,
                                                                       begin, next->FrameNumber));
            }
            r = Lerp(last ? last->Rotation : Quat{}, next->Rotation, t);
        }
    }
    // The lower body and the upper body both hang from the centre and start at the waist, so the lower body's turn
    // swings the legs about the waist, where its shift has taken it, and leaves the upper body where it stands:
    // turned about the centre itself, it would carry the whole upper body round, a hand's breadth for a hip sway.
    const Vec3 upperPosition = upperGhost.Position(), pivot = upperPosition + shift;
    // Read before the centre turns, since turning it carries the upper body along.
    const Quat upperRotation = upperGhost.Rotation(), before = centreGhost.Rotation();
    centreGhost.SetLocalRotation(PlusRotation(centreGhost.LocalRotation(), r));
    // The turn just made, new rotation times the inverse of the old, is applied to the centre's
    // offset from the pivot. With the pivot at (0, 9, 0), the centre at (0, 8, 0) and a quarter
    // turn about z, the offset (0, -1, 0) becomes (1, 0, 0) and the centre lands at (1, 9, 0).
    centreGhost.SetPosition(pivot + centreGhost.Rotation() * Inverse(before) * (centreGhost.Position() - pivot));
    // Restored last, in world terms, once the centre has both its final rotation and its final
    // position.
    upperGhost.SetPosition(upperPosition);
    upperGhost.SetRotation(upperRotation);
}

}  // namespace Kuvo3
