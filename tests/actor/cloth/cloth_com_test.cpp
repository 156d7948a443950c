/*
 * Dresses actors from the clothes library and checks the result by vertices, object counts,
 * colours and pixels. Pieces go on by id through the clothes-changing component, or through
 * WearAs, which hands WearCloth a record made by the test. Both ways end in the actor's clothCom,
 * whose pieces the checks then read. The Masks fixture turns the GPU on as well, to read the body
 * texture in which worn clothes leave clear holes.
 */
#include "actor/asset/kuvo_actor.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/face/face_changing_com.h"
#include "actor/materials/actor_diy_mat.h"
#include "actor/rig/fk/fk_componet.h"
#include "platform/base/scoped.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "support/dressing_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

class Dressing : public DressingTest {
protected:
    static constexpr const char *kTops = "服装上装", *kBottoms = "服装下装", *kShoes = "服装鞋子";

    // Inactive objects count too, so a piece that was merely switched off still shows up as left
    // behind.
    static size_t ObjectsOf(const ArchiveActor& actor) {
        return actor.GetComponentsInChildren<Transform>(Inactive::Include).size();
    }

    /// A piece of the library under another record, or with a pose.
    static void WearAs(ArchiveActor& actor, const ClothInfo& info, std::optional<pb::Frame> pose = {}) {
        LoadClothes();
        // The model is found by the record's name, not by its id or part, which lets a test wear
        // the blouse as a dress.
        const auto model = Assets().GetAsset(kClothes)->bundle->Load<ObjectTemplate>(info.name + ".prefab");
        // An actor may not have its cloth component yet, and WearCloth is called on it directly.
        if (!actor.clothCom) actor.AddClothCom();
        actor.clothCom->WearCloth(info, *model->Instantiate(), std::move(pose), false);
    }
};

TEST_F(Dressing, ATopFollowsARaisedArmAndTheBodysShape) {
    const ArchiveActor& actor = AddActor(kBaseBody);
    Wear(actor, {kBlouse});
    const SkinnedMeshRenderer& top = Worn(actor, pb::OutfitTops);
    const std::vector<Vec3> atRest = Vertices(actor, top);
    // At rest the binding moves nothing: the skinned vertices are those of the mesh.
    EXPECT_LT(Furthest(atRest, top.mesh->positions), 1e-5f);

    // The shape is set on the face's mesh, and the top takes it up in the following frames. At
    // full weight the legs gain 14 % of 0.775 m, which lifts the cuff by 0.1085 m.
    Skin(actor, "Meshes/Face")
        .SetBlendShapeWeight(*Skin(actor, "Meshes/Face").mesh->FindBlendShape("Leg_Length_Pos"), 100);
    RunFrames();
    // The vertex furthest along x, where the right arm points, is at the end of that sleeve.
    const size_t cuff = std::ranges::max_element(atRest, {}, &Vec3::x) - atRest.begin();
    EXPECT_NEAR(Vertices(actor, top)[cuff].y - atRest[cuff].y, 0.1085f, 1e-3f);

    const Vec3 before = Vertices(actor, top)[cuff], shoulder = Bone(actor, RightUpperArm).Position();
    const Quat raised = Quat::Euler({0, 0, 70});
    Bone(actor, RightUpperArm).SetLocalRotation(raised);
    // The cuff has to turn rigidly with the arm: its offset from the shoulder is rotated by the
    // same 70 degrees and keeps its length.
    EXPECT_LT(Distance(Vertices(actor, top)[cuff], shoulder + raised * (before - shoulder)), 1e-3f);
}

TEST_F(Dressing, ClothesFitWhereverAndHoweverTheActorStandsEvenHidden) {
    const ArchiveActor &first = AddActor(kBaseBody), &second = AddActor(kBaseBody);
    Wear(first, {kBlouse, kHair});
    // One actor is dressed and then displaced, the other is displaced, hidden and then dressed.
    // Both end in the same stance, so their clothes must match vertex by vertex.
    Displace(first);

    Displace(second);
    const std::vector<Vec3> joints = Joints(second);
    second.GetObject().SetActive(false);
    Wear(second, {kBlouse, kHair});
    second.GetObject().SetActive(true);

    // The joints were noted before dressing, so this shows that putting clothes on leaves the
    // stance as it was.
    EXPECT_LT(Strayed(second, joints), 1e-5f);
    for (const auto part : {pb::OutfitTops, pb::HairstyleOverall}) {
        EXPECT_LT(Furthest(Vertices(second, Worn(second, part)), Vertices(first, Worn(first, part))), 1e-4f);
    }
}

