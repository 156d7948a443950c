/*
 * Checks how the morph component gathers the blend shapes of a model's skins into named cells, and
 * how values reach them. Values go in by direct calls, by posted events, from a saved face or
 * through an actor's drive sliders. They are read back as cell values, skin weights, drive values
 * or drawn pictures. Several tests set a state, save or refresh it, change it, and then expect the
 * earlier state again.
 */
#include "actor/rig/morph/morph_component.h"

#include "actor/face/face_shape_mapping.h"
#include "core/events/event_manager.h"
#include "platform/assets/package_writer.h"
#include "platform/geometry/primitives.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "support/fk_rig_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using Names = MorphComponent::Names;

class Morphs : public FkRigTest {
protected:
    explicit Morphs(Drawing drawing = Drawing::Off) : FkRigTest(drawing) {}

    // Looks the component up on the current rig at each call, so a model or figure must have been
    // added first.
    MorphComponent& Morph() const { return *rig->GetComponent<MorphComponent>(); }

    static Ref<SkinnedMeshRenderer> AddSkin(Transform& parent, const Names& shapes) {
        const auto skin = AddNode("skin", parent).GetObject().AddComponent<SkinnedMeshRenderer>();
        skin->mesh = MakeQuadMesh();
        // Each shape has one frame at weight 100, with one offset for each of the quad's four
        // vertices.
        for (const std::string& shape : shapes)
            skin->mesh->AddBlendShape({shape, {{100, std::vector(4, kUp), {}, {}}}});
        return skin;
    }
};

TEST_F(Morphs, ShapesOfOneNameShareACellUnderEachOfTheirLabels) {
    const Ref<Animator> model = MakeTestSkeleton();
    const auto body = AddSkin(model->GetTransform(), {"rig:Mouth.Open", "Face.Smile", "a.b.c"});
    const auto garment = AddSkin(model->GetTransform(), {"Smile", "Fold"});
    AddModel(*model);
    // A prefix before a single dot is dropped, but "a.b.c" with its two dots stays whole. Smile is
    // listed once for each skin here, and only once in the list by type below.
    EXPECT_THAT(Morph().GetShapeLables(), ElementsAre("Open", "Smile", "a.b.c", "Smile", "Fold"));
    EXPECT_THAT(Morph().GetShapeListByType("其它"), ElementsAre("a.b.c", "Smile", "Fold"));
    EXPECT_THAT(Morph().GetShapeListByType(""), ElementsAre("Open"));
    EXPECT_THAT(Morph().GetShapeListByType("Nose"), ElementsAre());

    Morph().SetShapeValue("", "Smile", 40);
    EXPECT_EQ(body->BlendShapeWeight(1), 40);
    EXPECT_EQ(garment->BlendShapeWeight(0), 40);

    // The refresh comes after the garment is gone, so Fold has no cell left and reads 0. The
    // refresh also takes the body's current 40 as Smile's default, which is why the reset from 90
    // ends at 40 and not at 0.
    garment->GetObject().DestroyNow();
    Morph().RefreshMorph();
    Morph().SetShapeValue("", "Fold", 10);
    Morph().SetShapeValue("", "Smile", 90);
    Morph().ResetDefault();
    EXPECT_EQ(Morph().GetShapeValue("Fold"), 0);
    EXPECT_EQ(body->BlendShapeWeight(1), 40);
}

TEST_F(Morphs, DraggedPointsMoveTheirCellsWithinBoundsUntilRestored) {
    AddFigure(kBaseBody);
    Morph().BindEvent();
    // The first point is the inner end of the left brow.
    EventManager::Post(MorphComponent::UPDATE_MORPH, Vec2{0, 30}, Names{"1", "0", "999", "brow"});
    EXPECT_EQ(Morph().GetShapeValue("BrowInnerUp"), 30);
    EXPECT_EQ(Morph().GetShapeValue("BrowDownLeft"), 0);
    EventManager::Post(MorphComponent::SAVE_MORPH);

    // One axis of the point serves two cells: upward fills BrowInnerUp, downward empties it and
    // fills BrowDownLeft, which stops at 100.
    EventManager::Post(MorphComponent::UPDATE_MORPH, Vec2{0, -150}, Names{"1"});
    EXPECT_EQ(Morph().GetShapeValue("BrowInnerUp"), 0);
    EXPECT_EQ(Morph().GetShapeValue("BrowDownLeft"), 100);
    EventManager::Post(MorphComponent::RESTORE_MORPH);
    // The restore has brought back the saved 30 and 0, and the post after unbinding must leave
    // them so.
    Morph().UNBindEvent();
    EventManager::Post(MorphComponent::UPDATE_MORPH, Vec2{0, 30}, Names{"1"});
    EXPECT_EQ(Morph().GetShapeValue("BrowInnerUp"), 30);
    EXPECT_EQ(Morph().GetShapeValue("BrowDownLeft"), 0);
}

