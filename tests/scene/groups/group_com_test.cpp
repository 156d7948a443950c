/*
 * Drives grouping by commands and checks the scene afterwards: a selection of entries becomes a
 * group by the create command, and the remove command dissolves the marked one. Each test starts
 * with the same two objects, a and b, which the fixture adds before the body runs. Objects are
 * mostly held by index rather than by reference, because undo, redo and a reload bring them back
 * under the same index. From there the tests look at members and their order, placement, names,
 * marks, constraints, timeline tracks, copies and the nesting limit.
 */
#include "scene/groups/group_com.h"

#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "messages/json.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/locators/archive_locator.h"
#include "support/scene_objects_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class Groups : public SceneObjectsTest {
protected:
    // An entry carries its type beside the object, and nothing here derives one from the other: a
    // caller who groups a light, a camera or a group has to name the type, or the entry says
    // Locator.
    static Shared<ObjTranInfo> Entry(int index, ObjType type = ObjType::Locator) {
        const auto entry = MakeShared<ObjTranInfo>();
        entry->objType = type;
        entry->archiveBase = Existing(index);
        entry->transform = TransformOf(index);
        return entry;
    }

    // The index is read from the last ArchiveGroup collected, not from a reply to the command. If
    // the command is refused, this therefore returns the group that was last before; the nesting
    // test counts on that. An empty selection still makes a group.
    int Group(std::vector<Shared<ObjTranInfo>> selection) {
        World::Com<ObjSelectCom>()->selectTranList = std::move(selection);
        Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
        return Ring::Get().Collect<ArchiveGroup>().back()->index;
    }

    void Ungroup(int index) {
        MarkSelected(Find(index));
        Send<pb::EditGroup>(R"({"operType": "Remove"})");
    }

    static std::vector<int> MembersOf(int group) {
        std::vector<int> indexes;
        for (const auto& member : Existing<ArchiveGroup>(group).GetGroupMembers()) indexes.push_back(member->index);
        return indexes;
    }

    // Members are initialised in the order they are declared, so a exists before b. The expected
    // positions below rest on a standing at the origin and b at (2, 4, 6).
    const int a = AddProp()->index;
    const int b = AddObject({2, 4, 6});
};

TEST_F(Groups, UndoAndRedoKeepTheIndexAndTheMembers) {
    // Three entries go in and two members come out: the entry of type Wind is passed over.
    const int group = Group({Entry(a), Entry(AddObject(), ObjType::Wind), Entry(b)});
    EXPECT_THAT(MembersOf(group), ElementsAre(a, b));

    Undo();
    EXPECT_FALSE(Ring::Get().GetGoEntity(group));
    EXPECT_FALSE(TransformOf(b).Parent());
    Redo();
    EXPECT_THAT(MembersOf(group), ElementsAre(a, b));
    EXPECT_EQ(Existing(group).GetName(), "组0");
    EXPECT_EQ(Existing(Group({})).GetName(), "组1");
}

TEST_F(Groups, AGroupStaysInsideTheHolderOfItsMembers) {
    // The holder is moved and turned so that local and world positions differ; a group wrongly put
    // at the top level, or placed by local values, would show.
    Transform& holder = TransformOf(AddObject({10, 0, 0}, {0, 90, 0}));
    TransformOf(a).SetParent(holder);
    TransformOf(b).SetParent(holder);
    const int group = Group({Entry(a), Entry(b)});
    // Raising the group by one lifts b from (2, 4, 6) to (2, 5, 6), which is what the undo of the
    // ungrouping has to bring back, not the place where the group was made.
    TransformOf(group).Translate(kUp, Space::World);
    const Pose pivot = TransformOf(group).WorldPose();

    Ungroup(group);
    EXPECT_EQ(TransformOf(b).Parent().Get(), &holder);
    Undo();
    EXPECT_EQ(TransformOf(group).Parent().Get(), &holder);
    EXPECT_THAT(TransformOf(group).Position(), IsNear(pivot.position));
    EXPECT_THAT(TransformOf(b).Position(), IsNear(Vec3{2, 5, 6}));
    Redo();
    EXPECT_FALSE(Ring::Get().GetGoEntity(group));
}

