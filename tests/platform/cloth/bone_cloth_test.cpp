#include "platform/cloth/bone_cloth.h"

#include "platform/cloth/wind_zone.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

class ClothTest : public RuntimeTest {
protected:
    /// A strand that starts at the body.
    void Grow(Vec3 segment, int count = 5) {
        for (int i = 0; i < count; ++i) {
            bones.push_back(SceneObject::Create("hair", i == 0 ? Ref(body) : bones.back())->GetTransform());
            if (i > 0) bones.back()->SetLocalPosition(segment);
        }
        cloth.rootBones = {bones[2], bones[0]};
    }
    Vec3 Tip() const { return bones.back()->Position() - body.Position(); }

    Transform& body = SceneObject::Create("body")->GetTransform();
    BoneCloth& cloth = *body.GetObject().AddComponent<BoneCloth>();
    std::vector<Ref<Transform>> bones;
};

TEST_F(ClothTest, SagsComesToRestAndReturnsToItsPose) {
    Grow({0.1f, 0, 0});
    RunFrames(400);
    EXPECT_NEAR(Angle(bones[0]->Right(), kRight), ToDegrees(std::atan(3 / 12.0f)), 0.2f);
    const uint64_t changes = Transform::ChangeCount();
    RunFrames(50);
    EXPECT_EQ(Transform::ChangeCount(), changes);

    const auto copy = body.GetObject().Clone();
    RunFrames(400);
    EXPECT_THAT(copy->GetTransform().Child(0).Rotation(), IsNear(bones[0]->Rotation(), 0.2f));

    cloth.settings.gravityDirection = kUp;
    RunFrames(100);
    EXPECT_GT(Tip().y, 0.1f);

    bones[0]->SetLocalEulerAngles({0, -90, 0});
    RunFrames(10);
    cloth.SetEnabled(false);
    EXPECT_THAT(Tip(), IsNear(Vec3{0, 0, 0.4f}));
}

TEST_F(ClothTest, TellsEachBonesPoseApartFromItsSwing) {
    Grow({0.1f, 0, 0});
    const Quat posed = Quat::AngleAxis(20, kUp);
    bones[1]->SetLocalRotation(posed);
    RunFrames(400);
    ASSERT_GT(Angle(bones[1]->LocalRotation(), posed), 5) << "it sags";
    EXPECT_THAT(cloth.UnswungRotation(*bones[1]), testing::Optional(IsNear(posed)));
    EXPECT_EQ(cloth.UnswungRotation(body), std::nullopt) << "the body does not swing";

    // What anything else gives a bone is its pose from then on, before the cloth has stepped again.
    const Quat turned = Quat::AngleAxis(-30, kForward);
    bones[1]->SetLocalRotation(turned);
    EXPECT_THAT(cloth.UnswungRotation(*bones[1]), testing::Optional(IsNear(turned)));
}

TEST_F(ClothTest, VeryShortAndEmptyBonesSettleToo) {
    Grow({0.001f, 0, 0});
    bones[2]->SetLocalPosition(kZero);
    bones[3]->SetLocalScale(kZero);
    RunFrames(300);
    EXPECT_TRUE(cloth.IsAtRest());
    bones[1]->GetObject().DestroyNow();
    RunFrames(2);
}

TEST_F(ClothTest, StaysOutsideAColliderThatMovesIn) {
    Grow({0, -0.1f, 0});
    const auto leg = SceneObject::Create("leg")->AddComponent<ClothCollider>();
    leg->start = {0, -0.25f, -1};
    leg->end = {0, -0.25f, 1};
    leg->radius = 0.1f;
    cloth.colliders = {leg};
    for (int frame = 0; frame < 500; ++frame) {
        const float x = std::min(-0.3f + frame * 0.01f, 0.0f);
        leg->GetTransform().SetPosition({x, 0, 0});
        RunFrames();
        for (const auto& bone : bones) ASSERT_GT(Distance(bone->Position().XY(), {x, -0.25f}), 0.119f) << frame;
    }
    EXPECT_GT(Tip().x, 0.05f);
    EXPECT_TRUE(cloth.IsAtRest());
}