TEST_F(Dressing, APartHoldsOnePieceAndTakingItOffLeavesNothingBehind) {
    ArchiveActor& actor = AddActor(kBaseBody);
    RunFrames(3);
    const size_t bare = ObjectsOf(actor);
    Wear(actor, {kBlouse, kSkirt, kBoots, kHair, "unknown"});
    const size_t dressed = ObjectsOf(actor);
    Wear(actor, {kSkirt});
    // The skirt took its own place, so the old one must be gone with all its objects.
    EXPECT_EQ(ObjectsOf(actor), dressed);
    EXPECT_EQ(actor.clothCom->GetClothInfos(pb::OutfitShoes).size(), 2u);
    // The hairstyle is worn as a whole, yet it answers for the back of the hair too.
    EXPECT_EQ(actor.clothCom->GetClothInfos(pb::HairstyleBack).size(), 1u);

    // The record lists tops and bottoms as parts that the dress covers, so the blouse and the
    // skirt have to make way for it.
    WearAs(actor, {"dress", kBlouseName, "服装一体", "", {{kTops, kBottoms}}, "Body"});
    EXPECT_EQ(Changing().GetCurClothIdByType(actor.index, kBottoms), "none");
    EXPECT_EQ(actor.clothCom->GetCurCloths(pb::OutfitSets).at(pb::OutfitDresses), "dress");

    Changing().ResetCloth(actor.index, {kSkirt, kHair}, pb::OutfitSets);
    // The skirt and the hair from the list are all that remains; the boots and the dress have been
    // taken off.
    EXPECT_EQ(actor.clothCom->cloths.size(), 2u);
    EXPECT_EQ(Changing().GetCurClothIdByType(actor.index, kBottoms), kSkirt);

    // A model that cannot be found throws, and the skirt worn in that part stays on.
    EXPECT_THROW(actor.clothCom->WearCloth({"lost", "lost", kBottoms, "", {}, "Body"}, true), Error);
    EXPECT_EQ(Changing().GetCurClothIdByType(actor.index, kBottoms), kSkirt);

    actor.clothCom->RemoveAllCloth();
    // Lets time pass before counting, since objects that are taken off need not vanish at once.
    RunSeconds(0.2);
    EXPECT_EQ(ObjectsOf(actor), bare);
}

TEST_F(Dressing, SwingingBonesGetHandlesInTheirGroupsButNotInTheEditor) {
    for (const bool editing : {false, true}) {
        const ArchiveActor& actor = AddActor(kBaseBody);
        // Set before the clothes go on, and put back at the end of each pass.
        const ScopedValue mode(World::Com<EditModeCom>()->isEditActor, editing);
        Wear(actor, {kSkirt, kHair});
        FKComponet& fk = *actor.Rig()->fk;
        EXPECT_EQ(fk.allBoneDic[FkShowType::ClothBone].size(), editing ? 0u : 24u);
        EXPECT_EQ(fk.allBoneDic[FkShowType::HairBone].size(), editing ? 0u : 18u);
        // The editor does without the handles alone: the hair's bones still hang below the head
        // and its colliders are still there.
        EXPECT_TRUE(Bone(actor, Head).Find("bob_hair_J_Head/Hair1_1"));
        EXPECT_EQ(actor.clothCom->GetCloth(pb::HairstyleOverall)->GetComponent<BoneCloth>()->colliders.size(), 5u);
    }
}