TEST_F(Groups, UngroupingDeletesOnlyTheGroupsOwnConstraints) {
    const int source = AddObject();
    const int group = Group({Entry(a), Entry(b)});
    const auto constrain = [source](int target) {
        const auto constraint = Assets().AddConstraint()->GetComponent<ArchiveConstraint>();
        constraint->SetTargetIndex(target);
        auto node = Msg<pb::ConstraintNode>(R"({"sliders": [{"value": 100}]})");
        node.mutable_sliders(0)->set_cstindex(source);
        constraint->UpdateInfo(pb::CstPos, node);
        return constraint;
    };
    const auto ofMember = constrain(a);
    // One constraint acts on a member and one on the group itself. Ungrouping removes the second
    // with its target, and the first has to survive because a lives on.
    constrain(group);

    Ungroup(group);
    EXPECT_THAT(Ring::Get().Collect<ArchiveConstraint>(), ElementsAre(ofMember));
}

TEST_F(Groups, ACopyKeepsTheHostsMarksAndLeavesTheOriginalWhole) {
    const int light = Assets().AddLight(pb::Point)->id, camera = Assets().AddCamera(2)->id;
    Existing(a).assetMark = "first";
    Existing(a).UpdateSelfOriginIndex();
    const int group = Group({Entry(a), Entry(light, ObjType::Light), Entry(camera, ObjType::Camera)});

    OrderedMap<int, int> copies;
    const int copy = Assets().CopyAsset(Existing(group), copies)->index;
    EXPECT_THAT(MembersOf(group), ElementsAre(a, light, camera));
    // The map leads from each source index to that of its copy: the group and its three members
    // make four entries.
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_THAT(MembersOf(copy), ElementsAre(copies[a], copies[light], copies[camera]));
    EXPECT_EQ(Existing(a).assetMark, "first");
    EXPECT_EQ(Existing(copies[a]).assetMark, "first");
    EXPECT_EQ(Existing(copies[light]).assetMark, "");
    EXPECT_EQ(Existing(copies[a]).tranInfo->originindex(), 0);
    EXPECT_NE(Existing<ArchiveLight>(copies[light]).lightIndex, Existing<ArchiveLight>(light).lightIndex);
    EXPECT_EQ(Existing(copies[camera]).GetName(), "c_3");
}

TEST_F(Groups, AGroupBroughtBackByRedoIsCopiedWholeWithTheHostsMarks) {
    Existing(a).assetMark = "left";
    Existing(b).assetMark = "right";
    const int group = Group({Entry(a, ObjType::Prop), Entry(b, ObjType::Prop)});
    // Undo and redo come first, so that what is copied is the group as redo rebuilt it rather than
    // the one first made.
    Undo();
    Redo();
    ASSERT_THAT(MembersOf(group), ElementsAre(a, b));

    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    selection.ClearSelectEntitys();
    selection.AddSelect(TransformOf(group), ObjType::Group);
    Send<pb::CopyObject>(R"({"operType": "CopySelf"})");
    const auto finish = Await<pb::CopyObject>();
    EXPECT_EQ(finish.opertype(), pb::CopyObject::CopyFinish);
    std::map<int, int> copies;
    for (const auto& pair : finish.indexmap()) copies[pair.key()] = pair.value();
    ASSERT_THAT(copies, testing::SizeIs(3));
    // Checked before the lookups below, because operator[] on a std::map would add an absent key
    // with the value 0.
    ASSERT_TRUE(copies.contains(group) && copies.contains(a) && copies.contains(b));
    EXPECT_THAT(MembersOf(copies[group]), ElementsAre(copies[a], copies[b]));

    const std::vector<std::string> marks = {Existing(a).assetMark, Existing(b).assetMark, Existing(copies[a]).assetMark,
                                            Existing(copies[b]).assetMark};
    EXPECT_THAT(marks, ElementsAre("left", "right", "left", "right"));
}

