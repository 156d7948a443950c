/*
 * Checks the lookup tables of DiyCf by calling them directly: part numbers to names and back, the
 * parts within a set, and the sliders and colours for each kind of actor.
 */
#include "actor/editing/diy_cf.h"

#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using DiyTables = EngineTest;

TEST_F(DiyTables, NamesAndSetsCoverEveryPart) {
    for (int number = 0; number <= pb::DiyActorParamPrefabType_MAX; ++number) {
        const auto part = static_cast<DiyCf::Part>(number);
        // Numbers that the enum skips are cast too. Their name must parse back to Default, so a
        // gap never passes for a real part.
        EXPECT_EQ(DiyCf::GetPType(DiyCf::GetPName(part)),
                  pb::DiyActorParamPrefabType_IsValid(number) ? part : pb::Default);
    }
    EXPECT_EQ(DiyCf::GetDppts(pb::Default).size(), 40u);
    // ElementsAre compares the order as well, so 38 must stay ahead of 37.
    EXPECT_THAT(DiyCf::GetDppts(pb::OutfitSets), ElementsAre(30, 31, 32, 33, 35, 36, 38, 37, 39, 40, 41, 42, 43, 44));
    EXPECT_THAT(DiyCf::GetDppts(pb::FaceEyeSets), ElementsAre(4, 5, 6, 7, 8, 9, 10));
    EXPECT_TRUE(DiyCf::IsHair(pb::HairstyleSets) && DiyCf::IsCloth(pb::OutfitShoes));
    EXPECT_FALSE(DiyCf::IsHairOrCloth(pb::OutfitSocks));

    EXPECT_EQ(DiyCf::GerPreIconPath(pb::FaceIrises, "a"), "face/irises/a");
    EXPECT_EQ(DiyCf::GerPreIconPath(pb::SkinSkin, "a"), "skin/a");
    EXPECT_EQ(DiyCf::GerPreIconPath(pb::Default, "a"), "/a");
}

TEST_F(DiyTables, EveryKindOfActorHasSlidersAndColours) {
    for (const ActorType kind :
         {ActorType::Default, ActorType::MMD, ActorType::Iclone, ActorType::Vriod, ActorType::Kuvo}) {
        const DiyCf::Sliders body = DiyCf::GetSliderNames(pb::Body, kind);
        EXPECT_EQ(body.size(), 9u);
        EXPECT_THAT(body.at("身体_&_腿部长度"), ElementsAre("Leg_Length_Pos", "Leg_Length_Neg"));
        const DiyCf::Sliders expressions = DiyCf::GetSliderNames(pb::FaceExpression, kind);
        // Body and FaceExpression together must account for the whole Default list; a slider filed
        // under a third part would break the sum.
        EXPECT_EQ(body.size() + expressions.size(), DiyCf::GetSliderNames(pb::Default, kind).size());
        EXPECT_TRUE(DiyCf::GetSliderNames(pb::FaceSets, kind).empty());

        EXPECT_EQ(DiyCf::GetColors(pb::Body, kind).at(0).colorName, "_BaseColor");
        EXPECT_EQ(DiyCf::GetColors(pb::FaceIrises, kind).at(2).name, "R\nEye");
        // Default is also what an unknown name parses to, so this catches a misspelt part in the
        // colour table.
        for (const auto& [part, colors] : DiyCf::GetColors(kind)) EXPECT_NE(DiyCf::GetPType(part), pb::Default) << part;
    }
}

}  // namespace
}  // namespace Kuvo3
