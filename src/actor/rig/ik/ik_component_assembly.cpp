/*
 * Builds the rig in two stages: InitFK finds the animator and the bones, and InitIK adds the
 * solvers and has the Builder make the controls that drive them. InitFK must come first, because
 * the solvers are set up from its references and the controls look their bones up through it. A
 * control is created, wired to its bone and solver parts, given a binding object if it can be
 * shown and operated, and registered in `ikDict`. Order matters throughout, since the wiring of
 * later controls reads what earlier ones left in the rig.
 */
#include "actor/asset/kuvo_actor.h"
#include "actor/binding/bones_tools.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/control_groups.h"
#include "common/timers/global_time_com.h"
#include "common/tools/log_tools.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rig_maintenance.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/leg_ik.h"
#include "platform/ik/rotation_limit.h"

namespace KuvoLab {
namespace {

/// The bone of each control that only turns or marks it. These are shown on request alone.
constexpr std::pair<IKtype, HumanBone> kExtraControls[] = {
    {IKtype::Head, HumanBone::Head},
    {IKtype::Spine2, HumanBone::Chest},
    {IKtype::LeftHandTip, HumanBone::LeftHand},
    {IKtype::RightHandTip, HumanBone::RightHand},
    {IKtype::LeftHeelTip, HumanBone::LeftFoot},
    {IKtype::RightHeelTip, HumanBone::RightFoot},
};

/// By `LimbId`, and then by the number of the finger or toe.
constexpr BonePath kDigitRoots[kLimbCount][kDigitCount] = {
    {BonePath::LeftHandThumb1, BonePath::LeftHandIndex1, BonePath::LeftHandMiddle1, BonePath::LeftHandPincky1,
     BonePath::LeftHandRing1},
    {BonePath::RightHandThumb1, BonePath::RightHandIndex1, BonePath::RightHandMiddle1, BonePath::RightHandPincky1,
     BonePath::RightHandRing1},
    {BonePath::LeftFootExtraFinger1, BonePath::LeftFootIndex1, BonePath::LeftFootMiddle1, BonePath::LeftFootPincky1,
     BonePath::LeftFootRing1},
    {BonePath::RightFootExtraFinger1, BonePath::RightFootIndex1, BonePath::RightFootMiddle1, BonePath::RightFootPincky1,
     BonePath::RightFootRing1},
};

/// The part of each turn that the joints of a finger make, from the palm outwards. Any further ones make all of it.
constexpr float kDigitJointWeights[] = {0.563f, 0.4096f, 0.437f};

// A range of turn about one axis, in degrees.
struct Hinge {
    Vec3 axis;
    float min, max;
};

Hinge DefaultHinge(const LimbControls& limb, int digit) {
    // Toes bend about the same axis on both feet. For hands the axis is reversed on the right, so
    // one range serves both: an index finger gets -30 to 90 about forward on the left, and about
    // backward on the right. Digit 0 is the thumb, which turns about the vertical instead.
    if (limb.IsLeg()) return {kRight, -30, 90};
    const float side = limb.IsRight() ? -1 : 1;
    return digit == 0 ? Hinge{kUp * side, -60, 30} : Hinge{kForward * side, -30, 90};
}

/// Only chain solvers obey these limits, so a bone that is turned by hand stays free.
template <class Limit>
Limit& AddLimit(Transform& bone, Vec3 axis) {
    Limit& limit = *bone.GetObject().AddComponent<Limit>();
    limit.SetEnabled(false);
    limit.axis = axis;
    return limit;
}

void LimitSpineBone(Transform& bone, bool isFirst) {
    if (isFirst) {
        // 180 leaves the lowest bone free to lean any way.
        AddLimit<AngleLimit>(bone, kUp).limit = 180;
    } else {
        // The corners are directions of about unit length around the up axis, and a smaller y
        // means a wider lean. The two corners with positive z allow about 74 degrees (y near
        // 0.28), the two with negative z about 58 (y = 0.53).
        AddLimit<PolygonalLimit>(bone, kUp).points = {
            {0.76f, 0.28f, 0.58f}, {0.67f, 0.53f, -0.52f}, {-0.68f, 0.53f, -0.5f}, {-0.77f, 0.27f, 0.58f}};
    }
}

/// The root and then each first child.
std::vector<Ref<Transform>> SearchCCDBone(Transform& root) {
    // Siblings after the first child are ignored. The result runs from the root outwards and ends
    // with the tip, an order that the weights and limits rely on: a root with three descendants in
    // line gives four entries.
    std::vector<Ref<Transform>> bones{root};
    while (bones.back()->ChildCount() > 0) bones.push_back(bones.back()->Child(0));
    return bones;
}

bool CanRootChain(Transform& bone) {
    // A root without a child would be its own tip, leaving the chain nothing to bend.
    return bone.ChildCount() > 0 && bone.GetObject().Layer() != kIgnoreRaycastLayer &&
           bone.GetName().find("Zuobiao") == std::string::npos;
}

Ref<SceneObject> CreateAt(std::string name, Ref<Transform> parent, const Pose& worldPose) {
    const Ref<SceneObject> object = SceneObject::Create(std::move(name), parent);
    // Set in world space after parenting, so the object lands on the given pose whatever the
    // parent's own position, turn or scale.
    object->GetTransform().SetWorldPose(worldPose);
    return object;
}

}  // namespace

/// Makes the controls of one rig and wires them to its solvers.
class IKComponent::Builder {
public:
    // The full-body solver must exist by now, since it is dereferenced here. The builder keeps
    // only references, and may be dropped once the controls are wired.
    explicit Builder(IKComponent& rig) : rig_(rig), fik_(*rig.fik) {}