TEST_F(ClothTest, AJumpOfItsBodyCarriesItRatherThanDraggingTheBodyThroughIt) {
    // Hair hangs behind a hip that moves with the body, as a figure's does when the timeline jumps to another frame.
    Grow({0, -0.1f, 0});
    const auto hip = SceneObject::Create("hip", body)->AddComponent<ClothCollider>();
    hip->start = {-1, -0.25f, 0.15f};
    hip->end = {1, -0.25f, 0.15f};
    hip->radius = 0.1f;
    cloth.colliders = {hip};
    RunFrames(200);
    body.Translate({0, 0, -0.2f}, Space::World);
    for (int frame = 0; frame < 200; ++frame) {
        RunFrames();
        for (const auto& bone : bones) ASSERT_LT(bone->Position().z - body.Position().z, 0.05f) << frame;
    }
    EXPECT_THAT(Tip(), IsNear(Vec3{0, -0.4f, 0}, 0.01f));
}

TEST_F(ClothTest, ABodyThatJumpsOntoTheCarriedStrandLeavesItOnTheSideItsPoseHas) {
    // Hair that hangs by gravity alone, laid out down and back, and a leg that a new frame of the timeline moves
    // further than the head: onto the strand, which hangs straight, with its axis just behind it.
    cloth.settings.stiffness = 0;
    Grow({0, -0.1f, -0.06f});
    const auto leg = SceneObject::Create("leg")->AddComponent<ClothCollider>();
    leg->start = {-1, -0.3f, 0};
    leg->end = {1, -0.3f, 0};
    leg->radius = 0.08f;
    leg->GetTransform().SetPosition({0, 0, 0.3f});
    cloth.colliders = {leg};
    RunFrames(300);
    ASSERT_LT(Tip().z, 0.01f) << "it hangs down";

    body.Translate({0.3f, 0, 0}, Space::World);
    leg->GetTransform().SetPosition({0.3f, 0, -0.02f});
    for (int frame = 0; frame < 200; ++frame) {
        RunFrames();
        for (const auto& bone : bones) {
            const Vec3 at = bone->Position();
            ASSERT_TRUE(at.y > -0.25f || at.z < -0.02f) << frame << ": " << at << " is in front of the leg";
        }
    }
    EXPECT_LT(Tip().z, -0.02f) << "its end hangs behind the leg";
}

TEST_F(ClothTest, LeansWithTheWindsThatReachIt) {
    Grow({0, -0.1f, 0});
    RunFrames(100);
    const auto zone = SceneObject::Create("wind")->AddComponent<WindZone>();
    zone->angleY = 90;
    RunFrames(400);
    EXPECT_GT(Tip().x, 0.08f);
    EXPECT_TRUE(cloth.IsAtRest());

    zone->shape = Wind::Shape::Radial;
    zone->turbulence = 0.5f;
    zone->GetTransform().SetPosition({0, 0, 2});
    RunFrames(400);
    EXPECT_THAT(Tip(), IsNear(Vec3{0, -0.4f, 0}, 0.002f));
    EXPECT_TRUE(cloth.IsAtRest());

    zone->radius = 10;
    RunFrames(400);
    EXPECT_LT(Tip().z, -0.04f);
    EXPECT_FALSE(cloth.IsAtRest());
}

TEST_F(ClothTest, TrailsAStepButSurvivesATeleport) {
    Grow({0, -0.1f, 0});
    RunFrames(30);
    body.SetWorldPose({{100, 5, 0}, Quat::Euler(0, 170, 0)});
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames();
        ASSERT_THAT(Tip(), IsNear(Vec3{0, -0.4f, 0}, 0.002f));
    }
    body.Translate({0.05f, 0, 0}, Space::World);
    RunFrames();
    EXPECT_LT(Tip().x, -0.01f);
}

TEST_F(ClothTest, InertiaSetsHowFarATailLagsBehindAStep) {
    Grow({0, -0.1f, 0});
    const auto lagAfterStep = [&](float inertia) {
        cloth.settings.inertia = inertia;
        body.SetPosition({});
        RunFrames(60);
        body.Translate({0.05f, 0, 0}, Space::World);
        RunFrames();
        return -Tip().x;
    };
    const float none = lagAfterStep(0), usual = lagAfterStep(0.4f), full = lagAfterStep(1);
    EXPECT_LT(none, 0.002f) << "the tail moves with its pose";
    EXPECT_GT(usual, 0.005f);
    EXPECT_GT(full, usual + 0.005f);
}

TEST_F(ClothTest, ALongStrandSwaysWithoutWhipping) {
    Grow({0, -0.03f, 0}, 25);
    for (int frame = 0; frame < 300; ++frame) {
        body.SetPosition({0.25f * SmoothStep(frame / 20.0f), 0, 0});
        RunFrames();
        ASSERT_LT(Tip().y, -0.6f) << frame;
    }
    EXPECT_TRUE(cloth.IsAtRest());
}

