#include "viewport/ranges/model_range_subline_com.h"

#include "core/resources/res_com.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

class RangeLines : public SceneTest {
protected:
    static void Select(std::initializer_list<ArchiveBase*> objects) {
        auto& list = World::Com<ObjSelectCom>()->selectTranList;
        list.clear();
        for (ArchiveBase* object : objects)
            list.push_back(MakeShared<ObjTranInfo>(object->GetTransform(), ObjType::None));
    }
    /// Whether the range overlay draws anything into that camera.
    static bool Draws(const Ref<Camera>& camera) {
        ImmediateBatch batch;
        World::Com<ModelRangeSublineCom>()->RenderObject(*camera, batch);
        return !batch.IsEmpty();
    }
    static bool DrawsInTheView() { return Draws(World::Com<LayerCom>()->cameraDeputy()); }
    /// Looks through the second camera at a page of that size, then goes back to the free view.
    void ShowPage(Vec2Int page) {
        Send<pb::SetViewMode>(
            fmt::format(R"({{"mode": "Camera", "mixedViewSize": {{"width": {}, "height": {}}}}})", page.x, page.y)
                .c_str());
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
    }

    ArchiveLight& light = *Find<ArchiveLight>(3);
    ArchiveCamera& freeView = *Find<ArchiveCamera>(1);
    ArchiveCamera& secondCamera = *Find<ArchiveCamera>(2);
};

TEST_F(RangeLines, ShowOnlyForSelectedObjectsThatAskForThem) {
    light.curNode().set_isshowrangesubline(true);
    EXPECT_FALSE(DrawsInTheView());
    Select({&light});
    EXPECT_TRUE(DrawsInTheView());
    EXPECT_FALSE(Draws(World::Com<LayerCom>()->cameraMini()));

    light.curNode().set_isshowrangesubline(false);
    EXPECT_FALSE(DrawsInTheView());

    for (const pb::KVLightType type : {pb::Spot, pb::Point}) {
        light.curNode().set_isshowrangesubline(true);
        light.curNode().set_ltype(type);
        EXPECT_TRUE(DrawsInTheView()) << type;
    }
}

// A light or camera hidden while it stays selected shows no range around the place where nothing is drawn.
TEST_F(RangeLines, AHiddenObjectShowsNoRange) {
    light.curNode().set_isshowrangesubline(true);
    for (ArchiveBase* object : std::initializer_list<ArchiveBase*>{&light, &secondCamera}) {
        Select({object});
        ASSERT_TRUE(DrawsInTheView()) << object->GetName();
        Send<pb::EditCurSelectNodes>(R"({"operType": "SetActive", "optBool": false})");
        ASSERT_FALSE(object->tranInfo->active());
        EXPECT_FALSE(DrawsInTheView()) << object->GetName();
        Send<pb::EditCurSelectNodes>(R"({"operType": "SetActive", "optBool": true})");
        EXPECT_TRUE(DrawsInTheView()) << object->GetName();
    }
}

TEST_F(RangeLines, ASpotsConeOpensAsWideAsItsLightShines) {
    Transform& tran = light.GetTransform();
    tran.SetWorldPose({{1, 2, 3}, Quat{}});  // Shining along +z, 5 m of axis at scale 1.
    tran.SetLocalScale(kOne);
    pb::EditLightNode edit;
    // The sliders from 0 to 100: the outer cone from 0 to 178 degrees, the inner one from 1 to 179.
    const struct {
        float outerSlider, innerSlider, outerDegrees, innerDegrees;
    } cases[] = {{100.0f / 178 * 60, 100.0f / 178 * 29, 60, 30}, {50, 0, 89, 1}, {100, 100.0f / 178 * 119, 178, 120}};
    for (const auto& [outerSlider, innerSlider, outerDegrees, innerDegrees] : cases) {
        *edit.mutable_node() = light.curNode();
        edit.mutable_node()->set_ltype(pb::Spot);
        edit.mutable_node()->set_spotangle(outerSlider);
        edit.mutable_node()->set_innerspotangle(innerSlider);
        Send(edit);
        const ModelRangeSublineCom::SpotCone cone = ModelRangeSublineCom::GetSpotCone(light);
        EXPECT_THAT(cone.apex, IsNear(Vec3{1, 2, 3}));
        EXPECT_THAT(cone.axisEnd, IsNear(Vec3{1, 2, 8}));
        for (const auto& [rim, degrees] :
             {std::pair{&cone.outer, outerDegrees}, std::pair{&cone.inner, innerDegrees}}) {
            ASSERT_EQ(rim->size(), 37u);
            for (const Vec3 point : *rim) {
                const Vec3 edge = point - cone.apex;
                // The edge leaves the apex at half the cone's width and runs as far as the axis.
                EXPECT_NEAR(ToDegrees(std::acos(Clamp(Normalize(edge).z, -1, 1))), degrees / 2, 0.05f) << outerSlider;
                EXPECT_NEAR(Length(edge), 5, 1e-3f) << outerSlider;
            }
        }
    }
}

