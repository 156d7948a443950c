/*
 * Drives cameras through edits, undo, saves and loads, and checks both the stored settings and
 * what the shared render view shows. The fixture's camera is the one looked through at the start;
 * CameraNumber supplies others, and LookThrough moves the view between them, which is when poses,
 * target points, notes and locators change hands. A camera in target mode aims at a locator of its
 * own, so several tests count locators to catch lost or doubled ones. Glides and culling take
 * effect over frames, so frames must run before their result is read.
 */
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/ordered_map.h"
#include "platform/physics/collider.h"
#include "platform/rendering/line_renderer.h"
#include "platform/rendering/pipeline.h"
#include "scene/cameras/virtual_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/locators/archive_locator.h"
#include "scene/notes/archive_note3d.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "view_test.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3 {
namespace {

using testing::SizeIs;

pb::EditCameraNode Edit(const char* json) { return Msg<pb::EditCameraNode>(json); }

std::vector<Ref<ArchiveLocator>> Locators() { return Ring::Get().Collect<ArchiveLocator>(); }

using Cameras = ViewTest;

TEST_F(Cameras, ANewCameraDrivesItsRenderCameraWithTheDefaults) {
    const pb::CameraNode& node = camera->cameraNode();
    EXPECT_EQ(node.far(), 50);
    EXPECT_EQ(node.area(), 20);
    EXPECT_FLOAT_EQ(node.culldistance(), 0.3f);
    EXPECT_EQ(node.filterpath(), "Film/Bali");
    EXPECT_EQ(node.object(), camera->index);
    EXPECT_EQ(MapAt(node.shot(), pb::CameraNode::Fish).intensity(), 93);
    // The view takes derived values, not the stored ones: area 20 shows as 35 degrees, and the far
    // settings 50, 80 and 100 used in these tests show as 300, 360 and 400, that is 200 plus twice
    // the setting.
    EXPECT_FLOAT_EQ(view->fieldOfView, 35);
    EXPECT_FLOAT_EQ(view->farPlane, 300);
    EXPECT_FLOAT_EQ(view->nearPlane, 0.01f);
    EXPECT_EQ(Pipeline::Get().shadowDistance, 10);
    EXPECT_FALSE(camera->cameraTran->GetObject().IsActive());

    const Ref<ArchiveCamera> free = CameraNumber(0);
    EXPECT_FALSE(free->cameraNode().canlateraltilt());
    free->SetCameraFar(100);
    LookThrough(free);
    // Looking through this camera puts its far plane on the deputy camera and leaves the view's at
    // 300, while the model of the camera that was let go becomes active again.
    EXPECT_FLOAT_EQ(World::Com<LayerCom>()->cameraDeputy()->farPlane, 400);
    EXPECT_FLOAT_EQ(view->farPlane, 300);
    EXPECT_TRUE(camera->cameraTran->GetObject().IsActive());
    LookThrough(camera);
    EXPECT_FALSE(free->cameraTran->GetObject().IsActive());
}

TEST_F(Cameras, EveryEditChangesItsSettingAndReturnsItsOwnUndo) {
    camera->Snapshot();  // Writes the target point into the settings, as making a locator would.
    const pb::CameraNode before = camera->cameraNode();
    // Edit types that leave the settings as they were with the values sent here. A new type that
    // changes nothing must be added, because the loop runs to OperType_MAX and expects a change
    // from every other number.
    const std::set<int> withoutEffect = {0, 10, 11, 17, 18, 19, 26, 27, 28};
    for (int type = 0; type <= pb::EditCameraNode::OperType_MAX; ++type) {
        SCOPED_TRACE(type);
        bool changed = false;
        // A switch that already has the sent value does not change, so both values are tried and
        // one change is enough. The undo is applied after each, which gives the second pass the
        // same starting point.
        for (const bool flag : {false, true}) {
            auto edit = Edit(R"({"optValue": 2.9, "optStr": "text", "optColor": {"r": 5}})");
            edit.set_opertype(static_cast<pb::EditCameraNode::OperType>(type));
            edit.set_optbool(flag);
            const pb::EditCameraNode undo = camera->OnEditCameraNode(edit);
            changed |= camera->cameraNode().DebugString() != before.DebugString();
            camera->OnUndo(pb::Command::EditCameraNode, {}, ProtocalTools::Pack(undo));
            EXPECT_THAT(camera->cameraNode(), SameMessage(before));
        }
        EXPECT_EQ(changed, !withoutEffect.contains(type));
    }
}

TEST_F(Cameras, EditsOfTheCurrentCameraShowAtOnce) {
    SceneLine& line = *Ring::Get().GetSingleton<SceneLine>();
    camera->OnEditCameraNode(Edit(R"({"operType": "SetFarPlan", "optValue": 80})"));
    // 5.9 is cut to 5, which is 4 + 1: the x and z lines show and the y lines do not.
    camera->OnEditCameraNode(Edit(R"({"operType": "SetGridState", "optValue": 5.9})"));
    camera->OnEditCameraNode(Edit(R"({"operType": "SetBgStartColor", "optColor": {"r": 255, "a": 255}})"));
    CameraNumber(2)->OnEditCameraNode(Edit(R"({"operType": "SetFarPlan", "optValue": 1})"));
    CameraNumber(2)->OnEditCameraNode(Edit(R"({"operType": "SetBgType", "optValue": 3})"));
    EXPECT_FLOAT_EQ(view->farPlane, 360);
    EXPECT_TRUE(line.showX && !line.showY && line.showZ && line.showSk);
    EXPECT_EQ(line.skStartColor, kRed);

    // The name alone puts up no texture. Once the background type is 0 the texture is set, and the
    // start colour goes back to its default although red was set before.
    camera->OnEditCameraNode(Edit(R"({"operType": "SetHdrBgName", "optStr": "dusk"})"));
    EXPECT_FALSE(line.mainTex);
    camera->OnEditCameraNode(Edit(R"({"operType": "SetBgType", "optValue": 0})"));
    EXPECT_EQ(line.mainTex, World::Com<AssetsCom>()->TryGetSkyBoxTexure("dusk"));
    EXPECT_EQ(line.skStartColor, line.skDefaultStartColor);

    LookThrough(CameraNumber(2));
    EXPECT_FALSE(line.showSk || line.mainTex);
}

TEST_F(Cameras, AChannelEditOfTheCurrentCameraMovesTheViewAndOneOfAnotherDoesNot) {
    const auto channel = [this](int index, pb::ChannelAxis axis, float value) {
        pb::EditChannelBoxNode request;
        request.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        request.set_optindex(index);
        request.set_caxis(axis);
        request.set_optvalue(value);
        Send(request);
    };
    LookFrom({0, 1, 5}, {0, 1, 0});
    channel(camera->index, pb::MoveY, 1.6f);
    channel(camera->index, pb::RotateY, 30);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 1.6f, 5}));
    EXPECT_THAT(view->GetTransform().Forward(), IsNear(camera->GetBindTran().Forward()));
    // The sine of 30 degrees is 0.5; the absolute value leaves the sense of the turn open.
    EXPECT_NEAR(std::abs(view->GetTransform().Forward().x), 0.5f, 1e-4f) << "turned by 30 degrees about y";

    const Ref<ArchiveCamera> other = CameraNumber(2);
    channel(other->index, pb::MoveX, 9);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 1.6f, 5}));
}

