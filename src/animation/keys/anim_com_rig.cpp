/*
 * Builds a second set of IK controls for a figure and records its pose as keys on those controls
 * and on its FK bones. SetupHuman adds the full-body solver, then CreateAnimIKs makes the controls
 * from kParts, ties them to a bone, a rig handle and a solver limb, and stores them in animIks.
 * KeyHuman carries the pose of the touched rig handle over to its control and keys that together
 * with companion controls and linked bones, on the timeline's current frame. The controls must
 * exist by then, so KeyHuman and FullKey call InitAnimIK while isInitAnimIks is unset.
 * KeyHumanBones bypasses the controls and keys the main bones alone.
 */
#include <any>
#include <cctype>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/vocabulary/bone_path.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/biped_references.h"
#include "platform/ik/full_body_ik.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using enum IKtype;

/// What an animation control of each kind follows, and which limb of the solver it belongs to.
struct ControlPart {
    IKtype type;
    std::optional<HumanBone> bone;
    // Looked at only when bone is empty; it is found through the FK nodes rather than the
    // animator.
    std::optional<BonePath> finger;
    std::optional<LimbId> limb;
    // Marks the hand or foot that ends a limb, as opposed to the bend control that shares the same
    // LimbId.
    bool isEndEffector = false;
};

// Each row sets either a bone or a finger root, never both. Spine and Patpat follow the same bone,
// so a bone doesn't identify a control. The finger numbers run thumb, index, middle, pincky, ring:
// Finger3 is the Pincky root and Finger4 the Ring root.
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

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, which a plain char can hold. The text "LeftFoot" becomes "LEFTFOOT".
std::string UpperName(IKtype type) {
    std::string name = EnumName(type);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// Runs its work once per component. The order matters: the solver and ikroot must be set before
// the loop, because CreateAnimIKs returns without a word when either is missing.
void AnimCom::SetupHuman() {
    // Without an IK component the flag stays unset, so a later call can still do the set-up once
    // there is one.
    if (isInitAnimIks || !ikCom) return;
    isInitAnimIks = true;

    SceneObject& rig = ikCom->GetObject();
    animateik = rig.AddComponent<FullBodyIk>();
    const Ref<Animator> animator = ikCom->animator;
    // A figure without an animator still gets its solver and controls, but with no hips and no
    // target bones.
    const Ref<Transform> hips = animator ? animator->GetBone(HumanBone::Hips) : nullptr;
    animateik->SetReferences(BipedReferences::Detect(ikCom->GetTransform()), hips);
    bik = rig.GetComponent<BipedIk>();

    const Ref<SceneObject> holder = SceneObject::Create("AnimIKS", ikCom->GetTransform());
    ikroot = holder->GetTransform();
    ikroot->SetLocal({});

    for (const ControlPart& part : kParts) {
        // An MMD figure gets 25 controls from the 26 rows, and GetIK callers must cope with the
        // absent one.
        if (part.type == Patpat && ikCom->isMMD) continue;
        CreateAnimIKs(part.type);
    }

    // The animation's solver follows its controls only while keys play.
    animateik->weight = 0;
    // ApplyNode raises the overall weight to 1 and enables the solver when it plays an IK node
    // that has curves; it leaves the iterations at this value.
    animateik->iterations = 0;
    animateik->Mapping(LimbId::LeftArm).weight = 0;
    animateik->Mapping(LimbId::RightArm).weight = 0;
    animateik->fixTransforms = false;
}

// Makes the control for one type and enters it in animIks, replacing an entry of the same type. A
// type without a row in kParts still gets a control, only with no bone, handle or limb tied to it
// here.
void AnimCom::CreateAnimIKs(IKtype type) {
    if (!ikCom || !ikroot || !animateik) return;
    const Ref<SceneObject> object = SceneObject::Create(UpperName(type) + "_ANIM", ikroot);
    object->GetTransform().SetLocal({});
    AnimIkCtrl& control = *object->AddComponent<AnimIkCtrl>();
    control.bindCom = this;
    const auto part = std::ranges::find(kParts, type, &ControlPart::type);
    if (part != std::end(kParts)) {
        const Ref<Animator> animator = ikCom->animator;
        if (part->bone) {
            control.targetBone = animator ? animator->GetBone(*part->bone) : nullptr;
        } else if (part->finger && ikCom->fk) {
            // A missing finger root leaves the control without a target and logs a warning; the
            // control is created all the same. Without an FK component the target is also left
            // unset, but nothing is logged.
            const auto found = ikCom->fk->fkNodes.find(*part->finger);
            control.targetBone = found == ikCom->fk->fkNodes.end() ? nullptr : found->second;
            if (!control.targetBone) LogWarning("{} has no finger root {}", GetName(), EnumName(*part->finger));
        }
        control.linkIK = ikCom->GetIK(type);
        if (part->limb) {
            control.bend = animateik->Bend(*part->limb);
            control.limp = animateik->Mapping(*part->limb);
            // Foot and leg bend share one mapping, as do hand and arm bend, so the setting is made
            // once per limb, by the end effector.
            if (part->isEndEffector) animateik->Mapping(*part->limb).maintainRotationWeight = 1;
        }
    }
    // The control is already in the map, and its ikType set, by the time Init runs.
    animIks[type] = control;
    control.ikType = type;
    control.Init(*this);
    KuvoUtils::GetInpectorEulers(object->GetTransform());
    if (control.linkIK) KuvoUtils::GetInpectorEulers(control.linkIK->GetTransform());
}

// ---- Keying the rig

namespace {

/// The companions of an IK handle, keyed along with it. The steps run in the order given.
enum class LinkStep { Copy, Weight, Key, FullWeight };
// One step for one control. The type names the companion, or in some Weight steps the handle that
// is being keyed itself.
struct CompanionStep {
    LinkStep step;
    IKtype type;
};

// Returns an empty list for a type without companions, such as Head. The result is a reference
// into static storage, so callers may hold on to it.
const std::vector<CompanionStep>& CompanionsOf(IKtype c) {
    using enum LinkStep;
    // In each row a control is copied before it is keyed, so that the key holds the rig's present
    // pose and not where the control last stood. For LeftFoot, the LeftLegBend control first moves
    // to its rig handle, then the foot's weight is keyed, then LeftLegBend is keyed.
    static const std::map<IKtype, std::vector<CompanionStep>> kTable = {
        {LeftFoot, {{Copy, LeftLegBend}, {Weight, LeftFoot}, {Key, LeftLegBend}}},
        {RightFoot, {{Copy, RightLegBend}, {Weight, RightFoot}, {Key, RightLegBend}}},
        {LeftHand, {{Copy, LeftArmBend}, {Weight, LeftHand}, {Weight, LeftArmBend}, {Key, LeftArmBend}}},
        {RightHand, {{Copy, RightArmBend}, {Weight, RightHand}, {Weight, RightArmBend}, {Key, RightArmBend}}},
        {LeftLegBend, {{Weight, LeftLegBend}, {Copy, LeftFoot}, {Key, LeftFoot}}},
        {RightLegBend, {{Weight, RightLegBend}, {Copy, RightFoot}, {Key, RightFoot}}},
        {LeftArmBend, {{Weight, LeftArmBend}, {Copy, LeftHand}, {Key, LeftHand}}},
        {RightArmBend, {{Weight, RightArmBend}, {Copy, RightHand}, {Key, RightHand}}},
        {Body,
         {{Weight, Body},
          {Copy, LeftFoot},
          {Copy, RightFoot},
          {Copy, LeftLegBend},
          {FullWeight, LeftLegBend},
          {Key, LeftLegBend},
          {Copy, RightLegBend},
          {FullWeight, RightLegBend},
          {Key, RightLegBend}}},
        {LeftShoulder,
         {{Copy, LeftArmBend},
          {Weight, LeftHand},
          {Key, LeftArmBend},
          {Weight, LeftArmBend},
          {Copy, LeftHand},
          {Key, LeftHand}}},
        {RightShoulder,
         {{Weight, RightHand},
          {Copy, RightHand},
          {Key, RightHand},
          {Copy, RightArmBend},
          {Weight, RightArmBend},
          {Key, RightArmBend}}},
        {Patpat,
         {{Weight, Body},
          {Weight, LeftFoot},
          {Weight, RightFoot},
          {Copy, LeftFoot},
          {Copy, RightFoot},
          {Copy, Body},
          {Key, LeftFoot},
          {Key, RightFoot},
          {Key, Body}}},
    };
    static const std::vector<CompanionStep> kNone;
    const auto found = kTable.find(c);
    return found == kTable.end() ? kNone : found->second;
}

constexpr ANIM_CHANEL kPositionMask[] = {ANIM_CHANEL::localPositionX, ANIM_CHANEL::localPositionY,
                                         ANIM_CHANEL::localPositionZ};

}  // namespace

// Reads the weight from the rig handle but keys it on the animation control's transform; a missing
// handle counts as 0. The value is passed on unrounded: a blend of 0.5 is keyed as 0.5, and on
// playback ApplyIkWeight counts anything other than 1 as FK.
void AnimCom::KeyIKWeight(int layer, IKtype type) {
    const Ref<AnimIkCtrl> control = GetIK(type);
    if (!control || !ikCom) return;
    const Ref<IKCtrl> rig = ikCom->GetIK(type);
    const std::any values[] = {rig ? rig->blendWeight() : 0.0f};
    AddExtraKey(layer, control->GetTransform(), nullptr, ANIM_CHANEL::ik_weight, values);
}

// Sorts the transform into one of three cases: a rig handle, an FK bone, or anything else, which
// is keyed plainly. The handle is tested first and that branch returns, so a transform with both
// components is keyed as a handle. The unnamed int is ignored; the frame comes from the timeline.
void AnimCom::KeyHuman(int layer, Ref<Transform> transform, int, ANIM_CHANEL chanel) {
    if (!transform) return;
    if (!isInitAnimIks) InitAnimIK();
    const int frame = AnimModel::Instance().TimeLine_Frame;
    const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr;
    const auto key = [&](IKtype type) {
        if (const Ref<AnimIkCtrl> control = GetIK(type)) KeyObj(layer, control->GetTransform(), frame, chanel);
    };

    if (const Ref<IKCtrl> handle = transform->GetComponent<IKCtrl>()) {
        const IKtype c = handle->ikType;
        // Stays the handle's own transform when the type has no animation control, so something is
        // keyed either way.
        Ref<Transform> final = transform;
        if (const Ref<AnimIkCtrl> control = GetIK(c)) {
            KeyIKWeight(layer, c);
            // Must come before the final KeyObj, which records the control where this leaves it:
            // at the bone the handle drives.
            if (handle->targetBone) control->GetTransform().SetPosition(handle->targetBone->Position());
            handle->SyncBone();
            final = control->GetTransform();
        }
        for (const CompanionStep& step : CompanionsOf(c)) {
            const Ref<AnimIkCtrl> companion = GetIK(step.type);
            switch (step.step) {
                case LinkStep::Copy:
                    if (const Ref<IKCtrl> rig = ikCom ? ikCom->GetIK(step.type) : nullptr; companion && rig) {
                        companion->GetTransform().SetPosition(rig->GetTransform().Position());
                        companion->GetTransform().SetRotation(rig->GetTransform().Rotation());
                    }
                    break;
                case LinkStep::Weight: KeyIKWeight(layer, step.type); break;
                // Changes the control's own weight and keys nothing. KeyIKWeight reads the rig
                // handle's blend weight, so a weight key doesn't pick this value up.
                case LinkStep::FullWeight:
                    if (companion) companion->weight = 1;
                    break;
                case LinkStep::Key: key(step.type); break;
            }
        }
        const AnimModel::IKFKTable& links = AnimModel::Instance().GetAnimIKFKConfig();
        const auto entry = links.find(EnumName(c));
        // A handle without a link entry is logged as an error, yet the handle itself is still
        // keyed below.
        if (entry == links.end()) {
            LogError("无fkik配置{}", EnumName(c));
        } else if (fk) {
            const ANIM_CHANEL mask[] = {ANIM_CHANEL::localPositionX, chanel, ANIM_CHANEL::localPositionY, chanel,
                                        ANIM_CHANEL::localPositionZ};
            for (const std::string& name : entry->second.fktype) {
                // A name that matches no BonePath is looked up as None, and the entry is skipped
                // if that finds no bone.
                const Ref<FKBone> bone = fk->GetBone(TryParseEnum<BonePath>(name).value_or(BonePath::None));
                if (!bone) continue;
                Log("{}ik转fk{}:{}", EnumName(c), name, bone->GetName());
                KeyObj(layer, bone->GetTransform(), frame, ANIM_CHANEL::ALL, mask);
            }
        }
        KeyObj(layer, final, frame, chanel);
        return;
    }

    const Ref<FKBone> bone = transform->GetComponent<FKBone>();
    if (bone && fk) {
        const auto& links = FKComponet::GetFKIKConfig();
        if (const auto entry = links.find(bone->bonePath); entry != links.end()) {
            // These controls are keyed where they stand; unlike in the handle branch, they are not
            // first moved to their rig handles.
            for (const std::string& name : entry->second.iktype) {
                const IKtype type = TryParseEnum<IKtype>(name).value_or(IKtype::None);
                Log("{}fk添加关键帧{}", EnumName(bone->bonePath), name);
                if (const Ref<AnimIkCtrl> control = GetIK(type)) {
                    KeyIKWeight(layer, type);
                    KeyObj(layer, control->GetTransform(), frame, chanel);
                }
            }
            for (const std::string& name : entry->second.fktype) {
                const Ref<FKBone> linked = fk->GetBone(TryParseEnum<BonePath>(name).value_or(BonePath::None));
                if (linked) KeyObj(layer, linked->GetTransform(), frame, chanel, kPositionMask);
            }
        }
    }
    // Stands outside the block above so that a bone is keyed even with no FK component or no link
    // entry.
    if (bone) {
        KeyObj(layer, transform, frame, chanel, kPositionMask);
        if ((bone->bonePath == BonePath::LeftEye || bone->bonePath == BonePath::RightEye) && fk) {
            // The gaze belongs to the whole face, so it is always keyed into the base layer.
            const Vec2 left = fk->GetEyeCtrlAngle(true), right = fk->GetEyeCtrlAngle(false);
            const Vec3 target = fk->GetEyeCtrlPos();
            // Keying either eye writes both eyes' angles and the shared target onto that eye's
            // transform. On playback the eyes are turned only when the lx angle is keyed, and an
            // angle without a key is then applied as 0, so the four angles belong together.
            const std::pair<ANIM_CHANEL, float> gaze[] = {
                {ANIM_CHANEL::set_actor_eye_angle_lx, left.x},  {ANIM_CHANEL::set_actor_eye_angle_ly, left.y},
                {ANIM_CHANEL::set_actor_eye_angle_rx, right.x}, {ANIM_CHANEL::set_actor_eye_angle_ry, right.y},
                {ANIM_CHANEL::set_actor_eye_pos_x, target.x},   {ANIM_CHANEL::set_actor_eye_pos_y, target.y},
                {ANIM_CHANEL::set_actor_eye_pos_z, target.z},
            };
            for (const auto& [channel, value] : gaze) {
                const std::any values[] = {value};
                AddExtraKey(0, transform, nullptr, channel, values);
            }
        }
        return;
    }
    KeyObj(layer, transform, frame, chanel);
}

// Passes each control and then each main bone through KeyHuman on all channels. A figure without
// FK, or without a MainBone list, gets just its controls keyed.
void AnimCom::FullKey(int layer) {
    // A component added by a key command has no controls yet.
    if (!isInitAnimIks) InitAnimIK();
    for (const auto& [type, control] : animIks) {
        if (control) KeyHuman(layer, control->GetTransform(), 0, ANIM_CHANEL::ALL);
    }
    if (const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr) {
        const auto bones = fk->allBoneDic.find(FkShowType::MainBone);
        if (bones == fk->allBoneDic.end()) return;
        for (const Ref<FKBone>& bone : bones->second) {
            if (bone) KeyHuman(layer, bone->GetTransform(), 0, ANIM_CHANEL::ALL);
        }
    }
}

// Calls KeyObj directly, so no linked controls, IK weights or gaze channels are keyed along with
// the bones, and no controls are created.
void AnimCom::KeyHumanBones(int layer) {
    const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr;
    if (!isHuman || !fk) return;
    const auto bones = fk->allBoneDic.find(FkShowType::MainBone);
    if (bones == fk->allBoneDic.end()) return;
    const int frame = AnimModel::Instance().TimeLine_Frame;
    using enum ANIM_CHANEL;
    constexpr ANIM_CHANEL kHipsMask[] = {m_Enabled, localScaleX, localScaleY, localScaleZ};
    constexpr ANIM_CHANEL kBoneMask[] = {m_Enabled,      localScaleX,    localScaleY,   localScaleZ,
                                         localPositionX, localPositionY, localPositionZ};
    for (const Ref<FKBone>& bone : bones->second) {
        if (!bone) continue;
        Transform& transform = bone->GetTransform();
        // Keys hold typed angles, which can run past a full turn, so these are brought in line
        // with the bone's present rotation before it is keyed. The old typed angles go in as the
        // reference for choosing among the equivalent readings of that rotation.
        KuvoUtils::SetInpectorEulersByCtrl(
            transform, KuvoUtils::CalculateEuler(KuvoUtils::GetInpectorEulers(transform), transform.LocalRotation()));
        // The hips' mask differs from that of the other bones in leaving out the three position
        // channels.
        if (bone->bonePath == BonePath::Hips) {
            KeyObj(layer, transform, frame, ALL, kHipsMask);
        } else {
            KeyObj(layer, transform, frame, ALL, kBoneMask);
        }
    }
}

// Compares addresses, so only this component's own transform can qualify. The answer turns to
// false while the gizmo targets the parent of the rig; with no gizmo, or a rig without a parent,
// it is true.
bool AnimCom::IsWholeBody(const Transform& transform) const {
    if (&transform != &GetTransform() || !ikCom) return false;
    const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get();
    const Ref<Transform> rigParent = ikCom->GetTransform().Parent();
    return !(gizmo && rigParent && gizmo->IsTargetObj(rigParent));
}

}  // namespace Kuvo3