TEST_F(Dressing, APieceIsBoundInItsPoseWhoseOffsetTheNextPieceTakesBack) {
    ArchiveActor &author = AddActor(kBaseBody), &actor = AddActor(kBaseBody);
    const Quat heel = Quat::Euler({30, 0, 0});
    Bone(author, LeftFoot).SetLocalRotation(heel);
    author.GetTransform().SetPosition({0, 0.05f, 0});
    // Asking for the left foot and the body saves the chain from the hips down to that foot and
    // then the root, which carries the lift of 0.05.
    const pb::Frame pose = KuvoActor::SaveClothPose(*author.Rig(), {IKtype::LeftFoot, IKtype::Body}, true);
    std::vector<std::string> paths;
    for (const pb::NodeTransform& node : pose.nodes()) paths.push_back(node.path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Hips", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "Root"}));

    const Transform& model = actor.Rig()->GetTransform();
    WearAs(actor, {"heels", kBootsName, kShoes, "", {}, "Body"}, pose);
    // The lift is applied to the model below the actor.
    EXPECT_THAT(model.LocalPosition(), IsNear(Vec3{0, 0.05f, 0}));
    const SkinnedMeshRenderer& shoes = Worn(actor, pb::OutfitShoes);
    // The foot is turned by 30 degrees and the vertices still equal the mesh's own, so the shoes
    // were bound in this pose and not in the rest pose.
    EXPECT_LT(Furthest(Vertices(actor, shoes), shoes.mesh->positions), 1e-5f);

    Wear(actor, {kBlouse});
    // The blouse comes without a pose: the lift is taken back, while the foot keeps its turn.
    EXPECT_THAT(model.LocalPosition(), IsNear(kZero));
    EXPECT_LT(Angle(Bone(actor, LeftFoot).LocalRotation(), heel), 0.1f);
}

TEST_F(Dressing, AnActorThatWasDressedTooEarlyFindsItsPackageLater) {
    const ArchiveActor& actor = AddActor(kBaseBody);
    Changing().ResetCloth(actor.index, {kBlouse}, pb::Default);
    EXPECT_TRUE(actor.clothCom->cloths.empty());
    LoadClothes();
    // The very same call succeeds once the library is there, so the first, empty attempt must
    // leave nothing that blocks it.
    Changing().ResetCloth(actor.index, {kBlouse}, pb::Default);
    EXPECT_EQ(Changing().GetCurClothIdByType(actor.index, kTops), kBlouse);
}

TEST_F(Dressing, ColoursGoToTheirOwnActorsPieceAndShoesFollowTheSkin) {
    const ArchiveActor &actor = AddActor(kBaseBody), &other = AddActor(kBaseBody);
    Wear(actor, {kBlouse, kHair});
    Wear(other, {kHair});
    const Color red{1, 0, 0};
    // A colour set for the front reaches the hairstyle worn as a whole and is read back from
    // there. The blouse and the other actor's hair must keep their own, which would fail if they
    // shared a material.
    actor.clothCom->SetHairColor(pb::HairstyleFront, "_ShadowTintColor", red, true);
    actor.clothCom->SetHairColor(pb::HairstyleOverall, "_OutlineColor", red, false);
    for (const char* property : {"_ShadowTintColor", "_OutlineColor"}) {
        EXPECT_EQ(actor.clothCom->GetMatColor(pb::HairstyleOverall, property), red);
        EXPECT_NE(actor.clothCom->GetMatColor(pb::OutfitTops, property), red);
        EXPECT_NE(other.clothCom->GetMatColor(pb::HairstyleOverall, property), red);
    }
    EXPECT_EQ(Worn(actor, pb::HairstyleOverall).materials[0]->MainColor(), kWhite);

    Wear(actor, {kBoots});
    ClothShapeSync& shoes = *actor.clothCom->GetCloth(pb::OutfitShoes);
    // Wraps the body's own material, so a colour set through it is a change of the skin.
    const auto skin = MakeShared<ActorDiyMat>(Skin(actor).OwnMaterial(), true);
    // Ties the leather to the skin before the colour changes; the frames below carry the change
    // over. The sole is not tied and keeps its colour.
    shoes.SyncMat("leather", skin);
    skin->mat->SetColor("_SkinShadowTintColor", red);
    RunFrames();
    EXPECT_EQ(shoes.GetMatInfo("leather")->mat->GetColor("_SkinShadowTintColor"), red);
    EXPECT_NE(shoes.GetMatInfo("sole")->mat->GetColor("_SkinShadowTintColor"), red);
}

// A figure shown as the outline of its box keeps what it puts on out of sight too, until it is shown as it is again.
TEST_F(Dressing, APiecePutOnAFigureShownAsItsBoxStaysHiddenInIt) {
    const ArchiveActor& actor = AddActor(kBaseBody);
    // Sends the look as a scene command that names the actor by its index, and runs frames so that
    // it has taken effect before the checks.
    const auto look = [this, &actor](pb::TranInfo::VisualEffect effect) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optindex(actor.index);
        request.set_optvalue(effect);
        Send(request);
        RunFrames();
    };
    look(pb::TranInfo::BoundingBox);
    // If the body were still drawn, a hidden blouse would prove nothing about the box look.
    ASSERT_FALSE(Skin(actor).IsEnabled());
    Wear(actor, {kBlouse});
    EXPECT_FALSE(Worn(actor, pb::OutfitTops).IsEnabled());
    look(pb::TranInfo::Material);
    EXPECT_TRUE(Worn(actor, pb::OutfitTops).IsEnabled());
    EXPECT_TRUE(Skin(actor).IsEnabled());
}

TEST_F(Dressing, AListingWaitsForTheLibraryAndAFailedOneBlocksNoOther) {
    std::vector<std::vector<DiyPreData>> lists;
    const auto keep = [&](std::vector<DiyPreData> list) { lists.push_back(std::move(list)); };
    // No clothes are there for the mannequin: the request ends in errors and its callback adds no
    // list. It must also clear downLoading, or the requests below could not go ahead.
    Changing().GetCentent(AddActor(kMannequin), kTops, keep);
    RunUntil([] { return !Changing().downLoading; });
    EXPECT_FALSE(TakeErrors().empty());

    const ArchiveActor& actor = AddActor(kBaseBody);
    Changing().GetCentent(actor, kTops, keep);
    Changing().GetCentent(actor, kBottoms, keep);
    RunUntil([] { return !Changing().downLoading; });
    // Two requests, one list: the bottoms, asked for right after the tops and before a frame has
    // run, bring none. An entry pairs the shown name with the id.
    EXPECT_EQ(lists, (std::vector<std::vector<DiyPreData>>{{{"水手服", kBlouse}}}));
}