TEST_F(Morphs, AnExpressionLeavesTheBodysShapeOut) {
    AddFigure(kBaseBody);
    Morph().SetFace(FaceShapeType::JawOpen, 60);
    Morph().SetShapeValue("", "Foot_Size_Pos", 50);
    pb::FaceFrame face = Morph().SaveFace();
    // The body's shape is put into the saved face by hand, so that reading the face has an entry
    // to skip. The value of 20 set afterwards must survive.
    face.add_faceframes()->set_skinname("Foot_Size_Pos");

    Morph().SetFace(FaceShapeType::JawOpen, 0);
    Morph().SetShapeValue("", "Foot_Size_Pos", 20);
    Morph().ReadFace(face);
    EXPECT_EQ(Morph().GetShapeValue("JawOpen"), 60);
    EXPECT_EQ(Morph().GetShapeValue("Foot_Size_Pos"), 20);
}

TEST_F(Morphs, DriveSlidersKeepTheirValuesThroughAChangeOfClothes) {
    PackageWriter package("drive/drive_ch_vriod_002");
    package.AddText("config.json", R"([
        {"fileName": "Grin", "displayName": "Grin", "type": "blendshap", "beginFrame": 50},
        {"fileName": "Pout", "displayName": "Pout", "type": "blendshap", "beginFrame": 20}])");
    package.Save(dataFolder.Path() / "drive.kvb");
    World::Com<AssetsCom>()->LoadAsset("drive_ch_vriod_002", (dataFolder.Path() / "drive.kvb").string());
    AddFigure(kBaseBody);
    ArchiveActor& actor = *rig->GetComponentInParent<ArchiveActor>();
    EXPECT_THAT(Morph().GetShapeListByType(MorphComponent::diyTypeKey), ElementsAre("Grin", "Pout"));
    EXPECT_EQ(actor.GetDriveValue("Grin"), 50);
    // Grin rests at 50, the middle of its range, so it gets a two-sided slider; Pout rests at 20
    // and keeps 0 to 100. On the two-sided scale the rest reads 0, and a drive value of 80 reads
    // (80 - 50) * 2 = 60.
    EXPECT_THAT(Morph().GetShapeValueArea("Grin", {}), ElementsAre(-100, 100));
    EXPECT_THAT(Morph().GetShapeValueArea("Pout", {}), ElementsAre(0, 100));
    EXPECT_EQ(Morph().GetShapeValue("Grin", {}), 0);

    // The drive has shaped the bones already, so a refresh must not take its value back to the rest.
    actor.SetDriveValue("Grin", 80);
    // With its stored value gone, Pout must fall back to its beginFrame of 20 at the refresh,
    // while Grin keeps its 80.
    actor.driveValues.erase("Pout");
    Morph().RefreshMorph();
    EXPECT_EQ(Morph().GetShapeValue("Grin"), 80);
    EXPECT_EQ(Morph().GetShapeValue("Grin", {}), 60);
    EXPECT_EQ(actor.GetDriveValue("Grin"), 80);
    EXPECT_EQ(Morph().GetShapeValue("Pout"), 20);
    EXPECT_EQ(actor.GetDriveValue("Pout"), 20);
}

class DrawnMorphs : public Morphs {
protected:
    DrawnMorphs() : Morphs(Drawing::On) {}
};

TEST_F(DrawnMorphs, ATwoSidedSliderChangesTheFaceAndASavedFaceBringsItBack) {
    AddFigure(kBaseBody);
    LookAt(Bone(BonePath::LeftEye).Position(), kForward * 0.3f);
    const Names cells{"Joy", "Surprised"};
    const Image neutral = Picture();
    EXPECT_THAT(Morph().GetShapeValueArea("mood", cells), ElementsAre(-100, 100));

    // A negative value goes to the second cell with its sign dropped, and the first cell is set to
    // 0. Reading the pair joins them again into -30.
    Morph().SetShapeValue("", "mood", cells, -30);
    EXPECT_EQ(Morph().GetShapeValue("Joy"), 0);
    EXPECT_EQ(Morph().GetShapeValue("Surprised"), 30);
    const Image surprised = Picture();
    EXPECT_FALSE(surprised == neutral);
    const pb::FaceFrame face = Morph().SaveFace();

    Morph().SetShapeValue("", "mood", cells, 80);
    EXPECT_EQ(Morph().GetShapeValue("mood", cells), 80);
    EXPECT_FALSE(Picture() == surprised);
    Morph().ReadFace(face);
    EXPECT_EQ(Morph().GetShapeValue("mood", cells), -30);
    EXPECT_TRUE(Picture() == surprised);
}

}  // namespace
}  // namespace Kuvo3