TEST_F(Cameras, ATargetCameraKeepsItsWorldPosesThroughLoadCopyAndUndo) {
    const auto expectPlaced = [](Ref<ArchiveCamera> placed) {
        EXPECT_THAT(placed->cameraTran->Position(), IsNear(Vec3{2, 3, 5}));
        EXPECT_THAT(placed->cameraTran->Forward(), IsNear(Normalize(Vec3{-3, -1, -5})));
        EXPECT_THAT(placed->targetTran->Position(), IsNear(Vec3{-1, 2, 0}));
        EXPECT_TRUE(placed->targetLocator->isCameraTarget && placed->lineRenderer->IsRunning());
    };
    Ref<ArchiveCamera> other = CameraNumber(2);
    // A turned root away from the origin makes local and world poses differ, so a pose restored in
    // the wrong space shows. The expected direction is target minus camera: (-1, 2, 0) - (2, 3, 5)
    // = (-3, -1, -5).
    other->GetTransform().SetWorldPose({{4, 1, -2}, Quat::Euler(10, 70, 0)});
    other->SwitchCameraMode(true);
    other->cameraTran->SetPosition({2, 3, 5});
    other->targetTran->SetPosition({-1, 2, 0});
    RunFrames();
    const pb::ArchiveNode node = other->Archive();

    for (const pb::Command::Method key : {pb::Command::UpdateTran, pb::Command::ReplaceObject}) {
        // Root and target are moved by different amounts, so an undo has to put back both, and it
        // must do so without leaving a second locator.
        other->GetTransform().Translate({1, 1, 1});
        other->targetTran->Translate({0, 2, 0});
        other->OnUndo(key, node, {});
        expectPlaced(other);
        EXPECT_THAT(Locators(), SizeIs(1));
    }

    // Camera 3 takes the node of camera 2 but must end up with a locator and a name of its own;
    // sharing the target would leave one locator after the load.
    CameraNumber(3)->Unpack(node);
    SaveAndLoad();
    EXPECT_THAT(Locators(), SizeIs(2));
    expectPlaced(CameraNumber(2));
    expectPlaced(CameraNumber(3));
    EXPECT_EQ(CameraNumber(3)->cameraNode().name(), "c_3");
}