    void BindingIK();

private:
    void CreateIk(IKtype type);
    void CreateFingersIk(const LimbControls& limb, int digit);
    void CreateSpine();
    void CreateFootSolvers(const LimbControls& leg);
    Ref<LegIk> CreateLegIK(const LimbControls& leg, Ref<Transform> toe);

    IKCtrl& NewControl(IKtype type, Ref<Transform> parent);
    Ref<Transform> ParentFor(IKtype type) const;
    void AddBinding(IKCtrl& control, Ref<Transform> parent);
    void Register(IKCtrl& control);
    void StandOn(IKCtrl& control, HumanBone bone);
    void AddChainBone(IKCtrl& control, Transform& bone, float weight);
    void LimitDigit(std::span<const Ref<Transform>> bones, const LimbControls& limb, int digit);

    void Wire(IKCtrl& control);
    void WireLimb(IKCtrl& control, const LimbControls& limb);
    void WireTip(IKCtrl& control, const LimbControls& limb);
    void WireBend(IKCtrl& control, const LimbControls& limb);
    void WireRoot(IKCtrl& control, const LimbControls& limb);
    void WireGuide(IKCtrl& control, const LimbControls& limb);
    void WireBody(IKCtrl& control);
    void WireToe(IKCtrl& control, bool isRight);
    void WireExtra(IKCtrl& control);

