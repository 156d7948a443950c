#include "core/bus/protocal_tools.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/assets_test.h"
#include "support/graphics_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A new scene in the default view mode, looked at through "c_0", with a spot light at (1, 2, 3).
class AlignView : public AssetsTest {
protected:
    AlignView() {
        OpenScene();
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        pb::CreateLight request;
        request.set_ltype(pb::Spot);
        Send(request);
        light = World::Com<LightCom>()->GetLightIds().back();
        light->GetTransform().SetWorldPose({{1, 2, 3}, Quat::Euler({30, 45, 0})});
    }

    void Look(bool isBegin, int index) {
        pb::AlignViewToSelected request;
        request.set_isbegin(isBegin);
        request.set_index(index);
        Send(request);
    }

    /// The names, with "*" after the current camera.
    std::string Cameras() {
        std::string names;
        const auto list = Ask<pb::GetCameraNodeList>();
        for (const pb::CameraNode& node : list.nodelist()) {
            names += node.name() + (node.iscuruse() ? "* " : " ");
        }
        return names;
    }

    std::vector<bool> RenderersShown() const {
        std::vector<bool> shown;
        for (const Ref<Renderer>& renderer : light->GetComponentsInChildren<Renderer>(Inactive::Include)) {
            shown.push_back(renderer->IsEnabled());
        }
        return shown;
    }

    CameraCom& cameras = *World::Com<CameraCom>();
    Ref<ArchiveLight> light;
};

TEST_F(AlignView, TheViewCarriesALightThatKeepsItsNewPoseAfterwards) {
    const std::vector<bool> before = RenderersShown();
    ASSERT_GE(before.size(), 2u);
    light->GetComponentsInChildren<Renderer>(Inactive::Include)[0]->SetEnabled(false);
    const std::vector<bool> hiddenOne = RenderersShown();

    Look(true, light->index);
    RunSeconds(0.05);
    EXPECT_EQ(cameras.curVCameraId, "c_2");
    ASSERT_TRUE(cameras.IsAlignViewing);
    EXPECT_EQ(cameras.alignViewingIndex, light->index);
    EXPECT_THAT(cameras.curArchive->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    EXPECT_THAT(World::Com<LayerCom>()->cameraMain()->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    EXPECT_THAT(RenderersShown(), testing::Each(false));
    EXPECT_TRUE(light->isAlignView);
    EXPECT_FALSE(cameras.curArchive->cameraNode().canlateraltilt());

    // A gesture moves the view, and the virtual camera takes its pose.
    World::Com<LayerCom>()->cameraMain()->GetTransform().SetPosition({4, 2, 3});
    cameras.UpdateArchiveCameraPos();
    EXPECT_THAT(light->GetTransform().Position(), IsNear(Vec3{4, 2, 3}));

    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_FALSE(cameras.IsAlignViewing);
    EXPECT_EQ(cameras.alignViewingIndex, -1);
    EXPECT_FALSE(light->GetTransform().Parent());
    EXPECT_THAT(light->GetTransform().Position(), IsNear(Vec3{4, 2, 3}));
    EXPECT_FALSE(light->isAlignView);
    EXPECT_EQ(RenderersShown(), hiddenOne) << "A renderer that was off stays off";
    EXPECT_EQ(Cameras(), "c_0* c_1 ");
}

// A host without the editor gets the camera view that shows what the temporary camera sees, over the whole screen, and
// its free view back at the end; one that is in the camera view keeps it as it set it.
TEST_F(AlignView, AHostsViewShowsTheLookThroughTheObjectAndThenItsOwnModeAgain) {
    LayerCom& view = *World::Com<LayerCom>();
    // The host hears each change of the mode, as the answer to it.
    const auto modeChanges = [this] { return std::ranges::count(ReceivedMethods(), "SetViewMode"); };
    Look(true, light->index);
    RunSeconds(0.05);
    ASSERT_TRUE(cameras.IsAlignViewing);
    EXPECT_EQ(view.GetCurViewMode(), pb::SetViewMode::Camera);
    EXPECT_EQ(modeChanges(), 1);
    EXPECT_THAT(view.mainCamera()->GetTransform().Position(), IsNear(Vec3{1, 2, 3}))
        << "the screen looks from the light";
    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_EQ(view.GetCurViewMode(), pb::SetViewMode::Default);
    EXPECT_EQ(modeChanges(), 1);
    EXPECT_EQ(Cameras(), "c_0* c_1 ");

    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedStartPos": {"x": 10, "y": 20}, "mixedViewSize": {"width": 300,
                              "height": 200}})");
    Look(true, light->index);
    RunSeconds(0.05);
    EXPECT_EQ(modeChanges(), 0);
    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_EQ(view.GetCurViewMode(), pb::SetViewMode::Camera);
    EXPECT_EQ(modeChanges(), 0);
    EXPECT_EQ(Cameras(), "c_0 c_1* ");
}

