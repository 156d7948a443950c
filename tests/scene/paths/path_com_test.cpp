/*
 * Builds paths by taps or direct calls and checks both their shape and the objects that ride on
 * them. A path keeps nodes and curve handles together in points and draws them through a
 * LineRenderer; bound objects are placed along it by a percentage and a weight. The fixture
 * creates one path by message and keeps its entity index, which Path uses to find it again, also
 * after a reload. The tests cover adding and rolling back nodes, dragging handles, axes, blending,
 * cameras and moved paths.
 */
#include "scene/paths/path_com.h"

#include "platform/physics/collider.h"
#include "platform/rendering/line_renderer.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/paths/archive_path.h"
#include "support/scene_objects_test.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Oper = pb::OperPath;

class Paths : public SceneObjectsTest {
protected:
    Paths() {
        Send<Oper>(R"({"operType": "Create"})");
        index = World::Com<PathCom>()->createIndex;
    }

    // Looked up by index on each call, because a reference taken before SaveAndReload would not
    // lead to the reloaded path.
    ArchivePath& Path() const { return Existing<ArchivePath>(index); }
    const std::vector<Vec3>& Line() const { return Path().GetComponent<LineRenderer>()->positions; }

    // Takes a world point and raises the click at its place on the screen, so the result depends
    // on the view. The layer is set first, as the click is handled for whichever layer is current
    // at that moment.
    static void Tap(Vec3 point, CtrlLayer layer = CtrlLayer::Camera) {
        World::Com<InputCom>()->SetCurCtrlLayer(layer);
        World::Com<InputCom>()->onClickDownEvt.Raise(View().WorldToScreenPoint(point));
    }

    void Do(Oper::OperType operation, bool flag = false, std::optional<pb::PathAnimData> binding = {}) {
        Oper request;
        request.set_opertype(operation);
        request.set_index(index);
        request.set_optbool(flag);
        if (binding) *request.mutable_binddata() = *binding;
        Send(request);
    }

    // Both pre and weight are percentages. The origin pose, 2 metres up and unturned, is what a
    // weight below 100 blends with and what the object returns to when it is unbound.
    static pb::PathAnimData Binding(int object, float pre, float weight = 100) {
        auto binding = Msg<pb::PathAnimData>(R"({"weightIsOn": true, "originPos": {"y": 2}, "originQua": {"w": 1}})");
        binding.set_tindex(object);
        binding.set_pre(pre);
        binding.set_weight(weight);
        return binding;
    }

    /// Six metres along x, on which half the parameter is not half the length.
    void LayStraightPath() {
        Path().AddPoint(kZero);
        Path().AddPoint({6, 0, 0});
    }

    int index = 0;
};

TEST_F(Paths, TapsOnTheGroundAddNodesUntilAddingEnds) {
    Do(Oper::SetAddPoint, true);
    Tap({-1, 0, 0});
    EXPECT_EQ(Path().points.size(), 1u);
    EXPECT_TRUE(Line().empty());
    // This tap is made in another control layer and the next one misses the ground, so neither may
    // add a node.
    Tap({0, 0, 1}, CtrlLayer::Subline);
    Tap({0, 4, 20});  // The sky.
    Tap({1, 0, 0});
    // The first node is a single point, and the second brings two handles with it: 1 + 3 = 4. One
    // more accepted tap would give 7.
    ASSERT_EQ(Path().points.size(), 4u);
    ASSERT_EQ(Line().size(), 1001u);
    EXPECT_THAT(Line().front(), IsNear(Vec3{-1, 0, 0}, 1e-3f));
    EXPECT_THAT(Line().back(), IsNear(Vec3{1, 0, 0}, 1e-3f));

    Do(Oper::SetAddPoint, false);
    Tap({1, 0, 1});
    EXPECT_EQ(Path().points.size(), 4u);
    EXPECT_FALSE(Path().EditEnable());
    // The ray goes down through the origin, midway between the two nodes, so the finished path can
    // be hit on its line.
    EXPECT_TRUE(Path().GetComponent<MeshCollider>()->Raycast(Ray::Through({0, 3, -4}, kZero)));
}

TEST_F(Paths, DraggingTheLastHandleShapesTheNextSegmentAndRollbackTakesItBack) {
    LayStraightPath();
    // This handle belongs to the last node but is not yet in points; it waits there to shape a
    // segment that does not exist.
    const Ref<Transform> lastHandle = Path().GetTransform().Find("handle(Clone)");
    World::Com<ModelSublineCom>()->targetObj = lastHandle;
    lastHandle->SetPosition({6, 0, 1});
    World::Com<InputCom>()->onOneTouchMoveEvt.Raise({}, {});
    // The opposite handle mirrors the drag about the node at {6, 0, 0}, so 1 metre forward becomes
    // 1 metre back.
    EXPECT_THAT(Path().points[2]->Position(), IsNear(Vec3{6, 0, -1}));

    Path().AddPoint({15, 0, 0});
    // The new node is 9 metres from the last. Its segment's first handle keeps the dragged
    // direction and takes a third of that distance, 3 metres, as its length.
    EXPECT_THAT(Path().points[4]->Position(), IsNear(Vec3{6, 0, 3}));
    World::Com<ModelSublineCom>()->targetObj = nullptr;

    Do(Oper::Rollback);
    ASSERT_EQ(Path().points.size(), 4u);
    EXPECT_THAT(lastHandle->Position(), IsNear(Vec3{6, 0, 1}));
    // With four points left, one rollback clears both nodes, since a path of one node has no line.
    // A path that has just its first node keeps it, as the end of this test checks.
    Do(Oper::Rollback);
    EXPECT_TRUE(Path().points.empty() && Line().empty());
    EXPECT_FALSE(lastHandle->GetObject().IsActive());

    Path().AddPoint(kZero);
    Do(Oper::Rollback);
    EXPECT_EQ(Path().points.size(), 1u);
}