    IKComponent& rig_;
    FullBodyIk& fik_;
};

// Replies list the controls in this order, and later ones refer to earlier ones.
void IKComponent::Builder::BindingIK() {
    using enum IKtype;
    // Body has to lead, because its wiring makes the `thighParent` under which ParentFor puts the
    // leg roots.
    for (const IKtype type : {Body, LeftFoot, RightFoot, LeftHand, RightHand, RightArmBend, RightLegBend, LeftLegBend,
                              LeftArmBend, FAKE_LEFT_LEG, FAKE_RIGHT_LEG, FAKE_LEFT_ARM, FAKE_RIGHT_ARM, Spine2,
                              LeftHandTip, RightHandTip, LeftHeelTip, RightHeelTip}) {
        CreateIk(type);
    }
    if (!rig_.isMMD) CreateIk(Patpat);
    CreateIk(LeftLegThigh);
    CreateIk(RightLegThigh);
    if (rig_.GetBone(HumanBone::Head)) CreateIk(Head);
    for (const auto limbs : {kLegs, kArms}) {
        for (const LimbControls& limb : limbs) {
            // A model without some of these fingers or toes simply gets fewer controls, as
            // CreateFingersIk returns when the root bone is absent.
            for (int digit = 0; digit < kDigitCount; ++digit) CreateFingersIk(limb, digit);
        }
    }
    CreateSpine();
    CreateIk(LeftShoulder);
    CreateIk(RightShoulder);
    // Comes after the limbs, because each leg solver takes the bend control as its goal, and the
    // foot and bend controls are handed the finished solvers.
    for (const LimbControls& leg : kLegs) CreateFootSolvers(leg);
}

void IKComponent::Builder::CreateIk(IKtype type) {
    LogTools::ShowError([&] {
        IKCtrl& control = NewControl(type, ParentFor(type));
        // Wiring precedes the test below, which reads the bone and the two flags that it settles.
        // Guides, heels and leg roots are hidden there and so get no binding object.
        Wire(control);
        if (control.canOpt && control.canShow && control.targetBone) {
            // The pivot's binding marks where the spine waits while it is off the hips.
            AddBinding(control, type == IKtype::Patpat ? rig_.bipedReferences.pelvis->Parent() : control.targetBone);
        }
        Register(control);
    });
}

IKCtrl& IKComponent::Builder::NewControl(IKtype type, Ref<Transform> parent) {
    std::string name = EnumName(type);
    for (char& letter : name) letter = static_cast<char>(std::toupper(letter));
    IKCtrl& control = *SceneObject::Create(std::move(name), parent)->AddComponent<IKCtrl>();
    // Set before any wiring, which chooses its branch by this type.
    control.ikType = type;
    control.ikCore = rig_;
    control.fik = fik_;
    return control;
}

Ref<Transform> IKComponent::Builder::ParentFor(IKtype type) const {
    for (const LimbControls& leg : kLegs) {
        // Leg roots hang below the body control and move with it. A heel hangs on the parent of
        // its foot bone and so swings with the lower leg. All other controls share one root under
        // the model.
        if (type == leg.root) return rig_.thighParent;
        if (type == HeelOf(leg.IsRight())) return rig_.GetBone(leg.tipBone)->Parent();
    }
    return rig_.ik_root;
}

void IKComponent::Builder::AddBinding(IKCtrl& control, Ref<Transform> parent) {
    // LeftHand, for example, gives "LeftHand_IKBinding". The object sits on the bone, and knows
    // its control just as the control knows it.
    const std::string name = fmt::format("{}_IKBinding", EnumName(control.ikType));
    control.bindBone = SceneObject::Create(name, parent)->AddComponent<IKBinding>();
    control.bindBone->ctrl = control;
}

void IKComponent::Builder::Register(IKCtrl& control) {
    control.UpdatePos();
    control.SyncBone2();
    control.Init(control.ikType, rig_);
    rig_.ikDict[control.ikType] = control;
    // Having a chain solver is what marks the controls of fingers, toes and spine, so `ccd` must
    // be set before a control is registered.
    if (control.ccd) rig_.hideCtrls.push_back(control);
}

void IKComponent::Builder::StandOn(IKCtrl& control, HumanBone bone) {
    control.targetBone = rig_.GetBone(bone);
    if (!control.targetBone) return;
    // The link runs both ways, and a bone handle has room for one control: a second control
    // standing on the same bone would displace the first. When the bone is missing, the control
    // stays without a target and gets no binding object.
    if (const Ref<FKBone> handle = control.targetBone->GetComponent<FKBone>()) handle->fkBindIK = control;
}

// ---- Controls of one bone

void IKComponent::Builder::Wire(IKCtrl& control) {
    const IKtype type = control.ikType;
    // Limb controls are taken out first, so the switch sees only the rest.
    if (const LimbControls* limb = LimbOf(type)) return WireLimb(control, *limb);
    switch (type) {
        case IKtype::Body: return WireBody(control);
        case IKtype::Patpat: return StandOn(control, HumanBone::Spine);
        case IKtype::LeftToe:
        case IKtype::RightToe: return WireToe(control, type == IKtype::RightToe);
        case IKtype::LeftHeel:
        case IKtype::RightHeel:
            // Read from the rig, so CreateFootSolvers has to store the heel solver before it
            // creates this control.
            control.legIK = type == IKtype::RightHeel ? rig_.rightik : rig_.llegik;
            control.canShow = control.canOpt = false;
            return;
        default: return WireExtra(control);
    }
}

void IKComponent::Builder::WireLimb(IKCtrl& control, const LimbControls& limb) {
    // All controls of one limb share these three parts of the full-body solver, so a change made
    // through one is seen by the others.
    control.chain = fik_.Chain(limb.id);
    control.limp = fik_.Mapping(limb.id);
    control.bend = fik_.Bend(limb.id);
    // Guides and roots leave early, because the tip effector and the pivot below are meant for the
    // tip and bend controls only.
    if (control.ikType == limb.guide) return WireGuide(control, limb);
    if (control.ikType == limb.root) return WireRoot(control, limb);

    control.limb = rig_.ik->GetLimb(limb.id);
    control.effector = fik_.Effector(limb.tipEffector);
    // A foot or knee pivots about the thigh bone, a hand or elbow about the forearm.
    control.pivotObj = rig_.GetBone(limb.IsLeg() ? limb.upperBone : limb.lowerBone);
    control.hasLimit = true;
    control.ikType == limb.tip ? WireTip(control, limb) : WireBend(control, limb);
}

void IKComponent::Builder::WireTip(IKCtrl& control, const LimbControls& limb) {
    StandOn(control, limb.tipBone);
    // A hand is linked to the effector of its shoulder, and a foot to that of its thigh. For arms,
    // WireRoot makes the link back.
    control.linkEffector = fik_.Effector(limb.rootEffector);
    control.bendType = limb.bend;
    control.isHandFoot = true;
    // A leg bends towards a goal and starts with a blend weight of 1, while an arm takes its bend
    // from its parent and starts with 0.
    control.limb->bendModifier = limb.IsLeg() ? BendModifier::Goal : BendModifier::Parent;
    control.limp->maintainRotationWeight = 1;
    control.StoreBlendWeight(limb.IsLeg() ? 1 : 0);

    // The pairs hold references to the rig's fields, so the assignment below fills the field
    // itself. Their order has to be that of `LimbId`, as in PinOf.
    const std::pair<Ref<SceneObject>&, const char*> pins[] = {{rig_.leftHand, "LH_ikPos"},
                                                              {rig_.rightHand, "RH_ikPos"},
                                                              {rig_.leftfoot, "leftikPos"},
                                                              {rig_.rightfoot, "rightikPos"}};
    const auto& [pin, name] = pins[static_cast<int>(limb.id)];
    // As a child of the model, the pin is carried along when the model moves. The hand or foot
    // bone must exist, since its pose is read unchecked.
    pin = CreateAt(name, rig_.GetTransform(), control.targetBone->WorldPose());
}

void IKComponent::Builder::WireBend(IKCtrl& control, const LimbControls& limb) {
    StandOn(control, limb.lowerBone);
    control.linkType = limb.tip;
    control.isBend = true;
    // The control is itself the goal, so moving it steers the elbow or knee. The weight of the
    // constraint is left alone here.
    control.bend->bendGoal = control.GetTransform();
}

void IKComponent::Builder::WireRoot(IKCtrl& control, const LimbControls& limb) {
    control.effector = fik_.Effector(limb.rootEffector);
    if (limb.IsLeg()) {
        StandOn(control, limb.upperBone);
        control.canShow = false;
        return;
    }
    // An arm's root control stands on the shoulder bone, not on the upper arm, and links to the
    // hand as the hand links to it.
    StandOn(control, limb.IsRight() ? HumanBone::RightShoulder : HumanBone::LeftShoulder);
    control.limb = rig_.ik->GetLimb(limb.id);
    control.linkEffector = fik_.Effector(limb.tipEffector);
    control.linkType = limb.tip;
}

/// A guide shows a straight limb which way it is to bend, and then lets go.
void IKComponent::Builder::WireGuide(IKCtrl& control, const LimbControls& limb) {
    control.targetBone = rig_.GetBone(limb.lowerBone);
    control.isBend = true;
    control.canShow = control.canOpt = false;

    // The model may already stand turned, so "in front" is its own.
    const Ref<Transform> guide = control.GetTransform();
    // A knee's guide stands 0.5 in front of it, an elbow's 0.2 behind. For a model that faces -z
    // with its knee at z = 0, the guide is at z = -0.5.
    guide->SetPosition(control.targetBone->Position() + rig_.GetTransform().Forward() * (limb.IsLeg() ? 0.5f : -0.2f));
    const Ref<BendConstraint> bend = control.bend;
    bend->bendGoal = guide;
    bend->weight = 1;
    bend->Initiate();
    control.limp->StoreDefaultLocalState();

    // The key carries the instance id, so the guides of several limbs or actors do not share one
    // entry.
    GlobalTimeCom::RunOnce(fmt::format("iktest{}", control.InstanceId()), kSettleMilliseconds, [bend, guide] {
        // The rig may be gone when the delay ends, and another control may have put its own goal
        // here. In both cases the constraint is no longer the guide's to release.
        if (!bend || bend->bendGoal != guide) return;
        bend->bendGoal = nullptr;
        bend->Initiate();
        bend->weight = 0;
    });
}

void IKComponent::Builder::WireBody(IKCtrl& control) {
    StandOn(control, HumanBone::Hips);
    control.body = rig_.ik->pelvis;
    control.effector = fik_.Effector(EffectorId::Body);
    control.StoreBlendWeight(1);
    control.SyncPos();
    const Pose spine = rig_.GetBone(HumanBone::Spine)->WorldPose();
    // A child of the body control that starts at the spine bone. Leg roots created later hang on
    // it, which lets them follow the body control. The spine bone is required here.
    rig_.thighParent = CreateAt("ThighParent", control.GetTransform(), spine)->GetTransform();
}

void IKComponent::Builder::WireToe(IKCtrl& control, bool isRight) {
    StandOn(control, ToesBoneOf(isRight));
    control.legIK = isRight ? rig_.rtoeik : rig_.ltoeik;
    const Transform& toes = *control.targetBone;
    // A twin beside the real toes bone, in the same pose. The heel solver's chain ends in it,
    // while the toe solver's ends in the real bone, so the two do not share an end.
    control.fakeBone =
        CreateAt(isRight ? "fake_right_toe" : "fake_left_toe", toes.Parent(), toes.WorldPose())->GetTransform();
}

void IKComponent::Builder::WireExtra(IKCtrl& control) {
    for (const auto& [type, bone] : kExtraControls) {
        if (type != control.ikType) continue;
        // The bone of a tip belongs to the hand or the foot.
        if (type == IKtype::Head || type == IKtype::Spine2) StandOn(control, bone);
        control.targetBone = rig_.GetBone(bone);
    }
    // The preference is read once, while the control is built.
    control.active = control.activeInDisplayer = PreferenceSettingCom::Values().moreIK;
}

// ---- Chains

void IKComponent::Builder::AddChainBone(IKCtrl& control, Transform& bone, float weight) {
    // This tells the handle which chain its bone belongs to, and is separate from `fkBindIK`,
    // which names the control standing on the bone. Bones without a handle still join the chain.
    if (const Ref<FKBone> handle = bone.GetComponent<FKBone>()) handle->connectIK = control;
    control.ccd->AddBone(bone, weight);
}

void IKComponent::Builder::LimitDigit(std::span<const Ref<Transform>> bones, const LimbControls& limb, int digit) {
    // The last bone is only the tip and gets no limit. In a left index finger of four bones, the
    // first gets a cone of 60 around the direction to the second, the second and third get hinges
    // from -30 to 90, and the fourth stays free.
    for (size_t i = 0; i + 1 < bones.size(); ++i) {
        const FingerLimit* own = rig_.kuvoActor ? rig_.kuvoActor->GetFingerLimit(bones[i]) : nullptr;
        const Hinge usual = i > 0 ? DefaultHinge(limb, digit)
                                  : Hinge{limb.IsLeg() ? kForward : Normalize(bones[1]->LocalPosition()), 0, 60};
        // Limits that the actor brings for a bone replace the usual ones altogether. For the first
        // joint only the axis and the maximum count, since a cone has no lower end.
        const Hinge range = own ? Hinge{{own->axis[0], own->axis[1], own->axis[2]}, own->min, own->max} : usual;
        if (i == 0) {
            AngleLimit& cone = AddLimit<AngleLimit>(*bones[i], range.axis);
            cone.limit = range.max;
            cone.twistLimit = 0;
        } else {
            HingeLimit& hinge = AddLimit<HingeLimit>(*bones[i], range.axis);
            hinge.min = range.min;
            hinge.max = range.max;
        }
    }
}

void IKComponent::Builder::CreateFingersIk(const LimbControls& limb, int digit) {
    const Ref<Transform> root = rig_.GetBindingNode(kDigitRoots[static_cast<int>(limb.id)][digit]);
    if (!root || !CanRootChain(*root)) return;
    const std::vector<Ref<Transform>> bones = SearchCCDBone(*root);

    IKCtrl& control = NewControl(DigitOf(limb, digit), rig_.ik_root);
    // The control sits at the tip of the finger or toe, while the solver itself is added to the
    // root bone.
    control.targetBone = bones.back();
    control.pivotObj = root;
    control.fk = bones.back()->GetComponent<FKBone>();
    control.isHandFoot = control.isMinIK = true;
    AddBinding(control, bones.back());

    ChainIk& solver = *(control.ccd = root->GetObject().AddComponent<ChainIk>());
    solver.fixTransforms = false;
    // Without weight the solver leaves the finger alone until a weight is given to it.
    solver.weight = 0;
    solver.tolerance = 1;
    solver.maxIterations = 1;
    solver.target = control.GetTransform();
    LimitDigit(bones, limb, digit);
    for (size_t i = 0; i < bones.size(); ++i) {
        // A chain of four gets 0.563, 0.4096, 0.437 and then 1; the size test keeps longer chains
        // from reading past the table.
        AddChainBone(control, *bones[i], i < std::size(kDigitJointWeights) ? kDigitJointWeights[i] : 1);
    }
    Register(control);
    control.footger = FootGer::Create(control, *bones.back(), root->Parent());
}

void IKComponent::Builder::CreateSpine() {
    std::vector<Ref<Transform>> bones;
    for (const HumanBone which : kSpineBones) {
        // Spine bones that the model lacks are left out, but at least one must remain, because the
        // first carries the solver.
        if (const Ref<Transform> bone = rig_.GetBone(which)) bones.push_back(bone);
    }
    IKCtrl& control = NewControl(IKtype::Spine, rig_.ik_root);
    control.targetBone = rig_.GetBone(HumanBone::Neck);
    control.pivotObj = bones.front();

    ChainIk& solver = *(control.ccd = bones.front()->GetObject().AddComponent<ChainIk>());
    solver.fixTransforms = false;
    solver.weight = 0;
    solver.maxIterations = 1;
    for (size_t i = 0; i < bones.size(); ++i) {
        const bool isLast = i + 1 == bones.size();
        // The last bone goes without a limit unless it is also the first. With three bones, the
        // first gets the cone, the second the polygon, and the third only its low weight of 0.15.
        if (i == 0 || !isLast) LimitSpineBone(*bones[i], i == 0);
        AddChainBone(control, *bones[i], isLast ? 0.15f : 1);
    }
    if (control.targetBone) {
        // The neck closes the chain with weight 0: it is the end that is to reach the target and
        // makes no turn of its own. A model without a neck gets neither this end nor a binding
        // object.
        solver.AddBone(control.targetBone, 0);
        AddBinding(control, control.targetBone);
    }
    // Handed over only after all bones are in, so the full-body solver receives a complete chain.
    fik_.AttachChain(solver);
    Register(control);
}

// ---- Toes and heels

void IKComponent::Builder::CreateFootSolvers(const LimbControls& leg) {
    const bool isRight = leg.IsRight();
    const Ref<Transform> toes = rig_.GetBone(ToesBoneOf(isRight));
    // Without a toes bone the leg gets neither solver, and its foot and bend controls keep both
    // fields empty.
    if (!toes) return;

    // Each step feeds the next: the toe control reads its solver from the rig and makes the fake
    // bone, the heel solver ends in that bone, and the heel control reads the heel solver. That is
    // why the solvers are stored in the rig as they are made.
    const Ref<LegIk> toeSolver = (isRight ? rig_.rtoeik : rig_.ltoeik) = CreateLegIK(leg, toes);
    CreateIk(ToeOf(isRight));
    const Ref<LegIk> heelSolver = (isRight ? rig_.rightik : rig_.llegik) =
        CreateLegIK(leg, rig_.GetIK(ToeOf(isRight))->fakeBone);
    CreateIk(HeelOf(isRight));
    for (const IKtype type : {leg.tip, leg.bend}) {
        rig_.GetIK(type)->toeik = toeSolver;
        rig_.GetIK(type)->legIK = heelSolver;
    }
}

Ref<LegIk> IKComponent::Builder::CreateLegIK(const LimbControls& leg, Ref<Transform> toe) {
    const Ref<LegIk> solver = rig_.GetObject().AddComponent<LegIk>();
    // Disabled and weightless from the start, so adding the solver does not disturb the pose.
    solver->SetEnabled(false);
    solver->fixTransforms = false;
    solver->weight = solver->rotationWeight = 0;
    solver->bendGoal = HandleOf(rig_, leg.bend);
    solver->SetChain(rig_.GetBone(leg.upperBone), rig_.GetBone(leg.lowerBone), rig_.GetBone(leg.tipBone), toe);
    return solver;
}

// ---- The rig

void IKComponent::InitFK(const std::string& id) {
    kuvoActor = GetComponent<KuvoActor>();
    // Inactive objects are searched as well, so a model that is hidden while it loads still finds
    // its animator.
    animator = GetComponentInChildren<Animator>(Inactive::Include);
    // Checked before the bones are looked up and the handles are made, as both need a humanoid.
    if (!animator || !animator->IsHuman()) throw Error("The model of \"{}\" is no humanoid", id);
    fkNodes = BonesTools::BoneBinding(GetTransform());
    bipedReferences = BipedReferences::Detect(GetTransform());
    KuvoUtils::UpdateChannelBoxValue(*animator);

    fk = GetObject().AddComponent<FKComponet>();
    fk->isHuman = true;
    fk->fkNodes = fkNodes;
    fk->Init(*this, id);
}

void IKComponent::InitIK(const std::string&) {
    ik_root = SceneObject::Create("ik_root", GetTransform())->GetTransform();

    ik = GetObject().AddComponent<BipedIk>();
    ik->fixTransforms = false;
    ik->SetReferences(bipedReferences);

    fik = GetObject().AddComponent<FullBodyIk>();
    fik->fixTransforms = false;
    fik->iterations = 0;
    fik->spineStiffness = 0;
    // The references must be set before the builder runs, because it asks the solvers for their
    // limbs, chains and effectors.
    fik->SetReferences(bipedReferences);

    Builder(*this).BindingIK();
    // Wiring gives some parts weight. This takes it off again, so the new rig rests in the pose
    // that the model came with.
    RestIfIdle();
    UpdateMeshCollider();
    CheckCamPhysic();
    ForEachControl(*this, [](IKCtrl& control) { KuvoUtils::ResetInpectorEulers(control.GetTransform()); });
}

}  // namespace KuvoLab
