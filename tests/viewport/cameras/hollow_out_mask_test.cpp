#include "viewport/cameras/hollow_out_mask.h"

#include "platform/geometry/primitives.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "support/assets_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Mask = CameraCom::HollowOutMask;

TEST(HollowOutMaskRect, IsCentredAndOpenAtItsEdges) {
    const CentredRect rect{{1000, 800}, Vec2{100, 50} * 0.5f};
    const std::pair<Vec3, bool> cases[] = {
        {{500, 400, 0}, true},  {{450.5f, 375.5f, 9}, true}, {{450, 400, 0}, false},
        {{550, 400, 0}, false}, {{500, 375, 0}, false},      {{500, 425, 0}, false},
    };
    for (const auto& [point, inside] : cases) EXPECT_EQ(rect.Contains(point), inside) << point;
}

TEST(HollowOutMaskRect, TriesTheCentreFirstAndThenTheCorners) {
    const auto points = MaskTestPoints({{0, 0, 0}, {2, 4, 6}});
    EXPECT_THAT(points, ElementsAre(Vec3{1, 2, 3}, Vec3{0, 0, 0}, Vec3{2, 4, 6}, Vec3{2, 4, 0}, Vec3{0, 0, 6},
                                    Vec3{1, 2, 0}, Vec3{0, 0, 3}, Vec3{2, 4, 3}, Vec3{1, 2, 6}));
}

/// Camera 1 looks from (0, 1, 4) at (0, 1, 0) into a target of 240 by 240 pixels.
class HollowOutMasks : public AssetsTest {
protected:
    HollowOutMasks() {
        OpenScene();
        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 240, "height": 240}})");
        const Ref<ArchiveCamera> camera = CameraCom::FindCamera(1);
        cameras.SetVirtualCamera(camera->GetName());
        camera->GetBindTran().SetWorldPose({{0, 1, 4}, Quat::Look({0, 0, -1})});
        camera->UpdateVirtualPosToCamera(false);
    }

    static int AddBox(Vec3 position, Vec3 size = kOne) {
        const Ref<SceneObject> model = SceneObject::Create("box");
        model->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh(size);
        const Ref<GoEntity> prop = Assets().AddPropWithGameobj(*model, "box");
        prop->GetTransform().SetPosition(position);
        return prop->id;
    }

    CameraCom& cameras = *World::Com<CameraCom>();
};

TEST_F(HollowOutMasks, EachCameraKeepsItsOwnAndCopiesTakeIt) {
    const auto setMask = [this](const char* json) {
        Send(pb::Command::SetCameraHollowOutMask, Msg<pb::CameraHollowOutMask>(json));
    };
    setMask(R"({"index": 1, "w": 16, "h": 9, "opacity": 60, "isOn": true})");
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(1), Mask(16, 9, 60.0f, true));
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(-1), Mask(16, 9, 60.0f, true));

    // A setting names its camera: -1 and a number that no camera has are refused aloud and change no camera.
    const Mask freeView = cameras.GetHollowOutMaskByIndex(0);
    setMask(R"({"index": 9, "w": 4, "h": 3})");
    setMask(R"({"index": -1, "w": 4, "h": 3, "opacity": 20, "isOn": true})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("index 9"), HasSubstr("index -1")));
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(9), Mask(0, 0, 0.0f, false));
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(-1), Mask(16, 9, 60.0f, true));
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(0), freeView);
    // The editor's own frame for a camera deleted meanwhile just finds nothing to put it on.
    cameras.SetHollowOutMaskInside(9, 1, 1, 85, true);
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(9), Mask(0, 0, 0.0f, false));

    Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetLensFov", "optValue": 33})");
    Send<pb::CopyCamera>(R"({"cameraIndex": 1})");
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(2), Mask(16, 9, 60.0f, true));
    EXPECT_EQ(cameras.GetCameraNodeByIndex(2)->area(), 33);

    // A mode of the editor puts a square in place of the camera's own for a while.
    const Mask saved = cameras.GetHollowOutMaskByIndex(-1);
    cameras.SetHollowOutMaskInside(1, 1, 1, 85, true);
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(1), Mask(1, 1, 85.0f, true));
    std::apply([&](auto... values) { cameras.SetHollowOutMaskInside(1, values...); }, saved);
    EXPECT_EQ(cameras.GetHollowOutMaskByIndex(1), saved);
}

TEST_F(HollowOutMasks, FindsPropsByAnyTestPointAndNeverBehindTheView) {
    const int middle = AddBox({0, 1, 0});
    const int cornerIn = AddBox({1.2f, 1, 0}, {2, 0.2f, 0.2f});  // Only its ends reach into the middle.
    AddBox({2.5f, 1, 0});                                        // Far to the right.
    AddBox({0, 1, 4.2f}, {3, 3, 3});                             // Behind the camera, though it reaches ahead.
    RunFrames();
    const auto found = cameras.IsInsideMask(100, 100);
    ASSERT_TRUE(found);
    EXPECT_THAT(*found, ElementsAre(middle, cornerIn));
    EXPECT_THAT(*cameras.IsInsideMask(0, 0), IsEmpty());

    // With the view's switch for props off, no prop shows in the frame.
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    const int noProps = static_cast<int>(view.cullingMask & ~MaskOf(static_cast<int>(pb::SwitchDisplay::Prop)));
    Send<pb::SwitchDisplay>(
        fmt::format(R"({{"operType": "SetData", "disType": {}, "cameraIndex": 1}})", noProps).c_str());
    EXPECT_THAT(*cameras.IsInsideMask(100, 100), IsEmpty());
}

TEST_F(HollowOutMasks, ASceneModelCountsOnceByItsPartsInFrontAndAFigureByItsRenderersCentres) {
    // The first part stands behind the camera and the second in the middle of the view.
    const Ref<SceneObject> set = SceneObject::Create("set");
    Cube("behind", set->GetTransform())->GetTransform().SetPosition({0, 1, 4.5f});
    Cube("ahead", set->GetTransform())->GetTransform().SetPosition({0, 1, 0});
    Cube("ahead too", set->GetTransform())->GetTransform().SetPosition({0.2f, 1, 0});
    Load(set);
    const int scene = Assets().AddScene("set")->id;

    // A figure off to the side, with a wide cape that reaches into the middle but is centred beside it.
    const Ref<SceneObject> model = Figure("figure");
    const Ref<SceneObject> cape = SceneObject::Create("cape", model->GetTransform());
    cape->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh({5, 0.2f, 0.2f});
    const Ref<GoEntity> figure = Assets().AddActorWithGameObject(*model, "figure");
    figure->GetTransform().SetPosition({2.5f, 0, 0});
    cape->GetTransform().SetPosition({2.5f, 1, 0});
    RunFrames();
    EXPECT_THAT(*cameras.IsInsideMask(100, 100), ElementsAre(scene));

    cape->GetTransform().SetPosition({0.3f, 1, 0});
    RunFrames();
    EXPECT_THAT(*cameras.IsInsideMask(100, 100), ElementsAre(figure->id, scene)) << "Figures come first";
}

}  // namespace
}  // namespace Kuvo3