TEST_F(Dressing, FacePartsAreListedByTheirPart) {
    Load(Cube("facial_ch_mannequin"), [](PackageWriter& package) {
        package.AddText("config.json",
                        R"([{"id": "1", "name": "thin", "part": "眉毛"}, {"id": "2", "part": "服装袜子"}])");
    });
    const ArchiveActor& actor = AddActor(kMannequin);
    std::vector<DiyPreData> brows;
    World::Com<FaceChangingCom>()->GetCentent(actor, "眉毛", [&](std::vector<DiyPreData> list) { brows = list; });
    // The configuration holds rows of several parts, and the one whose part was asked for comes
    // back.
    EXPECT_EQ(brows, (std::vector<DiyPreData>{{"thin", "1"}}));
}

class Masks : public Dressing {
protected:
    // Runs before each test's body, so the GPU is already on when the first actor is added.
    Masks() { Gpu::SetEnabled(true); }

    /// Without the cameras, since only the textures matter.
    void Wait() {
        for (const Ref<Camera>& camera : SceneObject::FindAll<Camera>()) camera->SetEnabled(false);
        RunSeconds(0.15);
    }

    /// The pixels of the body's texture that are not clear under those pieces' masks, or not opaque elsewhere.
    static int WrongPixels(const ArchiveActor& actor, const std::vector<std::string>& pieces) {
        // The masked texture is one drawn on the GPU, so it has to be read back. This expects the
        // body to show a render target, even with nothing worn.
        const Image shown = Skin(actor).materials[0]->MainTexture().As<RenderTarget>()->Read();
        std::vector<Shared<Texture2D>> masks;
        for (const std::string& piece : pieces)
            masks.push_back(
                actor.clothCom->GetMaskTexture2D({actor.clothCom->clothConfig.at(piece).name}).As<Texture2D>());
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                // A mask is black in its red channel where the piece hides the skin.
                const auto covers = [&](const auto& mask) { return mask->Pixels().At(x, y).r == 0; };
                // Counts errors both ways, a hole that is missing and one too many. With no pieces
                // given, every pixel has to be opaque.
                wrong += shown.At(x, y).a != (std::ranges::any_of(masks, covers) ? 0 : 255);
            }
        }
        return wrong;
    }
};

TEST_F(Masks, HolesAreExactlyThoseOfWhatIsWornThroughEveryRecolouring) {
    ArchiveActor& actor = AddActor(kBaseBody);
    // Kept from before the first piece goes on, to be put back below as a recolouring would.
    const Shared<Texture> skin = Skin(actor).materials[0]->MainTexture();
    Wear(actor, {kBlouse, kBoots});
    EXPECT_EQ(WrongPixels(actor, {kBlouse, kBoots}), 0);
    // Leaving the blouse out of the reckoning must give many wrong pixels, which shows that its
    // mask does cut holes and that the zero above means something.
    EXPECT_GT(WrongPixels(actor, {kBoots}), 50'000);

    // The second time it is another material that has been recoloured, so the body still shows its masked texture.
    Skin(actor).materials[0]->SetMainTexture(skin);
    for (int time = 0; time < 2; ++time) {
        actor.clothCom->UpdateAllMask();
        EXPECT_EQ(WrongPixels(actor, {kBlouse, kBoots}), 0);
    }
    // The holes close with the piece that made them, while those of the boots stay.
    Changing().RemoveClothByType(actor.index, kTops);
    EXPECT_EQ(WrongPixels(actor, {kBoots}), 0);
    Changing().RemoveClothByType(actor.index, kShoes);
    EXPECT_EQ(WrongPixels(actor, {}), 0);
}

TEST_F(Masks, TwoActorsThatAreDressedInOneFrameBothGetTheirs) {
    LoadClothes();
    const ArchiveActor &first = AddActor(kBaseBody), &second = AddActor(kBaseBody);
    // Both requests are made before a frame runs, so neither actor's masks may push out the
    // other's. The hair is worn too but not counted: it cuts no holes.
    Changing().ResetCloth(first.index, {kBlouse, kHair}, pb::Default);
    Changing().ResetCloth(second.index, {kSkirt}, pb::Default);
    Wait();
    EXPECT_EQ(WrongPixels(first, {kBlouse}), 0);
    EXPECT_EQ(WrongPixels(second, {kSkirt}), 0);
}

}  // namespace
}  // namespace Kuvo3
