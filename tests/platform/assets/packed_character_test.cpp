/*
 * Dresses a test skeleton with solvers, constraints, cloth and particles, writes it to a package
 * in memory, and loads a second figure from that. Original and copy then run through the same
 * frames in the same scene and are compared transform by transform. The order matters: a copy
 * holds what the figure had when it was captured, so a test finishes its setup first, copies next,
 * and only then runs frames.
 */
#include "platform/assets/package.h"
#include "platform/assets/package_writer.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/constraints/constraint.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/head_effector.h"
#include "platform/ik/leg_ik.h"
#include "platform/ik/rotation_limit.h"
#include "platform/ik/shoulder_rotator.h"
#include "platform/particles/particle_emitter.h"
#include "support/runtime_test.h"
#include "support/test_skeleton.h"

namespace platform {
namespace {

using enum HumanBone;

/// Each test sets something up on a figure, and expects the figure's copy from a package to move just as it does.
class PackedCharacter : public RuntimeTest {
protected:
    Ref<Transform> AddChild(Ref<Transform> parent, Vec3 localPosition) {
        Transform& child = SceneObject::Create(fmt::format("Child{}", ++childCount), parent)->GetTransform();
        child.SetLocalPosition(localPosition);
        return child;
    }

    Ref<Transform> Handle(Vec3 position) { return AddChild(model->GetTransform(), position); }
    Ref<Transform> Bone(HumanBone bone) { return figure->GetBone(bone); }

    // Captures the figure as it stands at the call, children included, so the handles parented to
    // it travel along. What is changed on the original afterwards has to be done to the copy as
    // well.
    Ref<SceneObject> PackedCopy() {
        PackageWriter writer("ch/figure");
        writer.Add("figure.prefab", ObjectTemplate::Capture(*model));
        return Package(writer.Finish(), "figure.kvb").Load<ObjectTemplate>("figure")->Instantiate();
    }

    /// Runs both, and checks that the frames did move `moved`.
    void ExpectToMoveAlike(SceneObject& copy, std::initializer_list<Ref<Transform>> moved) {
        // Without these placements two figures that both stand still would pass as alike. The
        // check is on local placements, so a bone that is merely carried along by its parent does
        // not count as moved.
        std::vector<Placement> before;
        for (const Ref<Transform>& transform : moved) before.push_back(transform->Local());
        RunFrames(30);
        for (int i = 0; const Ref<Transform>& transform : moved) {
            EXPECT_NE(transform->Local(), before[i++]) << transform->GetName();
        }
        ExpectAlike(model->GetTransform(), copy.GetTransform());
    }

    // Walks both trees in step, pairing children by index. A differing child count ends the call
    // before the loop, which would otherwise ask the copy for children it may not have.
    static void ExpectAlike(Transform& source, Transform& copy) {
        EXPECT_LT(Distance(copy.Position(), source.Position()), 1e-4f) << source.GetName();
        EXPECT_LT(Angle(copy.Rotation(), source.Rotation()), 0.05f) << source.GetName();
        EXPECT_EQ(copy.GetComponents<Component>().size(), source.GetComponents<Component>().size()) << source.GetName();
        ASSERT_EQ(copy.ChildCount(), source.ChildCount());
        for (int i = 0; i < source.ChildCount(); ++i) ExpectAlike(source.Child(i), copy.Child(i));
    }