// The sphere is as large as the light reaches: a host's fall-off past either end of the slider reaches as far as that
// end, 9 metres or nothing.
TEST_F(RangeLines, APointLightsFallOffPastEitherEndDrawsAsThatEnd) {
    Select({&light});
    const auto drawing = [&](float range) {
        pb::EditLightNode edit;
        *edit.mutable_node() = light.curNode();
        edit.mutable_node()->set_ltype(pb::Point);
        edit.mutable_node()->set_range(range);
        edit.mutable_node()->set_isshowrangesubline(true);
        Send(edit);
        ImmediateBatch batch;
        World::Com<ModelRangeSublineCom>()->RenderObject(*World::Com<LayerCom>()->cameraDeputy(), batch);
        return batch.Fingerprint();
    };
    EXPECT_EQ(drawing(150), drawing(100));
    EXPECT_EQ(drawing(-20), drawing(0));
    EXPECT_NE(drawing(0), drawing(100));
}

TEST_F(RangeLines, TheCameraInUseShowsNoPyramid) {
    ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, "c_0");
    freeView.cameraNode().set_isshowrangesubline(true);
    secondCamera.cameraNode().set_isshowrangesubline(true);
    Select({&freeView});
    EXPECT_FALSE(DrawsInTheView());
    Select({&secondCamera});
    EXPECT_TRUE(DrawsInTheView());
    secondCamera.cameraNode().set_isshowrangesubline(false);
    EXPECT_FALSE(DrawsInTheView());
}

TEST_F(RangeLines, APyramidOpensByTheCameraAreaAndReachesItsDepth) {
    Transform& tran = secondCamera.GetTransform();
    tran.SetPosition({1, 2, 3});
    tran.SetRotation({});
    // The far rectangle has the shape of the page that the cameras take their pictures for: its corners lie half the
    // vertical angle above or below the axis, and the page's aspect ratio times as far across, however wide the angle.
    // The screen's shape, which the camera's record keeps, serves only before any page.
    const float stored = secondCamera.cameraNode().aspectratio();
    const struct {
        float area;
        Vec2Int page;
        float verticalDegrees;
    } cases[] = {{0, {500, 500}, 10},   {100, {500, 500}, 135},  {-20, {500, 500}, 10}, {150, {500, 500}, 135},
                 {40, {1600, 900}, 60}, {100, {1600, 900}, 135}, {40, {900, 1600}, 60}, {100, {600, 800}, 135}};
    for (const auto& [area, page, degrees] : cases) {
        ShowPage(page);
        const float aspect = static_cast<float>(page.x) / static_cast<float>(page.y);
        secondCamera.SetCameraArea(area);
        secondCamera.cameraNode().set_area(area);  // Unclamped, as a host may send it.
        const std::vector<Vec3> corners = ModelRangeSublineCom::GetCameraCorners(secondCamera);
        ASSERT_EQ(corners.size(), 8u);
        for (int i = 0; i < 4; ++i) EXPECT_THAT(corners[i], IsNear(Vec3{1, 2, 3}));
        const float slope = std::tan(ToRadians(degrees / 2));
        // Right and down, left and down, left and up, right and up.
        const Vec2 sides[] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
        const Vec3 d1 = Normalize(corners[4] - corners[0]);
        for (int i = 0; i < 4; ++i) {
            const Vec3 d = Normalize(corners[4 + i] - corners[0]);
            ASSERT_GT(d.z, 0) << area << " " << i;
            EXPECT_NEAR(d.x / d.z, sides[i].x * aspect * slope, 1e-3f * aspect * slope) << area << " " << i;
            EXPECT_NEAR(d.y / d.z, sides[i].y * slope, 1e-3f * slope) << area << " " << i;
            // At depth 5 with k = |forward · d1|.
            EXPECT_NEAR(Length(corners[4 + i] - corners[0]), 5 * d1.z, 1e-4f) << area << " " << i;
        }
    }
    EXPECT_EQ(secondCamera.cameraNode().aspectratio(), stored);
    ShowPage({500, 500});
    tran.SetLocalScale({1, 1, 2});
    const std::vector<Vec3> deeper = ModelRangeSublineCom::GetCameraCorners(secondCamera);
    EXPECT_NEAR(Length(deeper[4] - deeper[0]), 10 * Normalize(deeper[4] - deeper[0]).z, 1e-4f);

    World::Com<ResCom>()->ReleaseRTMain();
    secondCamera.cameraNode().set_aspectratio(2);
    const std::vector<Vec3> beforeAnyPage = ModelRangeSublineCom::GetCameraCorners(secondCamera);
    const Vec3 across = Normalize(beforeAnyPage[4] - beforeAnyPage[0]);
    EXPECT_NEAR(std::abs(across.x / across.y), 2, 1e-3f) << "the record's shape";
}