TEST_F(Groups, PivotAndAlignmentPassOverDeletedMembers) {
    const int deleted = AddObject({100, 100, 100});
    ArchiveGroup& group = Existing<ArchiveGroup>(Group({Entry(deleted), Entry(a), Entry(b)}));
    Existing(deleted).RemoveFromScene();
    RunFrames();

    TransformOf(a).SetEulerAngles({0, 30, 0});
    group.ResetAlignCenter(false);
    // The middle of a at (0, 0, 0) and b at (2, 4, 6). Had the deleted member at (100, 100, 100)
    // been counted, the mean would be about (34, 34.7, 35.3).
    EXPECT_THAT(group.GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    EXPECT_THAT(TransformOf(a).Rotation(), IsNear(Quat::Euler(0, 30, 0)));
    group.ResetAlignY();
    EXPECT_THAT(TransformOf(b).Position(), IsNear(Vec3{2, 0, 6}));
}

TEST_F(Groups, AScaledSceneGroupSurvivesALoad) {
    const int group = Group({Entry(a), Entry(b)});
    Existing<ArchiveGroup>(group).isScene = true;
    Existing(group).GetObject().name = "street";
    TransformOf(group).SetLocalScale({2, 2, 2});
    SaveAndReload();

    EXPECT_THAT(MembersOf(group), ElementsAre(a, b));
    EXPECT_EQ(Existing(group).Snapshot().type(), pb::Scene);
    EXPECT_EQ(Existing(group).GetName(), "street");
    // Scaled by two about the origin, b goes from (2, 4, 6) to (4, 8, 12). The load must apply the
    // group's scale to its members once: twice would give (8, 16, 24).
    EXPECT_THAT(TransformOf(b).Position(), IsNear(Vec3{4, 8, 12}));
    EXPECT_THAT(TransformOf(b).WorldScale(), IsNear(Vec3{2, 2, 2}));
}

TEST_F(Groups, AGroupThatHoldsNothingSavesAsItWasLoaded) {
    const int group = Group({Entry(a)});
    // Doubled braces are fmt's escape for single ones: with a equal to 7 the text is {"object":
    // 7}.
    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", a)));
    const pb::KuvoScene saved = SaveAndReload();
    const auto node = std::ranges::find(saved.nodes(), group, &pb::ArchiveNode::index);
    ASSERT_NE(node, saved.nodes().end());
    ASSERT_TRUE(node->has_childcontaineroffset());
    EXPECT_TRUE(Existing(group).Archive().has_childcontaineroffset()) << "the container comes back empty";
}

// A target camera finds its locator among what it holds: grouping must not take the locator out of the camera.
TEST_F(Groups, ATargetCamerasLocatorStaysInItsCameraAndItsAimThroughALoad) {
    Send(Msg<pb::CreateCamera>(R"({"isTargetCamera": true})"));
    const Ref<ArchiveCamera> created = Ring::Get().Collect<ArchiveCamera>().back();
    ASSERT_TRUE(created->isTargetCamera() && created->targetLocator);
    const int camera = created->index, locator = created->targetLocator->index;
    TransformOf(locator).SetPosition({-1, 2, 5});
    RunFrames();

    // The locator is asked for but passed over: taking it out of the camera into a group beside a
    // and b would cost the camera its target.
    const int outside = Group({Entry(a), Entry(locator), Entry(b)});
    EXPECT_THAT(MembersOf(outside), ElementsAre(a, b));
    EXPECT_TRUE(TransformOf(locator).IsChildOf(TransformOf(camera)));
    // With a companion inside the same camera, the locator joins a group that stays there.
    const int companion = AddObject({0, 1, 0});
    TransformOf(companion).SetParent(created->childContainer());
    const int inside = Group({Entry(locator), Entry(companion)});
    EXPECT_THAT(MembersOf(inside), ElementsAre(locator, companion));
    EXPECT_TRUE(TransformOf(inside).IsChildOf(TransformOf(camera)));

    SaveAndReload();
    const ArchiveCamera& loaded = Existing<ArchiveCamera>(camera);
    ASSERT_TRUE(loaded.targetLocator);
    EXPECT_EQ(loaded.targetLocator->index, locator);
    EXPECT_THAT(loaded.targetTran->Position(), IsNear(Vec3{-1, 2, 5}));
    EXPECT_EQ(Ring::Get().Collect<ArchiveLocator>().size(), 3u) << "the target, b and the companion";
}

// A group's motion on the timeline goes with it, rather than leaving a row that moves nothing in the scene and its
// file.
TEST_F(Groups, UngroupingTakesTheGroupsTracksAlong) {
    const int group = Group({Entry(a), Entry(b)});
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(group);
    add.set_tracktype(pb::AnimationTrack);
    add.mutable_clipdata()->set_clipname("sway");
    add.mutable_clipdata()->set_end(1);
    add.mutable_clipdata()->mutable_clipdata()->PackFrom(pb::AnimationClipExt());
    Send(add);
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    ASSERT_TRUE(timeline->HasTrack(group, pb::AnimationTrack));

    Ungroup(group);
    EXPECT_FALSE(timeline->HasTrack(group, pb::AnimationTrack));
    // HasTrack alone could be false while an empty row remained; the count shows that the row
    // itself is gone.
    EXPECT_EQ(timeline->GetData().scenetracks_size(), 0);

    // The step undone, the group has its clip again; done again, it goes again.
    Undo();
    ASSERT_TRUE(timeline->HasTrack(group, pb::AnimationTrack));
    EXPECT_EQ(timeline->GetTrackData(group, pb::AnimationTrack)->clips(0).value().clipname(), "sway");
    Redo();
    EXPECT_FALSE(timeline->HasTrack(group, pb::AnimationTrack));
}

TEST_F(Groups, UndoingAnUngroupBringsBackAllThatTheGroupWas) {
    const int group = Group({Entry(a), Entry(b)});
    Existing(group).GetObject().name = "kitchen";
    Existing(group).assetMark = "mark";
    Existing(group).SetIsLock(true);
    Existing<ArchiveGroup>(group).isScene = true;
    const std::string before = Existing(group).Snapshot().DebugString();

    Ungroup(group);
    Undo();
    EXPECT_EQ(Existing(group).Snapshot().DebugString(), before);
    EXPECT_THAT(MembersOf(group), ElementsAre(a, b));
}

TEST_F(Groups, CopiesOfWhatAMovedGroupHoldsStandWhereTheirSourcesDo) {
    const int light = Assets().AddLight(pb::Point)->id;
    const int inner = Group({Entry(a), Entry(light, ObjType::Light)});
    const int outer = Group({Entry(inner, ObjType::Group)});
    // The outer group is moved, turned and scaled, so a copy that took over local values without
    // the groups above it would land elsewhere.
    TransformOf(outer).SetLocal({{4, 0, 1}, Quat::Euler(0, 90, 0), {2, 2, 2}});

    OrderedMap<int, int> copies;
    World::Com<GroupCom>()->CopyGroup(Find<ArchiveGroup>(inner), copies);
    EXPECT_THAT(WorldPlacement(Existing(copies.at(a))), IsPlacedAt(WorldPlacement(Existing(a))));
    const Ref<GoEntity> lamp = World::Com<LightCom>()->CopyLight(Existing<ArchiveLight>(light).lightIndex);
    EXPECT_THAT(WorldPlacement(*lamp), IsPlacedAt(WorldPlacement(Existing(light))));
}

/// Counts the objects of a scene tree, and its levels.
void Measure(const pb::ArchiveNode& node, int level, int& objects, int& deepest) {
    // The node passed in is not counted itself. The caller sets objects and deepest to zero and
    // passes 1 as the level of the node's children; the counts add up over the recursion.
    for (const pb::ArchiveNode& child : node.nodes()) {
        ++objects;
        deepest = std::max(deepest, level);
        Measure(child, level + 1, objects, deepest);
    }
}

TEST_F(Groups, NestOnlySoDeepAsAHostCanReadAndADeeperFileSavesAndOpensWhole) {
    constexpr int kDeepest = ArchiveBase::kDeepestLevel;
    // This first group puts b at level 2, and each turn of the loop wraps one more group around
    // it. Starting from level 3, the loop leaves b exactly at kDeepest.
    int top = Group({Entry(b)});
    for (int level = 3; level <= kDeepest; ++level) top = Group({Entry(top, ObjType::Group)});
    EXPECT_EQ(Existing(b).NestingLevel(), kDeepest);
    EXPECT_EQ(Group({Entry(top, ObjType::Group)}), top) << "the level below is refused";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("only 62 levels deep, and this would take them 63 deep")));

    // Every snapshot reaches a host that reads messages as scripts do.
    const auto readable = [this] {
        Send(pb::Command::SceneSnapshot);
        const pb::Command told = Await(pb::Command::SceneSnapshot);
        EXPECT_NO_THROW(ToJson(told));
        return Unpack<pb::SceneSnapshot>(told.details()).root();
    };
    readable();

    // A file from before the bound, 150 levels deep: the groups above wrap the top one.
    pb::KuvoScene scene = World::Com<ArchiveCom>()->GetCurrentSceneInfo();
    const auto outer = std::ranges::find(*scene.mutable_nodes(), top, &pb::ArchiveNode::index);
    ASSERT_NE(outer, scene.mutable_nodes()->end());
    constexpr int kWrapping = 150 - kDeepest;
    for (int i = 0; i < kWrapping; ++i) {
        // The wrapper begins as a copy of the node without its children, takes the node in as its
        // child and then takes its place. The iterator stays valid because the list itself does
        // not grow.
        pb::ArchiveNode wrapper = *outer;
        wrapper.clear_nodes();
        // New indexes follow on from the scene's baseindex, which is raised by the same number
        // afterwards, so that wrappers and objects made later don't share an index.
        wrapper.set_index(scene.baseindex() + 1 + i);
        wrapper.set_name(fmt::format("outer{}", i));
        *wrapper.add_nodes() = std::move(*outer);
        *outer = std::move(wrapper);
    }
    scene.set_baseindex(scene.baseindex() + kWrapping);
    const std::string deep = DataPath("deep.scene");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(deep, scene));

    LoadScene(deep);
    ASSERT_TRUE(Find(b));
    EXPECT_EQ(Existing(b).NestingLevel(), 150);
    const int objects = static_cast<int>(Ring::Get().Collect<ArchiveBase>().size());
    int listed = 0, levels = 0;
    Measure(readable(), 1, listed, levels);
    // Together these two checks tell flattening from cutting: the tree stops at kDeepest levels
    // and still lists the objects that lie deeper in the scene.
    EXPECT_EQ(listed, objects) << "the tree lists every object";
    EXPECT_EQ(levels, kDeepest);

    SaveAndReload();
    ASSERT_TRUE(Find(b));
    // The limit binds new groups and snapshots, not files: saving keeps the full 150 levels.
    EXPECT_EQ(Existing(b).NestingLevel(), 150);
    EXPECT_EQ(static_cast<int>(Ring::Get().Collect<ArchiveBase>().size()), objects);
}

}  // namespace
}  // namespace Kuvo3
