/*
 * Tests how scene objects are written to nodes, rebuilt from them and moved, with other objects
 * attached to them. Placements are recorded in the world and compared after a reload, an undo or a
 * repeated unpack, which exposes wrong local values anywhere up the chain. A new scene uses the
 * indexes 1 to 4 itself, so the first object that a test adds has 5 and the next ones count up
 * from there.
 */
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

class SceneObjects : public SceneTest {
protected:
    static Ref<ArchiveBase> ArchiveOf(Ref<GoEntity> entity) { return entity->GetComponent<ArchiveBase>(); }
    static AssetsCom& Assets() { return *World::Com<AssetsCom>(); }
};

TEST_F(SceneObjects, AttachedObjectsComeBackWhereTheyWere) {
    const auto table = AddProp("pro_table", {1, 0, 2});
    const auto box = AddProp("pro_box", {1, 1, 3});
    const auto group = ArchiveOf(Assets().AddGroup());
    const auto locator = ArchiveOf(Assets().AddLocator());
    const auto light = ArchiveOf(Assets().AddLight(pb::Point));
    const auto loose = AddProp("pro_sphere", {-2, 0, 0});
    locator->GetTransform().SetPosition({4, 5, 6});
    light->GetTransform().SetPosition({0, 3, 0});
    // Builds a chain: the light holds the group, which holds the table, which holds the box, which
    // holds the locator.
    Attach(box, table);
    Attach(locator, box);
    Attach(table, group);
    Attach(group, light);
    loose->GetTransform().SetParent(table->GetTransform());  // Beside the container instead of in it.
    table->GetTransform().SetLocalScale(kOne * 2);
    table->childContainer();
    // Moves, turns and scales the top of the chain last, so the objects below it stand at places
    // that their own transforms do not show.
    light->GetTransform().SetLocal({{3, 1, 0}, Quat::Euler({10, 70, 0}), kOne * 1.5f});

    std::map<int, Placement> before;
    for (const auto& object : {table, box, group, locator, light, loose})
        before[object->index] = WorldPlacement(*object);
    const std::string outline = Outline(Snapshot());

    // The second round saves a scene that was itself loaded, so an error that adds up with each
    // load is caught.
    for (int round = 0; round < 2; ++round) {
        SaveAndReload();
        for (const auto& [index, placement] : before) {
            EXPECT_THAT(WorldPlacement(*Find(index)), IsPlacedAt(placement)) << "object " << index;
        }
    }
    // 9 is the light, the fifth object added after the table's 5. The comparison starts there and
    // leaves out the earlier part, where the ambient light takes a new index with each load.
    EXPECT_THAT(Outline(Snapshot()), testing::HasSubstr(outline.substr(outline.find("9:"))));
}

TEST_F(SceneObjects, ANodeListsTheAssetsBelowItOnceEach) {
    const auto table = AddProp("pro_table");
    const auto chair = AddProp("pro_chair");
    Attach(chair, table);
    Attach(AddProp("pro_box"), chair);
    Attach(AddProp("pro_box"), table);
    const auto deleted = AddProp("pro_sphere");
    Attach(deleted, table);
    // No frame runs between this and the archiving, so the node has to leave the sphere out at
    // once.
    deleted->RemoveFromScene();

    const pb::ArchiveNode node = table->Archive();
    // Reaches down through the chair: pro_box lies both on the table and on the chair, yet is
    // named once.
    EXPECT_THAT(node.childids(), ElementsAre("pro_box", "pro_chair"));
    // Only the direct children, chair and box; the chair's own box lies inside the chair's node.
    EXPECT_THAT(node.nodes(), SizeIs(2));
}

TEST_F(SceneObjects, UnpackingAgainLeavesEachListedObjectOnceUnderItsIndex) {
    const auto table = AddProp("pro_table");
    const auto kept = AddProp("pro_box", {1, 0, 0});
    const auto detached = AddProp("pro_box", {2, 0, 0});
    const auto deleted = AddProp("pro_box", {3, 0, 0});
    for (const auto& box : {kept, detached, deleted}) Attach(box, table);
    const pb::ArchiveNode node = table->Archive();

    // Each box departs from the node in another way: moved, taken off the table, deleted.
    kept->GetTransform().SetPosition({9, 9, 9});
    detached->GetTransform().SetParent(nullptr);
    deleted->RemoveFromScene();
    const auto attachedSince = AddProp("pro_sphere");
    Attach(attachedSince, table);
    const auto underRoot = AddProp("pro_sphere");
    // Put directly below the table instead of in its container, where unpacking is expected to
    // clear it away.
    underRoot->GetTransform().SetParent(table->GetTransform());

    for (int round = 0; round < 3; ++round) table->Unpack(node);
    std::set<int> attached;
    for (const auto& object : table->AttachedObjects()) attached.insert(object->index);
    // 6, 7 and 8 are the boxes that the node lists; 9 is the sphere attached since, which stays
    // although the node does not know it.
    EXPECT_THAT(attached, ElementsAre(6, 7, 8, 9));
    // The objects that still exist are reused, so references to them stay valid; only 8 has to be
    // made anew.
    EXPECT_EQ(Find(6), kept);
    EXPECT_EQ(Find(7), detached);
    EXPECT_THAT(kept->GetTransform().Position(), IsNear(Vec3{1, 0, 0}));
    EXPECT_THAT(Find(8)->GetTransform().Position(), IsNear(Vec3{3, 0, 0}));
    EXPECT_FALSE(underRoot);
}