// The finger's orbit carries the object looked through, in the camera view that a host switches to for it.
TEST_F(AlignView, AnOrbitWithOneFingerTurnsTheObjectLookedThrough) {
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    Look(true, light->index);
    RunSeconds(0.05);
    ASSERT_TRUE(cameras.IsAlignViewing);
    const Pose before = light->GetTransform().WorldPose();

    // Over the sky above the light's aim, where nothing is under the finger.
    Input::FeedTouch(0, TouchPhase::Began, {100, 900});
    RunFrames(1);
    for (int i = 1; i <= 12; ++i) {
        Input::FeedTouch(0, TouchPhase::Moved, {100 + 15.0f * i, 900});
        RunFrames(1);
    }
    Input::FeedTouch(0, TouchPhase::Ended, {280, 900});
    RunSeconds(1);
    const Pose view = World::Com<LayerCom>()->mainCamera()->GetTransform().WorldPose();
    ASSERT_GT(Distance(view.position, before.position), 0.1f) << "the finger orbits the view";
    EXPECT_THAT(light->GetTransform().Position(), IsNear(view.position, 0.001f));

    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_THAT(light->GetTransform().Position(), IsNear(view.position, 0.001f));
}

// A save meanwhile, an autosave among them, writes the scene as the end would leave it: the object where the view has
// put it, under its own parent, and neither the temporary camera nor its being current.
TEST_F(AlignView, ASaveWhileLookingThroughWritesTheSceneAsTheEndWouldLeaveIt) {
    Look(true, light->index);
    RunSeconds(0.05);
    ASSERT_TRUE(cameras.IsAlignViewing);
    World::Com<LayerCom>()->cameraMain()->GetTransform().SetPosition({4, 2, 3});
    cameras.UpdateArchiveCameraPos();

    pb::SaveKuvoScene save;
    save.set_path(dataFolder / "looking.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    EXPECT_EQ(light->GetTransform().Parent().Get(), &cameras.curArchive->GetTransform()) << "the view still carries it";
    EXPECT_EQ(ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(save.path())->cameraindex(), 0) << "the free view";
    OpenScene(save.path());
    // The camera view that the look switched to outlasts the load, and shows no free view: the first camera.
    EXPECT_EQ(Cameras(), "c_0 c_1* ");
    Ref<ArchiveLight> reopened;
    for (const Ref<ArchiveLight>& each : World::Com<LightCom>()->GetLightIds()) {
        if (each->GetKVLightType() == pb::Spot) reopened = each;
    }
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->GetTransform().Parent());
    EXPECT_THAT(reopened->GetTransform().Position(), IsNear(Vec3{4, 2, 3}));
    EXPECT_FALSE(reopened->isAlignView);
    for (const Ref<Renderer>& renderer : reopened->GetComponentsInChildren<Renderer>(Inactive::Include)) {
        EXPECT_TRUE(renderer->IsEnabled()) << renderer->GetObject().name;
    }
}

TEST_F(AlignView, ASecondBeginCompletesTheFirstAndTheEndReturnsToTheFirstCamera) {
    Look(true, light->index);
    RunSeconds(0.2);
    Look(true, light->index);
    RunSeconds(0.2);
    EXPECT_TRUE(cameras.IsAlignViewing);
    EXPECT_EQ(Ring::Get().Collect<ArchiveCamera>().size(), 3u) << "Only one temporary camera";

    Look(false, 0);
    RunSeconds(0.2);
    const Shared<ObjTranInfo> selected = World::Com<ObjSelectCom>()->GetLastTranInfo();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->transform.Get(), &light->GetTransform());
    EXPECT_FALSE(light->GetTransform().Parent());
    EXPECT_TRUE(light->GetObject().IsActive());
    EXPECT_THAT(RenderersShown(), testing::Each(true));
    EXPECT_EQ(Cameras(), "c_0* c_1 ");
}

TEST_F(AlignView, AnEndRightAfterABeginOrWithoutOneLeavesNoTrace) {
    Look(false, 0);
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_EQ(cameras.curVCameraId, "c_0");

    // Within the delay the end cancels the begin step, and a begin on nothing never starts.
    for (const int index : {light->index, 999}) {
        Look(true, index);
        Look(false, 0);
        RunSeconds(0.2);
        EXPECT_FALSE(cameras.IsAlignViewing);
        EXPECT_EQ(Cameras(), "c_0* c_1 ") << index;
        EXPECT_FALSE(light->GetTransform().Parent());
    }
}