// A target locator grouped inside its camera is still the camera's target after a load, and no second one is made.
TEST_F(Cameras, ATargetLocatorGroupedInsideItsCameraStaysItsTarget) {
    const Ref<ArchiveCamera> other = CameraNumber(2);
    other->SwitchCameraMode(true);
    other->targetTran->SetPosition({-1, 2, 0});
    ArchiveGroup& group = *World::Com<AssetsCom>()->AddGroup()->GetComponent<ArchiveGroup>();
    group.GetTransform().SetParent(other->childContainer());
    group.AddToGroup(other->targetLocator);
    RunFrames();

    SaveAndLoad();
    ASSERT_THAT(Locators(), SizeIs(1));
    const Ref<ArchiveCamera> loaded = CameraNumber(2);
    EXPECT_EQ(loaded->targetLocator, Locators().front());
    EXPECT_TRUE(loaded->targetLocator->GetComponentInParent<ArchiveGroup>(Inactive::Include));
    EXPECT_THAT(loaded->targetTran->Position(), IsNear(Vec3{-1, 2, 0}));
}

// Scaling a group does not resize the model of a target camera inside it; a load keeps the model as it was saved.
TEST_F(Cameras, ATargetCameraInAnUnevenlyScaledGroupKeepsItsModelScaleThroughALoad) {
    const Ref<ArchiveCamera> other = CameraNumber(2);
    other->SwitchCameraMode(true);
    // The turn sets the camera's axes askew to the group's. Without it, dividing the scale axis by
    // axis would cancel the group's exactly; with it no local scale can, so a scale worked out
    // anew could differ from the saved one.
    other->GetTransform().SetLocalRotation(Quat::Euler(0, 40, 0));
    ArchiveGroup& group = *World::Com<AssetsCom>()->AddGroup()->GetComponent<ArchiveGroup>();
    group.AddToGroup(other);
    group.GetTransform().SetLocalScale({1, 0.08f, 0.9f});
    RunFrames();
    const Vec3 saved = other->cameraTran->LocalScale();

    SaveAndLoad();
    EXPECT_THAT(CameraNumber(2)->cameraTran->LocalScale(), IsNear(saved));
}

// The locator of a target camera shows as its own switch says: the camera hides it only while the view looks through
// the camera, which a save does not take for the user's choice, and a load or letting the camera go does not undo a
// locator that the user hid, in a hidden camera too.
TEST_F(Cameras, ATargetLocatorKeepsItsOwnSwitchThroughTheViewAndALoad) {
    const Ref<ArchiveCamera> other = CameraNumber(2);
    other->SwitchCameraMode(true);
    const int cameraIndex = other->index, locatorIndex = other->targetLocator->index;
    // Looked up by index at each call, so that the same check works on the locator that a load
    // brings in.
    const auto shown = [&] { return Ring::Get().Find<ArchiveLocator>(locatorIndex)->GetObject().IsActive(); };
    // Writes the scene to disk and reads the locator's active flag back from the file, which tells
    // what is stored apart from what is on screen. The locator is looked for one level down, under
    // its camera's node. If it is missing, the recorded failure fails the test even where false is
    // expected.
    const auto saved = [&] {
        pb::SaveKuvoScene request;
        request.set_path(dataFolder / "look.scene");
        EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(request).errcode(), 0);
        const pb::KuvoScene scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(request.path()).value();
        for (const pb::ArchiveNode& node : scene.nodes()) {
            for (const pb::ArchiveNode& child : node.nodes()) {
                if (child.index() == locatorIndex) return child.traninfo().active();
            }
        }
        ADD_FAILURE() << "The file holds no locator " << locatorIndex;
        return false;
    };
    const auto hide = [&](int index) {
        auto request = Msg<pb::EditCurSelectNodes>(R"({"operType": "SetActive", "optBool": false})");
        request.set_optindex(index);
        Send(request);
    };

    LookThrough(other);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(saved());
    LookThrough(camera);
    EXPECT_TRUE(shown());

    hide(locatorIndex);
    LookThrough(other);
    LookThrough(camera);
    EXPECT_FALSE(shown());
    hide(cameraIndex);
    EXPECT_FALSE(saved());
    SaveAndLoad();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(saved());
}