TEST_F(Paths, AGroupMemberStandsAtHalfTheLengthAndStaysBoundThroughALoad) {
    LayStraightPath();
    const int rider = AddObject();
    ArchiveGroup& group = *Assets().AddGroup()->GetComponent<ArchiveGroup>();
    // The group is moved and turned, so the rider reaches the expected world positions only if the
    // parent's pose is allowed for.
    group.GetTransform().SetLocal({{1, 2, 3}, Quat::Euler(0, 40, 0)});
    group.AddToGroup(Existing(rider));
    Do(Oper::SetAnimTarget, false, Binding(rider, 50));
    EXPECT_THAT(TransformOf(rider).Position(), IsNear(Vec3{3, 0, 0}, 1e-3f));

    SaveAndReload();
    EXPECT_EQ(World::Com<PathCom>()->GetBindPath(rider).value().pathname(), "Path");
    ASSERT_EQ(Path().points.size(), 4u);
    // After a load the handle must again be a child of its node, or moving the node would leave
    // the handle behind.
    EXPECT_EQ(Path().points[2]->Parent(), Path().points[3]);
    EXPECT_THAT(TransformOf(rider).Position(), IsNear(Vec3{3, 0, 0}, 1e-3f));
    Path().SetAllPre(100);
    EXPECT_THAT(TransformOf(rider).Position(), IsNear(Vec3{6, 0, 0}, 1e-3f));

    Do(Oper::RemoveAnimTarget, false, Binding(rider, 0));
    // Unbinding puts the rider at the binding's originPos, taken as a world position in spite of
    // the group's own pose.
    EXPECT_THAT(TransformOf(rider).Position(), IsNear(Vec3{0, 2, 0}));
    EXPECT_FALSE(World::Com<PathCom>()->GetBindPath(rider));
}

TEST_F(Paths, TheChosenAxisPointsAlongThePathFromEndToEnd) {
    LayStraightPath();
    const int rider = AddObject();
    using Data = pb::PathAnimData;
    const std::pair<Data::FollowAxisType, Vec3> axes[] = {{Data::Left, -kRight},   {Data::Right, kRight},
                                                          {Data::Front, kForward}, {Data::Back, -kForward},
                                                          {Data::Up, kUp},         {Data::Down, -kUp}};
    for (const auto& [axisType, axis] : axes) {
        // 0 and 100 are the ends of the path, where there is no point before or after to take a
        // direction from, and 130 lies past the end. The direction must be +x at all four.
        for (const float pre : {0.0f, 40.0f, 100.0f, 130.0f}) {
            Data binding = Binding(rider, pre);
            binding.set_axistype(axisType);
            Path().SetAnimTarget(TransformOf(rider), binding);
            EXPECT_THAT(TransformOf(rider).TransformDirection(axis), IsNear(kRight, 1e-3f))
                << axisType << " at " << pre;
        }
    }
}

TEST_F(Paths, WeightsBlendAndADeletedRiderHoldsNobodyUp) {
    LayStraightPath();
    const int deleted = AddObject(), half = AddObject(), idle = AddObject({9, 9, 9});
    pb::PathAnimData turning = Binding(half, 0, 50);
    turning.set_axistype(pb::PathAnimData::Front);
    // The rider to be deleted comes first, so an update that stopped at it would leave the later
    // ones unmoved. The last binding names the path itself and must be refused.
    for (const auto& binding : {Binding(deleted, 0), turning, Binding(idle, 0, 0), Binding(index, 0)}) {
        Do(Oper::SetAnimTarget, false, binding);
    }
    Existing(deleted).RemoveFromScene();
    RunFrames();

    Path().SetAllPre(100);
    // At 100 the path gives {6, 0, 0} and the origin is {0, 2, 0}; a weight of 50 lands halfway,
    // at {3, 1, 0}. The turn is halved likewise, from 90 degrees to 45.
    EXPECT_THAT(TransformOf(half).Position(), IsNear(Vec3{3, 1, 0}, 1e-3f));
    EXPECT_THAT(TransformOf(half).Rotation(), IsNear(Quat::Euler(0, 45, 0)));
    EXPECT_THAT(TransformOf(idle).Position(), IsNear(Vec3{9, 9, 9}));
    EXPECT_FALSE(Path().HasTarget(deleted) || Path().HasTarget(index));
}

TEST_F(Paths, ATargetCameraRidesWithItsHead) {
    LayStraightPath();
    ArchiveCamera& camera = *Assets().AddCamera(2)->GetComponent<ArchiveCamera>();
    camera.OnReplace(true);
    const Vec3 root = camera.GetTransform().Position();
    Do(Oper::SetAnimTarget, false, Binding(camera.index, 50));
    // The path moves cameraTran and not the camera's root, which must stay where it was.
    EXPECT_THAT(camera.cameraTran->Position(), IsNear(Vec3{3, 0, 0}, 1e-3f));
    EXPECT_THAT(camera.GetTransform().Position(), IsNear(root));
}

TEST_F(Paths, TheLineFollowsAPathThatIsMoved) {
    LayStraightPath();
    Path().GetTransform().SetPosition(kUp);
    RunFrames();
    // The path was raised by 1, so a ray straight down from {2, 5, 0} must meet the line at a
    // height of 1. The frame run before this gives the line time to follow.
    EXPECT_THAT(Path().GetLineNearPos({{2, 5, 0}, -kUp}), IsNear(Vec3{2, 1, 0}, 0.01f));
}

}  // namespace
}  // namespace Kuvo3