TEST_F(SceneObjects, ACopyGetsALightOfItsOwn) {
    const auto table = AddProp("pro_table");
    const auto lamp = ArchiveOf(Assets().AddLight(pb::Point)).As<ArchiveLight>();
    Attach(lamp, table);

    const auto copy = ArchiveOf(World::Com<ArchiveCom>()->CreateArchiveNode(table->Archive()));
    // The node carries the lamp's index, but making a copy from it must not pull the lamp off the
    // original.
    EXPECT_THAT(table->AttachedObjects(), ElementsAre(lamp));
    ASSERT_THAT(copy->AttachedObjects(), SizeIs(1));
    EXPECT_NE(copy->AttachedObjects()[0].As<ArchiveLight>()->lightIndex, lamp->lightIndex);
    SaveAndReload();
    // The scene's own light, the lamp and the lamp's copy.
    EXPECT_THAT(Ring::Get().Collect<ArchiveLight>(), SizeIs(3));
}

TEST_F(SceneObjects, LockAndVisibilityAreSavedAndSurviveANodeWithoutThem) {
    AddProp()->SetIsLock(true);
    Find(5)->SetArchiveActive(false);
    SaveAndReload();

    pb::ArchiveNode node = Find(5)->Archive();
    // Without this part the node says nothing about lock or visibility, and the present state must
    // stay instead of falling back to defaults.
    node.clear_traninfo();
    Find(5)->Unpack(node);
    EXPECT_TRUE(Find(5)->IsLock());
    EXPECT_FALSE(Find(5)->GetObject().IsActive());
}

TEST_F(SceneObjects, AlignsToItsTargetUntilThatIsGone) {
    const auto box = AddProp("pro_box", {1, 2, 3});
    const auto target = AddProp("pro_box", {4, 5, 6});
    box->tranInfo->set_alignindex(target->index);
    box->AlignY();
    // Only y is taken over from the target: 2 becomes 5, while x and z stay.
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 5, 3}));

    target->RemoveFromScene();
    box->AlignX();
    box->AlignZ();
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 5, 3}));
    // Two calls without a target are expected to log one error between them.
    EXPECT_THAT(TakeErrors(), SizeIs(1));
}

TEST_F(SceneObjects, AMovedPivotDisplacesNothingInAnUndoOrALoad) {
    const auto table = AddProp("pro_table", {1, 0, 0});
    Attach(AddProp("pro_box", {1, 1, 0}), table);
    const pb::ArchiveNode before = table->Archive();
    const auto expectBoxInPlace = [] { EXPECT_THAT(WorldPlacement(*Find(6)), IsPlacedAt({{1, 1, 0}})); };

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.isChangeAxis = true;
    // Acts out a drag of the pivot. The start is raised while the table still stands in its old
    // pose, and the step once it has the new one, so the gizmo can hold the contents in place.
    gizmo.onStartOpt.Raise(table->GetTransform());
    table->GetTransform().SetWorldPose({{5, 0, 2}, Quat::Euler({0, 40, 0})});
    gizmo.onInOpt.Raise(table->GetTransform(), {});
    const pb::ArchiveNode after = table->Archive();

    // Undo and redo across the pivot's move: the box's place relative to the table differs between
    // the two nodes, its place in the world does not.
    for (const pb::ArchiveNode* node : {&before, &after}) {
        table->OnUndo(pb::Command::UpdateTran, *node, {});
        expectBoxInPlace();
    }
    SaveAndReload();
    expectBoxInPlace();
    Find(5)->ResetAxis();
    expectBoxInPlace();
}

TEST_F(SceneObjects, ThePivotMovesWithoutWhatItHolds) {
    const auto table = AddProp("pro_table", {1, 0, 0});
    const auto box = AddProp("pro_box", {1, 1, 0});
    Attach(box, table);
    Transform& root = table->GetTransform();
    const Placement model = WorldPlacement(root.Child(0));

    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.isChangeAxis = true;
    gizmo.onStartOpt.Raise(root);
    root.SetWorldPose({{5, 0, 2}, Quat::Euler({0, 40, 0})});
    gizmo.onInOpt.Raise(root, {});
    EXPECT_THAT(WorldPlacement(root.Child(0)), IsPlacedAt(model));
    EXPECT_THAT(box->GetTransform().Position(), IsNear(Vec3{1, 1, 0}));

    table->ResetAxis();
    // The reset brings the pivot to the model, not the model to the pivot.
    EXPECT_THAT(WorldPlacement(root), IsPlacedAt(model));
    EXPECT_THAT(WorldPlacement(root.Child(0)), IsPlacedAt(model));
}

}  // namespace
}  // namespace Kuvo3