TEST_F(Cameras, TheViewTakesAndReleasesATargetCameraWhereItIs) {
    const Ref<ArchiveCamera> other = CameraNumber(2);
    other->GetTransform().SetPosition({3, 1, 4});
    other->SwitchCameraMode(true);
    // Repeating the switch must change nothing; another locator would show in the count.
    other->SwitchCameraMode(true);
    ASSERT_THAT(Locators(), SizeIs(1));
    other->targetTran->SetPosition({0, 2, 0});

    LookThrough(other);
    // While the view looks through the camera, its root rests at the origin and the target point
    // stands in tPos, with locator and line off. On release both flow back: the line then runs
    // from (3, 1, 4) to the point set in the meantime, (1, 1, 1).
    EXPECT_THAT(other->GetTransform().Position(), IsNear(kZero));
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{3, 1, 4}));
    EXPECT_THAT(other->tPos, IsNear(Vec3{0, 2, 0}));
    EXPECT_FALSE(other->targetTran->GetObject().IsActive() || other->lineRenderer->IsRunning());

    other->tPos = {1, 1, 1};
    LookThrough(camera);
    EXPECT_THAT(other->lineRenderer->positions, testing::ElementsAre(IsNear(Vec3{3, 1, 4}), IsNear(kOne)));

    const Pose pose = other->cameraTran->WorldPose();
    other->SwitchCameraMode(false);
    EXPECT_THAT(other->Archive().nodes(), SizeIs(0));
    EXPECT_THAT(Locators(), SizeIs(0));
    // Each pass checks the position that the previous switch left and then switches again, so
    // going to target mode and back must neither move nor turn the camera.
    for (const bool isTarget : {true, false}) {
        EXPECT_THAT(other->GetBindTran().Position(), IsNear(pose.position));
        other->OnReplace(isTarget);
        EXPECT_THAT(other->GetBindTran().Rotation(), IsNear(pose.rotation));
    }
}

TEST_F(Cameras, ANodeWithGapsIsRepairedOrPassedOver) {
    pb::ArchiveNode node = camera->Archive();
    node.mutable_ext()->PackFrom(Msg<pb::VirtualCameraExt>(R"({"node": {"area": 40, "lens": 9}})"));
    camera->Unpack(node);
    // Numbers missing from the JSON arrive as 0, so the culling distance and mask get their
    // defaults, while the given area 40 stays.
    EXPECT_FLOAT_EQ(camera->cameraNode().culldistance(), 0.3f);
    EXPECT_EQ(camera->cameraNode().cullingmask(), 0x7FFFFFFF);
    EXPECT_EQ(camera->CameraArea(), 40);

    // Without settings there is nothing to apply: one error is logged and the camera keeps the
    // area 40 from the first unpacking.
    node.clear_ext();
    camera->Unpack(node);
    EXPECT_THAT(TakeErrors(), SizeIs(1));
    EXPECT_EQ(camera->CameraArea(), 40);
}