// A scene opened while looking through an object takes the temporary camera and the object with it; the end still
// gives a host its free view back.
TEST_F(AlignView, AnEndAfterASceneWasOpenedGivesTheFreeViewBack) {
    Look(true, light->index);
    RunSeconds(0.05);
    ASSERT_EQ(World::Com<LayerCom>()->GetCurViewMode(), pb::SetViewMode::Camera);
    OpenScene();
    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_FALSE(cameras.IsAlignViewing);
    EXPECT_EQ(World::Com<LayerCom>()->GetCurViewMode(), pb::SetViewMode::Default);
    EXPECT_EQ(Cameras(), "c_0* c_1 ");

    // Opened in the frame of the begin, before the view got there, the new scene's object of that index stays where it
    // is.
    pb::CreateLight request;
    request.set_ltype(pb::Spot);
    Send(request);
    const int index = World::Com<LightCom>()->GetLightIds().back()->index;
    pb::AlignViewToSelected begin;
    begin.set_isbegin(true);
    begin.set_index(index);
    Queue(begin);
    Queue(pb::LoadKuvoScene());
    Await(pb::Command::LoadKuvoSceneFinished);
    Send(request);
    const Ref<ArchiveLight> third = World::Com<LightCom>()->GetLightIds().back();
    ASSERT_EQ(third->index, index);
    RunSeconds(0.1);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("c_2"))) << "the switch to the temporary camera finds none";
    EXPECT_FALSE(cameras.IsAlignViewing);
    EXPECT_FALSE(third->GetTransform().Parent());
    Look(false, 0);
    RunSeconds(0.2);
    EXPECT_EQ(World::Com<LayerCom>()->GetCurViewMode(), pb::SetViewMode::Default);
    EXPECT_EQ(Cameras(), "c_0* c_1 ");
}

TEST_F(AlignView, AlignmentsAimTheOrbitAheadOrAtTheLookPoints) {
    cameras.AlignViewToTran(Quat(), {1, 0, 0});
    EXPECT_THAT(cameras.targetPos(), IsNear(Vec3{1, 0, 5}));
    cameras.AlignViewToTran2(Quat::Euler({0, 90, 0}), {0, 1, 0}, {{3, 1, 0}});
    EXPECT_THAT(cameras.targetPos(), IsNear(Vec3{3, 1, 0}));
    EXPECT_THAT(World::Com<LayerCom>()->cameraDeputy()->GetTransform().Position(), IsNear(Vec3{0, 1, 0}));
}

TEST_F(AlignView, AShortcutViewPutsACameraOnAnAxisOfItsOrbit) {
    // A camera that is not in use jumps there at once, keeping its distance; the default view only stores the type.
    const Ref<ArchiveCamera> first = CameraCom::FindCamera(1);
    const Vec3 orbit = first->tPos;
    const float distance = Distance(first->GetBindTran().Position(), orbit);
    for (const auto& [type, offset] :
         {std::pair{"TopView", Vec3{0, 1, 0}}, {"LeftView", Vec3{-1, 0, 0}}, {"FrontView", Vec3{0, 0, 1}}}) {
        Send(Msg<pb::SetCameraShortcutViewType>(fmt::format(R"({{"sType": "{}", "targetIndex": 1}})", type)));
        EXPECT_THAT(first->GetBindTran().Position(), IsNear(orbit + offset * distance, 0.001f)) << type;
        EXPECT_TRUE(first->IsShortcutViewType());
    }
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "DefaultView", "targetIndex": 1})");
    EXPECT_THAT(first->GetBindTran().Position(), IsNear(orbit + Vec3{0, 0, distance}, 0.001f));
    EXPECT_FALSE(first->IsShortcutViewType());

    // A view that has no axis is refused: the camera neither lands on its orbit target nor forgets its type.
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "TopView", "targetIndex": 1})");
    const Vec3 above = first->GetBindTran().Position();
    Send<pb::SetCameraShortcutViewType>(R"({"sType": 9, "targetIndex": 1})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("shortcut view 9")));
    EXPECT_THAT(first->GetBindTran().Position(), IsNear(above, 0.001f));
    EXPECT_EQ(first->GetShortcutViewType(), pb::TopView);
}

}  // namespace
}  // namespace Kuvo3
