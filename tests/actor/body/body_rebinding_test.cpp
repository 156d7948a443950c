/*
 * Checks that RebindBonesVRoid moves the joints to suit the body sliders while skin and clothes
 * keep their shape, and that ResetHairBone then fits the hair to the changed body. The order is:
 * set the sliders, rebind, put on the hair, reset its bones, measure. Skins are compared by their
 * furthest vertex, so a single one that strays fails the test.
 */
#include "actor/body/body_rebinding.h"

#include "actor/rig/fk/fk_bone.h"
#include "common/utils/hierarchy.h"
#include "platform/assets/package.h"
#include "platform/assets/package_writer.h"
#include "platform/io/json.h"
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
    // Taken once the sliders have shaped the meshes and before the joints move: this is the shape
    // to be kept.
    const std::vector<Vec3> body = Vertices(actor, Skin(actor)),
                            skirt = Vertices(actor, Worn(actor, pb::OutfitBottoms));

    // The second pass must change nothing, so the gain in length may not be added again to joints
    // that already have it.
    for (int time = 0; time < 2; ++time) {
        BonesTools::RebindBonesVRoid(actor);
        // The legs are 0.775 m and gain 14 %; the arms are 0.487 m and lose 7 %.
        EXPECT_NEAR(Bone(actor, Hips).Position().y, 0.8933725f + 0.1085f, 1e-4f);
        EXPECT_NEAR(Bone(actor, RightHand).Position().x, 0.635f - 0.03409f, 1e-4f);
        EXPECT_LT(Furthest(Vertices(actor, Skin(actor)), body), 1e-4f);
        EXPECT_LT(Furthest(Vertices(actor, Worn(actor, pb::OutfitBottoms)), skirt), 1e-4f);
    }
    // The rest position has moved along with the joint, so a reset does not bring back the old
    // height.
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
    // Measured along the world's vertical, which is why atRest is displaced only after these
    // checks.
    const auto aboveHead = [&](const char* name) {
        return KuvoUtils::FindDeepChild(atRest.GetTransform(), name)->Position().y - Bone(atRest, Head).Position().y;
    };
    // The joint in the record follows the larger head to 0.075 * 1.14 = 0.0855 above it. The
    // renamed one is not found there and keeps its 0.075, a difference of about five times the
    // tolerance.
    EXPECT_NEAR(aboveHead("Hair2_1"), 0.075f * 1.14f, 0.002f);
    EXPECT_NEAR(aboveHead("HairPin"), 0.075f, 0.002f);

    // Now both actors stand alike, one displaced before it was rebound and dressed and the other
    // afterwards, so they can be compared point by point.
    Displace(atRest);
    EXPECT_LT(Strayed(displaced, Joints(atRest)), 1e-4f);
    EXPECT_LT(Furthest(Vertices(displaced, Skin(displaced)), Vertices(atRest, Skin(atRest))), 1e-4f);
    EXPECT_LT(Furthest(Vertices(displaced, Worn(displaced, pb::HairstyleOverall)),
                       Vertices(atRest, Worn(atRest, pb::HairstyleOverall))),
              1e-4f);
}

TEST_F(Rebinding, AHairstyleIsFittedByItsOwnRecordThoughAnotherOfItsPartComesLater) {
    // The package again, with a second hairstyle after the first whose record stands a metre higher.
    const Package library(LibraryPath(std::string("cloth/") + kClothes));
    PackageWriter package(library.GetName());
    for (const std::string& item : library.ItemNames()) {
        // Left out because it is written again below with one more row.
        if (item != "config.json") package.Add(item, library.Load<Resource>(item));
    }
    // The items' folder is named like the package without the last four characters.
    const std::string folder = library.GetName().substr(0, library.GetName().size() - 4);
    const std::string own = fmt::format("assets/assets/{}/{}/bones.bytes", folder, kHair);
    auto raised = ProtocalTools::Decode<pb::ArchiveNode>(library.Read(own).value());
    for (pb::ArchiveNode& variant : *raised.mutable_nodes()) {
        // The record has two levels, variants and the bones in each, and every bone is raised by
        // 1.
        for (pb::ArchiveNode& bone : *variant.mutable_nodes()) {
            pb::Position& position = *bone.mutable_root()->mutable_position();
            position.set_y(position.y() + 1);
        }
    }
    package.AddText(fmt::format("assets/assets/{}/long_hair/bones.bytes", folder), raised.SerializeAsString());
    Json rows = ParseJson(library.Read("config.json").value(), "config.json");
    Json other = rows.back();
    // The new row is a copy of the last one, which must therefore be the hairstyle's. It differs
    // in id and path and comes after it.
    ASSERT_EQ(other["id"], kHair);
    other["id"] = other["path"] = "long_hair";
    rows.push_back(other);
    package.AddText("config.json", ToText(rows));
    const std::string file = dataFolder / "clothes.kvb";
    package.Save(file);
    Assets().LoadAsset(kClothes, file);

    ArchiveActor& actor = AddActor(kBaseBody);
    actor.prefab = "tall";
    SetSlider(actor, "Head_Size", 100);
    BonesTools::RebindBonesVRoid(actor);
    Changing().ChangeCloth(actor.index, kHair);
    actor.clothCom->ResetHairBone();
    const float aboveHead =
        KuvoUtils::FindDeepChild(actor.GetTransform(), "Hair2_1")->Position().y - Bone(actor, Head).Position().y;
    // The same 0.0855 as without the second hairstyle; the raised record would pull the joint
    // higher.
    EXPECT_NEAR(aboveHead, 0.075f * 1.14f, 0.002f);
}

TEST_F(Rebinding, OnlyTheLastOfTwoIsReportedAsFinished) {
    ArchiveActor& actor = AddActor(kBaseBody);
    std::vector<int> finished;
    // Both calls are made before a frame runs, so the second one starts while the first has not
    // yet finished. The callbacks refer to `finished`, which has to outlive the frames below.
    for (const int call : {1, 2}) BonesTools::RebindBonesVRoid(actor, [&finished, call] { finished.push_back(call); });
    // 240 steps of 0.04 make 9.6 and 20 more make 10.4. The report falls in between, and it is the
    // second call's alone.
    RunFrames(240, 0.04);
    EXPECT_TRUE(finished.empty());
    RunFrames(20, 0.04);
    EXPECT_EQ(finished, std::vector{2});
}

}  // namespace
}  // namespace Kuvo3