TEST_F(Cameras, NotesTravelWithTheirCamera) {
    // The note is put straight into the settings, so looking through the camera is needed to bring
    // it into the scene. The text edited there has to be written back on leaving, or the second
    // visit would show the old one.
    MapSet(*camera->cameraNode().mutable_notes(), "a", Msg<pb::Note3DExt>(R"({"title": "a"})"));
    LookThrough(camera);
    const Ref<ArchiveNote3D> note = Ring::Get().GetGoEntityCom<ArchiveNote3D>();
    note->text = "edited";
    LookThrough(CameraNumber(2));
    EXPECT_FALSE(note->CanShow());
    LookThrough(camera);
    EXPECT_EQ(note->text, "edited");
    EXPECT_EQ(MapAt(camera->cameraNode().notes(), "a").cameraindex(), camera->index);
}

TEST_F(Cameras, TheViewGlidesToASavedPlaceAndCallsBackOnce) {
    LookFrom({1, 2, 3}, {0, 0, 0});
    camera->tPos = {0, 0.5f, 0};
    const pb::NodeTransform saved = camera->SavePos();
    LookFrom({-5, 2, 3}, {0, 0, 0});
    camera->tPos = kOne;

    camera->ReadPos(saved);
    RunSeconds(0.35);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    EXPECT_THAT(camera->tPos, IsNear(Vec3{0, 0.5f, 0}));
    EXPECT_FALSE(camera->isCameraTweening);

    // The two callbacks count in tens and ones, so 1 says that the second ran exactly once and the
    // first not at all, even though the glide is stopped. Stopped after five frames, the view
    // stays between its start at x = 1 and its goal at x = 9.
    int calls = 0;
    camera->GetTransform().SetPosition({9, 2, 3});
    CameraNumber(2)->UpdateVirtualPosToCamera(true, [&] { calls += 10; });
    camera->UpdateVirtualPosToCamera(true, [&] { ++calls; });
    RunFrames(5);
    camera->StopCameraTween();
    RunSeconds(0.35);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(view->GetTransform().Position().x, testing::AllOf(testing::Gt(1.5f), testing::Lt(8.5f)));
}

TEST_F(Cameras, CullingGivesBackExactlyWhatItTook) {
    ArchiveScene& scene = *World::Com<AssetsCom>()->CreateEmptyScene("room")->GetComponent<ArchiveScene>();
    const auto addWall = [&](float z) {
        SceneObject& wall = AddShape(MakeCubeMesh({4, 4, 0.1f}), {0, 1, z})->GetObject();
        // The size is read before the subscript inserts the entry, so the walls of the empty scene
        // get the keys 0, 1 and 2.
        const Ref<SceneChild> part = scene.sceneChilds[scene.sceneChilds.size()] = wall.AddComponent<SceneChild>();
        return std::tuple{wall.GetComponent<Renderer>(), wall.AddComponent<BoxCollider>(), part};
    };
    const auto [near, nearCollider, nearPart] = addWall(3.5f);
    const auto [locked, lockedCollider, lockedPart] = addWall(3.4f);
    const auto [far, farCollider, farPart] = addWall(0);
    // Switched off before culling starts, so the end of culling must not switch it on.
    farCollider->SetEnabled(false);
    LookFrom({0, 1, 4}, {0, 1, 0});
    const Ref<Renderer> twin = CameraNumber(2)->cameraTran->GetComponent<Renderer>();

    RunFrames(2);
    EXPECT_FALSE(near->IsEnabled() || nearCollider->IsEnabled() || locked->IsEnabled() || twin->IsEnabled());
    EXPECT_TRUE(far->IsEnabled());

    // Locked while culled: its renderer returns when culling ends, but its collider stays off.
    lockedPart->SetIsLock(true);
    PreferenceSettingCom::Values().isCameraCulling = false;
    RunFrames();
    EXPECT_TRUE(near->IsEnabled() && nearCollider->IsEnabled() && locked->IsEnabled() && twin->IsEnabled());
    EXPECT_FALSE(lockedCollider->IsEnabled() || farCollider->IsEnabled());

    PreferenceSettingCom::Values().isCameraCulling = true;
    RunFrames();
    LookFrom({0, 1, 8}, {0, 1, 0});
    RunFrames();
    EXPECT_TRUE(near->IsEnabled() && twin->IsEnabled());
}

