#include "actor/body/body_rebinding.h"

#include "actor/rig/fk/fk_bone.h"
#include "common/utils/hierarchy.h"
#include "support/dressing_test.h"

namespace Kuvo3 {
namespace {

using Rebinding = DressingTest;
using enum HumanBone;

TEST_F(Rebinding, TheSkeletonFollowsTheSlidersAndTheSkinStaysWhereItIs) {
    ArchiveActor& actor = AddActor(kBaseBody);
    Wear(actor, {kSkirt});
    SetSlider(actor, "Leg_Length", 100);
    SetSlider(actor, "Arm_Length", -50);
    RunFrames();
    const std::vector<Vec3> body = Vertices(actor, Skin(actor)),
                            skirt = Vertices(actor, Worn(actor, pb::OutfitBottoms));

    for (int time = 0; time < 2; ++time) {
        BonesTools::RebindBonesVRoid(actor);
        // The legs are 0.775 m and gain 14 %; the arms are 0.487 m and lose 7 %.
        EXPECT_NEAR(Bone(actor, Hips).Position().y, 0.8933725f + 0.1085f, 1e-4f);
        EXPECT_NEAR(Bone(actor, RightHand).Position().x, 0.635f - 0.03409f, 1e-4f);
        EXPECT_LT(Furthest(Vertices(actor, Skin(actor)), body), 1e-4f);
        EXPECT_LT(Furthest(Vertices(actor, Worn(actor, pb::OutfitBottoms)), skirt), 1e-4f);
    }
    Bone(actor, Hips).GetComponent<FKBone>()->ResetPos();
    EXPECT_NEAR(Bone(actor, Hips).Position().y, 0.8933725f + 0.1085f, 1e-4f);
    EXPECT_TRUE(BonesTools::ScaleDic().empty());
    EXPECT_NEAR(Skin(AddActor(kBaseBody)).WorldBounds().min.y, 0, 0.005f) << "Another actor shares the mesh";
}

TEST_F(Rebinding, BodyAndHairComeOutTheSameWhereverAndHoweverTheActorStands) {
    ArchiveActor &atRest = AddActor(kBaseBody), &displaced = AddActor(kBaseBody);
    Displace(displaced);
    for (ArchiveActor* actor : {&atRest, &displaced}) {
        actor->prefab = "tall";
        for (const char* key : {"Body_Size", "Head_Size", "Neck_Length"}) SetSlider(*actor, key, 100);
        BonesTools::RebindBonesVRoid(*actor);
        Wear(*actor, {kHair});
        // As if the record did not know this one.
        KuvoUtils::FindDeepChild(actor->GetTransform(), "Hair1_1")->GetObject().name = "HairPin";
        actor->clothCom->ResetHairBone();
    }
    const auto aboveHead = [&](const char* name) {
        return KuvoUtils::FindDeepChild(atRest.GetTransform(), name)->Position().y - Bone(atRest, Head).Position().y;
    };
    EXPECT_NEAR(aboveHead("Hair2_1"), 0.075f * 1.14f, 0.002f);
    EXPECT_NEAR(aboveHead("HairPin"), 0.075f, 0.002f);

    Displace(atRest);
    EXPECT_LT(Strayed(displaced, Joints(atRest)), 1e-4f);
    EXPECT_LT(Furthest(Vertices(displaced, Skin(displaced)), Vertices(atRest, Skin(atRest))), 1e-4f);
    EXPECT_LT(Furthest(Vertices(displaced, Worn(displaced, pb::HairstyleOverall)),
                       Vertices(atRest, Worn(atRest, pb::HairstyleOverall))),
              1e-4f);
}

TEST_F(Rebinding, OnlyTheLastOfTwoIsReportedAsFinished) {
    ArchiveActor& actor = AddActor(kBaseBody);
    std::vector<int> finished;
    for (const int call : {1, 2}) BonesTools::RebindBonesVRoid(actor, [&finished, call] { finished.push_back(call); });
    RunFrames(240, 0.04);
    EXPECT_TRUE(finished.empty());
    RunFrames(20, 0.04);
    EXPECT_EQ(finished, std::vector{2});
}

}  // namespace
}  // namespace Kuvo3