TEST_F(RangeLines, ATargetCameraReachesPastItsTarget) {
    const int index = World::Com<CameraCom>()->CreateCamera(/*isTargetCam=*/true, /*isSelect=*/false);
    ArchiveCamera& camera = *Find<ArchiveCamera>(index);
    ASSERT_TRUE(camera.isTargetCamera() && camera.targetTran);
    camera.GetTransform().SetPosition({});
    camera.GetTransform().SetRotation({});
    camera.targetTran->SetPosition({0, 0, 10});
    const std::vector<Vec3> corners = ModelRangeSublineCom::GetCameraCorners(camera);
    const Vec3 d1 = Normalize(corners[4] - corners[0]);
    EXPECT_NEAR(Length(corners[4] - corners[0]), 11.5f * std::abs(d1.z), 1e-3f);

    // Selecting the target shows the camera's pyramid, unless the view looks through it.
    camera.cameraNode().set_isshowrangesubline(true);
    Select({camera.targetTran->GetComponent<ArchiveBase>().Get()});
    EXPECT_TRUE(DrawsInTheView());
    World::Com<CameraCom>()->curVCameraId = camera.GetObject().name;
    EXPECT_FALSE(DrawsInTheView());
}

TEST_F(RangeLines, ATargetCameraPyramidStartsAtItsLensAndFacesItsTarget) {
    // A target camera's root stays where it is; the lens that the user moves carries its pose.
    const int index = World::Com<CameraCom>()->CreateCamera(/*isTargetCam=*/true, /*isSelect=*/false);
    ArchiveCamera& camera = *Find<ArchiveCamera>(index);
    camera.targetTran->SetPosition({3, 1, 6});
    camera.cameraTran->SetPosition({3, 1, -2});
    camera.UpdateCameraAndTargetPos();

    const std::vector<Vec3> corners = ModelRangeSublineCom::GetCameraCorners(camera);
    for (int i = 0; i < 4; ++i) EXPECT_THAT(corners[i], IsNear(Vec3{3, 1, -2}));
    // The far rectangle is centred on the line to the target, 1.15 times its distance of 8 along each corner.
    const Vec3 centre = (corners[4] + corners[5] + corners[6] + corners[7]) / 4.0f;
    EXPECT_NEAR(centre.x, 3, 1e-3f);
    EXPECT_NEAR(centre.y, 1, 1e-3f);
    EXPECT_GT(centre.z, 6);
    const Vec3 d1 = Normalize(corners[4] - corners[0]);
    EXPECT_NEAR(Length(corners[4] - corners[0]), 1.15f * 8 * std::abs(d1.z), 1e-3f);
}

}  // namespace
}  // namespace Kuvo3