TEST_F(Cameras, ShortcutViewsKeepTheDistanceFromTheTargetPoint) {
    // The target point is (0, 1, 0), and the start (3, 1, 4) lies sqrt(9 + 16) = 5 from it, so
    // each view stands 5 away along one axis; the top one is at y = 1 + 5 = 6. The views follow
    // one another without a reset, so the distance must not drift.
    const std::pair<pb::ShortcutViewType, Vec3> views[] = {
        {pb::FrontView, {0, 1, 5}}, {pb::BackView, {0, 1, -5}}, {pb::TopView, {0, 6, 0}},
        {pb::LeftView, {-5, 1, 0}}, {pb::RightView, {5, 1, 0}}, {pb::BottomView, {0, -4, 0}},
    };
    const Ref<ArchiveCamera> other = CameraNumber(2);
    for (const bool isTarget : {false, true}) {
        other->OnReplace(isTarget);
        other->GetBindTran().SetPosition({3, 1, 4});
        for (const auto& [type, position] : views) {
            other->GetComponent<VirtualCamera>()->SetCameraAngle(type, *other);
            EXPECT_THAT(other->GetBindTran().Position(), IsNear(position));
            EXPECT_THAT(other->GetBindTran().Forward(), IsNear((Vec3{0, 1, 0} - position) / 5));
        }
    }
}

TEST_F(Cameras, FramingStandsBackByTheDiagonalOfTheBox) {
    const Ref<ArchiveCamera> other = CameraNumber(2);
    const auto frame = [&](std::vector<Ref<Transform>> objects) {
        other->GetComponent<VirtualCamera>()->UpdateCameraBoxSelect(pb::UpdateBoxShow::Select, objects);
        RunSeconds(0.6);
        EXPECT_THAT(other->GetTransform().Forward(), IsNear(Normalize(other->tPos - other->GetTransform().Position())));
        return Distance(other->GetTransform().Position(), other->tPos);
    };
    // The side 2 / sqrt(3) makes the diagonal 2, and with a field of view of 35 degrees 1.2 * 2 /
    // tan(17.5 degrees) = 7.61. The camera's own transform is in the list but must not count, or
    // the centre would leave (1, 2, 0).
    Transform& box = AddShape(MakeCubeMesh(kOne * (2 / std::sqrt(3.0f))), {1, 2, 0})->GetTransform();
    EXPECT_NEAR(frame({box, other->GetTransform()}), 7.61f, 0.005f);
    EXPECT_THAT(other->tPos, IsNear(Vec3{1, 2, 0}));

    Transform& empty = SceneObject::Create()->GetTransform();
    // An object without a mesh is framed as a cube of side 0.1 would be: its diagonal 0.1732 gives
    // 1.2 * 0.1732 / tan(17.5 degrees) = 0.659.
    EXPECT_NEAR(frame({empty}), 0.659f, 0.005f);
}

// The stand-off goes by the height of the view; a view much narrower than tall, as a tall panel of a comic page is,
// must still show a wide box whole across.
TEST_F(Cameras, FramingInAViewNarrowerThanTallShowsTheWholeWidth) {
    const Renderer& floor = *AddShape(MakeCubeMesh({6, 0.2f, 1}), {0, 0, 0});
    LookFrom({0, 3, -8}, {});
    const auto frame = [&](const char* viewSize) {
        Send(Msg<pb::SetViewMode>(fmt::format(R"({{"mode": "Camera", "mixedViewSize": {}}})", viewSize)));
        const std::vector<Ref<Transform>> framed = {floor.GetTransform()};
        camera->GetComponent<VirtualCamera>()->UpdateCameraBoxSelect(pb::UpdateBoxShow::All, framed);
        RunSeconds(1);
        float left = kInfinity, right = -kInfinity;
        const Bounds box = floor.WorldBounds();
        // The bits 1, 2 and 4 of the corner number pick the x, y and z side, so corner 5 is max x,
        // min y, max z. All eight are projected because perspective draws nearer corners wider
        // apart.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 at{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                          corner & 4 ? box.max.z : box.min.z};
            const float x = view->WorldToViewportPoint(at).x;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        return std::pair(left, right);
    };
    const auto [left, right] = frame(R"({"width": 60, "height": 240})");
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 1);
    EXPECT_GT(right - left, 0.8f) << "and fills it across";

    // A square view keeps the stand-off of the height: the box takes less than half of it across.
    const auto [squareLeft, squareRight] = frame(R"({"width": 240, "height": 240})");
    EXPECT_LT(squareRight - squareLeft, 0.5f);
}

}  // namespace
}  // namespace Kuvo3