TEST_F(ClothTest, SpringBonesSwingLikeClothByTheirWeight) {
    Grow({0.1f, 0, 0});
    RunFrames(400);
    const Vec3 sagged = Tip();
    cloth.DestroyNow();
    std::vector<Ref<SpringBone>> springs;
    for (int i = 3; i >= 0; --i) springs.push_back(bones[i]->GetObject().AddComponent<SpringBone>());
    RunFrames(200, 1 / 25.0);
    EXPECT_THAT(Tip(), IsNear(sagged, 0.003f));

    for (const auto& spring : springs) spring->weight = 0;
    RunFrames();
    EXPECT_THAT(Tip(), IsNear(Vec3{0.4f, 0, 0}));
}

TEST_F(ClothTest, SpringBonesBendNoFurtherThanTheirLimitsAboutTheAxesOfTheirFrame) {
    // Sticking out level, by its weight alone the strand would hang straight down; each bone may turn downwards by 10
    // degrees and up by 20, about its own z or about the y of a frame that lays y along it.
    const struct {
        Quat frame;
        BendLimits limits;
    } kLimits[] = {
        {{}, {.low = {-180, -180, -10}, .high = {180, 180, 20}}},
        {Quat::AngleAxis(90, kRight), {.low = {-180, -10, -180}, .high = {180, 20, 180}}},
    };
    Grow({0.1f, 0, 0});
    cloth.DestroyNow();
    std::vector<Ref<SpringBone>> springs;
    for (int i = 3; i >= 0; --i) {
        springs.push_back(bones[i]->GetObject().AddComponent<SpringBone>());
        springs.back()->settings.stiffness = 0;
    }
    for (const auto& [frame, limits] : kLimits) {
        SCOPED_TRACE(frame.EulerAngles().x);
        for (const auto& spring : springs) {
            spring->limits = limits;
            spring->limits.frame = frame;
            spring->Rebuild();
        }
        RunFrames(400);
        for (int i = 0; i < 4; ++i) {
            const Vec3 along = bones[i + 1]->Position() - bones[i]->Position();
            EXPECT_NEAR(ToDegrees(std::atan2(-along.y, along.x)), 10 * (i + 1), 0.5f) << i;
        }
    }
}

TEST_F(ClothTest, ASpringLeaningOnItsLimitsComesToRestThere) {
    // A lock of front hair that hangs aslant from a head, by its weight alone, and the head then bows or tilts: gravity
    // swings it against the limits of its joint, which let it turn 60 degrees one way about x and 10 the other, or 10
    // at most about x and z; 5 at most about the upright, which the lock, off it by 27 degrees, cannot swing without.
    const Vec3 reach{-0.0596f, -0.1721f, -0.069f};
    const struct {
        BendLimits limits;
        float mostTurn;  // How far the three angles at their largest turn it together, in degrees.
    } kJoints[] = {
        {{.low = {-60, -5, -20}, .high = {10, 5, 20}}, 60 + 5 + 20},
        {{.low = {-10, -5, -10}, .high = {10, 5, 10}}, 15.5f},
    };
    const Quat kBows[] = {
        {-0.2313f, 0.2124f, -0.075f, -0.9464f}, Quat::AngleAxis(60, kRight), Quat::AngleAxis(80, kForward)};
    cloth.DestroyNow();
    for (const auto& [limits, mostTurn] : kJoints) {
        for (const Quat bow : kBows) {
            SCOPED_TRACE(testing::Message() << limits.low << " " << bow);
            body.SetLocalRotation({});
            Transform& hair = SceneObject::Create("hair", Ref(body))->GetTransform();
            Transform& tip = SceneObject::Create("tip", Ref(hair))->GetTransform();
            tip.SetLocalPosition(reach);
            SpringBone& spring = *hair.GetObject().AddComponent<SpringBone>();
            spring.settings = {.stiffness = 0, .damping = 0.06f, .inertia = 0.7f};
            spring.limits = limits;
            RunFrames(100);
            body.SetLocalRotation(Normalize(bow));
            RunFrames(1200);
            EXPECT_TRUE(spring.IsAtRest());
            EXPECT_LE(Angle(tip.Position(), Normalize(bow) * reach), mostTurn);

            // It swings again as soon as the head moves.
            body.SetLocalRotation(Normalize(bow) * Quat::AngleAxis(5, kUp));
            RunFrames(5);
            EXPECT_FALSE(spring.IsAtRest());
            hair.GetObject().DestroyNow();
        }
    }
}

}  // namespace
}  // namespace platform