    // The order of these members matters, since `model` is initialised from `figure`.
    Ref<Animator> figure = MakeTestSkeleton({.oddAxes = true, .twistBones = true});
    Ref<SceneObject> model = figure->GetObject();
    int childCount = 0;
};

TEST_F(PackedCharacter, TakesPosesAndKeepsItsSolversAndLimits) {
    const BipedReferences references = BipedReferences::Detect(model->GetTransform());
    model->AddComponent<BipedIk>()->SetReferences(references);
    model->AddComponent<ShoulderRotator>();
    const auto body = model->AddComponent<FullBodyIk>();
    body->SetReferences(references);
    body->Effector(EffectorId::LeftHand).target = Handle({-0.3f, 1.7f, 0.2f});
    body->Effector(EffectorId::LeftHand).positionWeight = 1;
    Handle({0, 1.55f, 0.1f})->GetObject().AddComponent<HeadEffector>()->ik = body;

    const auto leg = model->AddComponent<LegIk>();
    leg->SetChain(Bone(LeftUpperLeg), Bone(LeftLowerLeg), Bone(LeftFoot), Bone(LeftToes));
    // An offset from where the target already is, so that the leg has something to reach for and
    // the lower leg must move.
    leg->position += Vec3{0, 0.3f, 0.1f};

    Bone(RightIndexProximal)->GetObject().AddComponent<AngleLimit>()->limit = 15;
    const auto finger = model->AddComponent<ChainIk>();
    for (const HumanBone bone : {RightIndexProximal, RightIndexIntermediate, RightIndexDistal})
        finger->AddBone(Bone(bone));
    finger->position += kDown * 0.05f;

    const Ref<SceneObject> copy = PackedCopy();
    ExpectToMoveAlike(*copy, {Bone(LeftLowerArm), Bone(LeftShoulder), Bone(LeftLowerLeg), Bone(RightIndexProximal)});

    // No frame runs between setting the pose and comparing, so this checks the copy's animator by
    // itself, on top of what the solvers left behind.
    HumanPose pose;
    pose.muscles.fill(-0.4f);
    figure->SetPose(pose);
    copy->GetComponent<Animator>()->SetPose(pose);
    ExpectAlike(model->GetTransform(), copy->GetTransform());
}

TEST_F(PackedCharacter, KeepsItsConstraintsClothAndParticles) {
    const Ref<Transform> held = Handle({});
    const auto grip = held->GetObject().AddComponent<ParentConstraint>();
    grip->sources = {{Bone(LeftHand), 1, {0, 0.1f, 0}, {0, 30, 0}}, {Bone(RightHand), 3}};
    grip->positionAxes = kAxisX | kAxisY;
    const auto gaze = Bone(LeftEye)->GetObject().AddComponent<AimConstraint>();
    // The eye aims at the held object, which the other constraint moves in turn, so the copy must
    // point both at its own objects.
    gaze->sources = {{held}};
    gaze->worldUpObject = Bone(Head);
    grip->active = gaze->active = true;

    // The ribbon is a chain of three transforms, each of the later two 0.2 behind the one before.
    const Ref<Transform> ribbon = AddChild(Handle({0, 2, 0}), {});
    AddChild(AddChild(ribbon, kBack * 0.2f), kBack * 0.2f);
    const auto shoulder = Handle({0.02f, 1.85f, -0.4f})->GetObject().AddComponent<ClothCollider>();
    shoulder->radius = 0.1f;
    const auto cloth = model->AddComponent<BoneCloth>();
    cloth->rootBones = {ribbon};
    cloth->colliders = {shoulder};
    cloth->settings.gravity = 9;

    const auto sparks = held->GetObject().AddComponent<ParticleEmitter>();
    // The seed lies above 2147483647, the largest signed 32-bit number, so it is lost if it passes
    // through one on its way.
    sparks->settings = {.rate = 40, .seed = 3'000'000'000, .speed = {1, 2}, .endColor = kRed};

    const Ref<SceneObject> copy = PackedCopy();
    ExpectToMoveAlike(*copy, {held, Bone(LeftEye), ribbon});
    // Two empty lists would be equal too, so the comparison below means something only if there
    // are particles.
    EXPECT_FALSE(sparks->Particles().empty());
    EXPECT_EQ(copy->GetComponentInChildren<ParticleEmitter>()->Particles(), sparks->Particles());
}

}  // namespace
}  // namespace platform
