#include "render/layers/layer_com.h"

#include "core/resources/res_com.h"
#include "platform/device/screen.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/camera_picture_size.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/behaviours/test_2d_animator.h"
#include "scene/cameras/archive_camera.h"
#include "support/graphics_test.h"
#include "support/scene_test.h"
#include "viewport/bones/ik_render_ui.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kCameraMode[] =
    R"({"mode": "Camera", "mixedStartPos": {"x": 20, "y": 100}, "mixedViewSize": {"width": 400, "height": 200}})";

class Layers : public SceneTest {
protected:
    explicit Layers(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    static void OpenPage(const char* json) { World::Com<PaintingCom>()->tempPaintingMsg = Msg<pb::OpenPainting>(json); }

    LayerCom& view = *World::Com<LayerCom>();
};

class DrawnLayers : public Layers {
protected:
    DrawnLayers() : Layers(Drawing::On) {
        // The free view is red and camera 1 blue.
        Send<pb::EditCameraNode>(R"({"operType": "SetBgStartColor", "optColor": {"r": 255, "a": 255}})");
        Send<pb::EditCameraNode>(
            R"({"operType": "SetBgStartColor", "cameraIndex": 1, "optColor": {"b": 255, "a": 255}})");
        Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": -1, "disType": 512})");
        // Nor does an orientation cube cover a corner.
        Send<pb::EditCameraNode>(R"({"operType": "SetIsShowAxisCube", "optBool": false})");
        Send<pb::EditCameraNode>(R"({"operType": "SetIsShowAxisCube", "cameraIndex": 1, "optBool": false})");
    }
    Image Shown() {
        RunFrames();
        return Gpu::ScreenTarget()->Read();
    }

    static constexpr Color32 kFree{255, 0, 0, 255}, kFirst{0, 0, 255, 255};

    /// A hollow-out frame's hole as the view shows it: the points inside it show `inside` (anything but black where
    /// that is none), and those just beside and just above it are black.
    static void ExpectHole(const Image& shown, std::optional<Color32> inside, std::initializer_list<Vec2Int> within,
                           Vec2Int beside, Vec2Int above) {
        static constexpr Color32 kBlack{0, 0, 0, 255};
        for (const Vec2Int at : within) {
            if (inside) {
                EXPECT_THAT(shown.At(at.x, at.y), IsColor(*inside)) << "inside the frame at " << at.x << ", " << at.y;
            } else {
                EXPECT_THAT(shown.At(at.x, at.y), Not(IsColor(kBlack)))
                    << "inside the frame at " << at.x << ", " << at.y;
            }
        }
        EXPECT_THAT(shown.At(beside.x, beside.y), IsColor(kBlack)) << "beside the frame";
        EXPECT_THAT(shown.At(above.x, above.y), IsColor(kBlack)) << "above the frame";
    }
};

TEST_F(DrawnLayers, TheViewFollowsItsModeAndTheScreenAndOutlastsALoad) {
    EXPECT_EQ(CountPixels(Shown(), kFree, 1), 540 * 960);

    EXPECT_EQ(Ask<pb::SetViewMode>(kCameraMode).mixedviewsize().width(), 400);
    EXPECT_EQ(World::Com<CameraCom>()->curVCameraId, "c_1");
    EXPECT_FALSE(view.cameraDeputy()->IsRunning());
    const Image framed = Shown();
    EXPECT_EQ(CountPixels(framed, kFirst, 1), 400 * 200);
    EXPECT_THAT(framed.At(20, 100), IsColor(kFirst));
    EXPECT_THAT(framed.At(419, 299), IsColor(kFirst));

    SaveAndReload();
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    EXPECT_EQ(Difference(Shown(), framed), 0);

    // A host that names no place for the view sees it over the whole screen.
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    EXPECT_EQ(CountPixels(Shown(), kFirst, 1), 540 * 960);

    Send<pb::SetViewMode>(R"({"mode": "Default", "mixedViewSize": {"width": 5, "height": 5}})");
    Screen::Get().size = {300, 200};
    EXPECT_EQ(CountPixels(Shown(), kFree, 1), 300 * 200);
    EXPECT_EQ(view.mainCamera()->PixelSize(), (Vec2Int{300, 200}));
}

TEST_F(DrawnLayers, NothingIsDrawnWhileNothingChanges) {
    AddProp();
    RunSeconds(1);
    const int64_t drawn = Pipeline::Get().PicturesDrawn();
    RunFrames(10);
    EXPECT_EQ(Pipeline::Get().PicturesDrawn(), drawn);
}

TEST_F(DrawnLayers, PageLayersLieAroundTheRenderAndCornersCanBeRounded) {
    Send<pb::SetViewMode>(kCameraMode);
    view.CreateKuvoPlayerBG(kGreen, false);
    EXPECT_THAT(Shown().At(200, 200), IsColor(kFirst));
    view.CutMainLayerAngle(0.25f, 2);
    EXPECT_THAT(Shown().At(25, 105), IsColor({0, 255, 0, 255}));
    EXPECT_THAT(Shown().At(75, 101), IsColor(kFirst));

    view.CreateKuvoPlayer(MakeShared<Texture2D>(Image(2, 2, {255, 255, 0, 255})), true);
    EXPECT_EQ(CountPixels(Shown(), {255, 255, 0, 255}, 1), 400 * 200);
    view.ClearQuad();
    EXPECT_THAT(Shown().At(200, 200), IsColor(kFirst));
    EXPECT_EQ(view.layers->miniView->topCameraLayer->GetTransform().ChildCount(), 0);
}

TEST_F(DrawnLayers, TheMiniViewShowsItsCameraFittedIntoItsFrame) {
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1})");
    EXPECT_FALSE(view.cameraMini()->IsRunning()) << "It has no rectangle yet";

    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": -1, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    Send<pb::EditCameraNode>(R"({"operType": "SetLensFov", "cameraIndex": 1, "optValue": 50})");
    EXPECT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{165, 20, 90, 160}));
    EXPECT_FLOAT_EQ(view.cameraMini()->fieldOfView, 72.5f);
    EXPECT_TRUE(view.GetMiniPostProcessing());

    Find(2)->GetTransform().SetWorldPose({{0, 1, -5}, {}});
    AddProp("pro_box", {0, 0.8f, -4});
    EXPECT_THAT(Shown().At(210, 100), Not(IsColor(kFree)));
    EXPECT_THAT(view.cameraMini()->GetTransform().Position(), IsNear(Vec3{0, 1, -5}));
    const Color32 boxSeen = Shown().At(210, 100);

    // The hollow-out frame of the camera that it shows darkens the mini view around a square of its width.
    const auto Mask = [this](bool isOn) {
        pb::CameraHollowOutMask mask = Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 1, "h": 1, "opacity": 100})");
        mask.set_ison(isOn);
        Send(pb::Command::SetCameraHollowOutMask, mask);
    };
    const Color32 black{0, 0, 0, 255};
    Mask(true);
    EXPECT_THAT(Shown().At(210, 30), IsColor(black));
    EXPECT_THAT(Shown().At(210, 100), IsColor(boxSeen, 2));
    EXPECT_THAT(Shown().At(100, 30), IsColor(kFree)) << "The main view shows the free view, which has no mask";
    Mask(false);
    EXPECT_THAT(Shown().At(210, 30), Not(IsColor(black)));

    // A load hides the mini view; placing it again, keeping its camera, shows that camera of the loaded scene.
    SaveAndReload();
    EXPECT_FALSE(view.cameraMini()->IsRunning());
    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": -1, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    EXPECT_THAT(Shown().At(210, 100), IsColor(boxSeen, 2));
    EXPECT_EQ(view.GetCurMiniCamId(), "c_1");

    Send<pb::SetMiniView>(R"({"oper": "Camera", "cameraIndex": 9})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("c_9")));
    Send<pb::SetMiniView>(R"({"oper": "Close"})");
    view.UpdateMiniViewByTimeView(1);
    EXPECT_THAT(Shown().At(210, 100), IsColor(kFree));
    EXPECT_FALSE(view.isMiniVOpen);
}

// Each view draws the sky and the grid of the camera that it shows: the free view's sky is red and camera 1's blue.
TEST_F(DrawnLayers, TheMiniViewShowsTheSkyAndTheGridOfItsOwnCamera) {
    const auto miniViewShows = [this] { return Shown().At(210, 100); };
    Send<pb::SetViewMode>(kCameraMode);
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    EXPECT_THAT(miniViewShows(), IsColor(kFree));
    EXPECT_THAT(Shown().At(200, 200), IsColor(kFirst)) << "the camera view";

    // An edit of the camera shown, while another is current, shows at once.
    Send<pb::EditCameraNode>(R"({"operType": "SetBgStartColor", "optColor": {"g": 255, "a": 255}})");
    EXPECT_THAT(miniViewShows(), IsColor({0, 255, 0, 255}));

    Send<pb::SetCamera>(R"({"id": "c_0"})");
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    Send<pb::SetMiniView>(R"({"oper": "Camera", "cameraIndex": 1, "position": {"x": -1, "z": 400, "w": 160}})");
    EXPECT_THAT(miniViewShows(), IsColor(kFirst, 80)) << "under the lines of camera 1's grid";
    EXPECT_THAT(Shown().At(400, 600), IsColor({0, 255, 0, 255})) << "the free view";

    // Camera 1 without a grid, the free view with its ground: the upper half of the mini view, above its orientation
    // cube, is all sky.
    Send<pb::EditCameraNode>(R"({"operType": "SetGridState", "cameraIndex": 1, "optValue": 0})");
    Send<pb::EditCameraNode>(R"({"operType": "SetGridState", "optValue": 1})");
    const Image shown = Shown();
    int sky = 0;
    for (int y = 100; y < 180; ++y) {
        for (int x = 165; x < 255; ++x) sky += Difference(shown.At(x, y), kFirst) <= 1 ? 1 : 0;
    }
    EXPECT_EQ(sky, 90 * 80);
    EXPECT_LT(CountPixels(shown, {0, 255, 0, 255}, 1), 540 * 960 - 90 * 160) << "the free view's ground";
}

// A frame asked to stay where it is stays where it was put, across a load that makes the mini view anew.
TEST_F(Layers, TheMiniViewsFrameKeepsItsPlaceAcrossALoad) {
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    ASSERT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{165, 20, 90, 160}));
    SaveAndReload();
    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": -1, "position": {"x": -1, "z": 400, "w": 160}})");
    EXPECT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{165, 20, 90, 160}));
    EXPECT_TRUE(view.cameraMini()->IsRunning());

    // Dragged by the editor's frame, which moves it directly.
    view.layers->miniView->GetRect().Parent()->SetAnchoredPosition({30, 40});
    SaveAndReload();
    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": -1, "position": {"x": -1, "z": 400, "w": 160}})");
    EXPECT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{185, 40, 90, 160}));
}

// The mini camera has its own ranges for the near and far planes, and the shown camera's field of view, however that
// camera's lens is changed.
// A page of another shape gives the camera's picture that shape, and the mini view shows it so, not squeezed.
TEST_F(Layers, TheMiniViewTakesTheShapeOfANewPage) {
    Send<pb::SetViewMode>(kCameraMode);
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 20, "z": 240, "w": 240}})");
    for (const auto& [page, shown] : {std::pair{R"({"pageSize": {"width": 1080, "height": 1920}})", Vec2{135, 240}},
                                      std::pair{R"({"pageSize": {"width": 1920, "height": 1080}})", Vec2{240, 135}}}) {
        SCOPED_TRACE(page);
        Send<pb::OpenPainting>(page);
        EXPECT_THAT(view.layers->miniView->GetRect().Size(), IsNear(shown, 0.5f));
    }
}

// A page is laid over a virtual camera's picture; a mini view of the free view goes on showing the free view.
TEST_F(Layers, AMiniViewOfTheFreeViewKeepsItsPictureWhenAPageOpens) {
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0, "position": {"x": 10, "y": 20, "z": 240, "w": 240}})");
    const Shared<Texture> freeView = view.GetMiniViewMainRT();
    ASSERT_TRUE(freeView);
    for (const char* type : {"Manga", "Normal"}) {
        SCOPED_TRACE(type);
        Send(Msg<pb::OpenPainting>(fmt::format(R"({{"isNeedBlend": true, "type": "{}",
            "pageSize": {{"width": 540, "height": 960}}, "originSize": {{"width": 540, "height": 960}},
            "kuvoLayer": {{"nodes": [{{"visible": true, "bgColor": {{"r": 255, "g": 255, "b": 255, "a": 255}}}},
                {{"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
                  "mask": [0, 0, 540, 0, 540, 960, 0, 960],
                  "nodes": [{{"visible": true, "opacity": 1, "layerType": "Render"}}]}}]}}}})",
                                               type)));
        Await(pb::Command::OpenComplete);
        EXPECT_EQ(view.GetMiniViewMainRT(), freeView);
        EXPECT_TRUE(view.CheckDeputyCameraMini(*view.cameraMini()));
    }
}

TEST_F(Layers, TheMiniCameraFollowsTheLensOfTheCameraItShows) {
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1})");
    const Ref<ArchiveCamera> shown = CameraCom::FindCamera("c_1");
    const auto Expect = [&](float fieldOfView, float near, float far, std::string_view after) {
        EXPECT_FLOAT_EQ(view.cameraMini()->fieldOfView, fieldOfView) << after;
        EXPECT_FLOAT_EQ(view.cameraMini()->nearPlane, near) << after;
        EXPECT_FLOAT_EQ(view.cameraMini()->farPlane, far) << after;
    };
    Send<pb::EditCameraNode>(R"({"operType": "SetLensFov", "cameraIndex": 1, "optValue": 50})");
    Send<pb::EditCameraNode>(R"({"operType": "SetNearPlan", "cameraIndex": 1, "optValue": 0})");
    Send<pb::EditCameraNode>(R"({"operType": "SetFarPlan", "cameraIndex": 1, "optValue": 100})");
    Expect(72.5f, 0.3f, 1000, "edits");

    // Another lens brings back its own field of view.
    pb::CameraLensDistortion lens =
        Msg<pb::CameraLensDistortion>(R"({"lType": "WaiAngle", "intensity": {"sValue": 50}})");
    pb::EditCameraPostEffects effect =
        Msg<pb::EditCameraPostEffects>(R"({"cameraIndex": 1, "operTpye": "SetData", "mType": "CameraLensDistortion"})");
    effect.mutable_msg()->PackFrom(lens);
    Send(effect);
    ASSERT_NE(shown->FieldOfView(), 72.5f);
    Expect(shown->FieldOfView(), 0.3f, 1000, "a lens of another kind");

    // Played keys set the planes directly.
    shown->SetCameraNear(50);
    shown->SetCameraFar(0);
    RunFrames();
    Expect(shown->FieldOfView(), 5.15f, 11, "played planes");
}

// The free view may be looked at square on from a fixed side; the mini view that shows it looks the same way.
TEST_F(Layers, TheMiniViewShowsTheFreeViewInItsProjection) {
    Camera& free = *view.cameraDeputy();
    free.orthographic = true;
    free.orthographicSize = 3;
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0})");
    RunFrames();
    EXPECT_TRUE(view.cameraMini()->orthographic);
    EXPECT_FLOAT_EQ(view.cameraMini()->orthographicSize, 3);
    free.orthographicSize = 2;
    RunFrames();
    EXPECT_FLOAT_EQ(view.cameraMini()->orthographicSize, 2) << "as the free view zooms";

    Send<pb::SetMiniView>(R"({"oper": "Camera", "cameraIndex": 1})");
    RunFrames();
    EXPECT_FALSE(view.cameraMini()->orthographic) << "a virtual camera has a lens";
    free.orthographic = false;
    Send<pb::SetMiniView>(R"({"oper": "Camera", "cameraIndex": 0})");
    RunFrames();
    EXPECT_FALSE(view.cameraMini()->orthographic);
}

// The scene carries the current camera's effects, which the mini view shows only while they are its camera's or the
// free view's, however the current camera has been chosen.
TEST_F(Layers, TheMiniViewHasEffectsOnlyWhileItsCameraOrTheFreeViewIsCurrent) {
    const int shown = Find<ArchiveCamera>(Ask<pb::CreateCameraFinish>(pb::CreateCamera{}).cindex())->cameraIndex;
    Send<pb::SetMiniView>(fmt::format(R"({{"oper": "Open", "cameraIndex": {}}})", shown).c_str());
    const struct {
        const char* mode;
        const char* camera;  // Chosen after the mode; none keeps the one that the mode chose.
        bool isOn;
    } kSteps[] = {
        {"Default", nullptr, true}, {"Camera", nullptr, false}, {"Camera", "c_2", true},
        {"Camera", "c_1", false},   {"Default", nullptr, true},
    };
    for (const auto& step : kSteps) {
        Send<pb::SetViewMode>(fmt::format(R"({{"mode": "{}"}})", step.mode).c_str());
        if (step.camera) Send<pb::SetCamera>(fmt::format(R"({{"id": "{}"}})", step.camera).c_str());
        EXPECT_EQ(view.GetMiniPostProcessing(), step.isOn) << step.mode << " " << World::Com<CameraCom>()->curVCameraId;
    }
}

// The free view, which cannot be deleted, takes over from a camera that goes, whether the mini view is open or not.
TEST_F(Layers, AMiniViewWhoseCameraIsDeletedTurnsToTheFreeView) {
    // A camera away from the free view: its entity and its camera number.
    const auto NewCamera = [this]() -> std::pair<int, int> {
        const int entity = Ask<pb::CreateCameraFinish>(pb::CreateCamera{}).cindex();
        Find(entity)->GetTransform().SetWorldPose({{3, 2, -6}, {}});
        return {entity, Find<ArchiveCamera>(entity)->cameraIndex};
    };
    const auto MiniView = [this](const char* oper, int camera) {
        Send<pb::SetMiniView>(fmt::format(R"({{"oper": "{}", "cameraIndex": {}}})", oper, camera).c_str());
    };
    const auto Delete = [this](int entity) { Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", entity).c_str()); };
    const auto ShowsFreeView = [this] {
        EXPECT_EQ(view.GetMiniViewMainRT(), World::Com<ResCom>()->deputyMiniCameraRT);
        EXPECT_THAT(view.cameraMini()->GetTransform().Position(),
                    IsNear(view.cameraDeputy()->GetTransform().Position()));
        EXPECT_EQ(view.miniCameraIndex, 0);
        EXPECT_EQ(World::Com<PaintingCom>()->GetMiniCamIndex(), 0) << "the page follows it";
    };

    auto [entity, number] = NewCamera();
    MiniView("Open", number);
    ASSERT_THAT(view.cameraMini()->GetTransform().Position(), IsNear(Vec3{3, 2, -6}));
    Delete(entity);
    RunFrames(2);
    ShowsFreeView();

    std::tie(entity, number) = NewCamera();
    MiniView("Camera", number);
    ASSERT_EQ(view.miniCameraIndex, number);
    MiniView("Close", -1);
    Delete(entity);
    MiniView("Open", -1);
    SCOPED_TRACE("opened again without naming a camera");
    ShowsFreeView();
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(DrawnLayers, TheViewCamerasHollowOutMaskDarkensAllButItsFrame) {
    const auto Mask = [this](const char* json) {
        Send(pb::Command::SetCameraHollowOutMask, Msg<pb::CameraHollowOutMask>(json));
    };
    const auto sides = [this] {
        const Image shown = Shown();
        return std::array{shown.At(270, 480), shown.At(270, 20), shown.At(270, 940)};
    };
    // Blending is linear: 15 % of full red is encoded as 108.
    const Color32 black{0, 0, 0, 255}, darkened{108, 0, 0, 255};
    Mask(R"({"index": 0, "w": 16, "h": 9, "opacity": 100, "isOn": true})");
    EXPECT_THAT(sides(), ElementsAre(IsColor(kFree), IsColor(black), IsColor(black))) << "a 16:9 frame across";

    Mask(R"({"index": 0, "w": 16, "h": 9, "opacity": 85, "isOn": true})");
    EXPECT_THAT(sides(), ElementsAre(IsColor(kFree), IsColor(darkened, 2), IsColor(darkened, 2)));

    Mask(R"({"index": 1, "w": 1, "h": 1, "opacity": 100, "isOn": false})");
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    EXPECT_THAT(sides(), ElementsAre(IsColor(kFirst), IsColor(kFirst), IsColor(kFirst))) << "that camera has none";
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    EXPECT_THAT(sides(), ElementsAre(IsColor(kFree), IsColor(darkened, 2), IsColor(darkened, 2)));

    Mask(R"({"index": 0, "w": 16, "h": 9, "opacity": 85, "isOn": false})");
    EXPECT_THAT(sides(), ElementsAre(IsColor(kFree), IsColor(kFree), IsColor(kFree)));
}

// A view moved into a rectangle of another shape shows the middle of the picture at one scale, so that the scene keeps
// its proportions: a box that stands in the middle of the screen keeps its width over its height.
TEST_F(DrawnLayers, AViewMovedIntoARectangleOfAnotherShapeKeepsTheScenesProportions) {
    // Well in front of the free view, and small in it.
    RunFrames();
    const Transform& eye = view.cameraDeputy()->GetTransform();
    AddProp("pro_box", eye.Position() + eye.Forward() * 12.0f);
    const auto boxIn = [](const Image& shown, Rect area) {
        Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (int y = ToInt(area.y); y < ToInt(area.y + area.height); ++y) {
            for (int x = ToInt(area.x); x < ToInt(area.x + area.width); ++x) {
                if (Difference(shown.At(x, y), kFree) <= 40) continue;
                low = Min(low, Vec2{ToVec2(Vec2Int{x, y})});
                high = Max(high, Vec2{ToVec2(Vec2Int{x, y})});
            }
        }
        return Rect::Between(low, high);
    };
    const Rect whole = boxIn(Shown(), {0, 0, 540, 960});
    ASSERT_GT(whole.width, 20);
    ASSERT_GT(whole.height, 20);

    // A square view as wide as half the screen shows the middle half of the picture's height at half its size.
    const auto moveTo = [this](int mode) {
        pb::SetViewMode request = Msg<pb::SetViewMode>(
            R"({"mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 270, "height": 240}})");
        request.set_mode(static_cast<pb::SetViewMode::ViewMode>(mode));
        Send(pb::Command::SetViewMode, request);
    };
    for (const int mode : {pb::SetViewMode::Mixed, pb::SetViewMode::None}) {
        SCOPED_TRACE(mode);
        moveTo(mode);
        const Rect moved = boxIn(Shown(), {0, 0, 270, 240});
        EXPECT_NEAR(moved.width, whole.width / 2, 2);
        EXPECT_NEAR(moved.height, whole.height / 2, 2);
        EXPECT_NEAR(moved.Center().y, (whole.Center().y - 240) / 2, 2);
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
    }

    // The free view's hollow-out frame, 100 by 200 pixels of its picture, is halved with it: x from 110 to 160 and y
    // from 70 to 170 in the middle of the view.
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 0, "w": 100, "h": 200, "opacity": 100, "isOn": true})"));
    moveTo(pb::SetViewMode::Mixed);
    ExpectHole(Shown(), std::nullopt, {{135, 160}, {150, 80}}, {170, 120}, {135, 180});
}

// The free view's frame is measured in pixels of the screen; a view that shows the free view's picture in a rectangle
// of half the screen's size shows the frame halved with it.
TEST_F(DrawnLayers, AFreeViewMovedIntoARectangleShowsItsFrameScaledWithIt) {
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 0, "w": 270, "h": 480, "opacity": 100, "isOn": true})"));
    Send<pb::SetViewMode>(
        R"({"mode": "Mixed", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 270, "height": 480}})");
    // The hole is 135 by 240 in the middle of the view: x from 67 to 202, y from 120 to 360.
    ExpectHole(Shown(), kFree, {{135, 240}, {195, 350}}, {235, 240}, {135, 400});
}

// Moved into a rectangle of half its size, the camera view's picture is shown halved, and its frame with it.
TEST_F(DrawnLayers, ACameraViewMovedIntoARectangleShowsItsFrameScaledWithIt) {
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 270, "height": 480}})");
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 135, "h": 120, "opacity": 100, "isOn": true})"));
    Send<pb::SetViewMode>(
        R"({"mode": "Mixed", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 135, "height": 240}})");
    // The hole is 68 by 60 in the middle of the view: x from 34 to 101, y from 90 to 150.
    ExpectHole(Shown(), kFirst, {{67, 120}, {88, 140}}, {115, 120}, {67, 170});
}

// A frame in pixels is measured on the page, as a masked capture cuts it; a view half the page's size shows it halved.
TEST_F(DrawnLayers, TheCameraViewsHollowOutFrameIsScaledFromThePageToTheView) {
    OpenPage(R"({"type": "Normal", "pageSize": {"width": 1080, "height": 1920}})");
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 270, "height": 480}})");
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 540, "h": 480, "opacity": 100, "isOn": true})"));
    // The hole is 135 by 120 in the middle of the view: x from 68 to 203, y from 180 to 300.
    ExpectHole(Shown(), kFirst, {{135, 240}, {190, 290}}, {230, 240}, {135, 330});

    OpenPage(R"({"type": "Normal", "pageSize": {"width": 2160, "height": 3840}})");
    EXPECT_THAT(Shown().At(190, 290), IsColor(Color32{0, 0, 0, 255}))
        << "a larger page in the same view halves the frame again";
    EXPECT_THAT(Shown().At(135, 240), IsColor(kFirst));
}

TEST_F(DrawnLayers, TheMiniViewsHollowOutFrameIsScaledFromThePageToTheMiniView) {
    OpenPage(R"({"type": "Normal", "pageSize": {"width": 1080, "height": 1920}})");
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 540, "h": 480, "opacity": 100, "isOn": true})"));
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    ASSERT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{165, 20, 90, 160}));
    // The hole is 45 by 40 in the middle of the mini view: x from 187 to 233, y from 80 to 120.
    ExpectHole(Shown(), std::nullopt, {{210, 100}, {228, 115}}, {242, 100}, {210, 130});
}

// Without a page, a frame in pixels is measured on the camera's own picture, which the mini view shows smaller.
TEST_F(DrawnLayers, WithoutAPageTheMiniViewsFrameIsScaledFromTheCamerasPicture) {
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 270, "height": 480}})");
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 135, "h": 120, "opacity": 100, "isOn": true})"));
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    ASSERT_EQ(view.layers->miniView->GetRect().WorldRect(), (Rect{165, 20, 90, 160}));
    // A third of the picture's size: the hole is 45 by 40 in the middle of the mini view, x from 187 to 233 and y from
    // 80 to 120.
    ExpectHole(Shown(), std::nullopt, {{228, 115}}, {242, 100}, {210, 130});
}

// The free view's frame is measured in pixels of the screen, over which the main view shows it; the mini view shows
// that view smaller, and the frame with it.
TEST_F(DrawnLayers, TheMiniViewShowsTheFreeViewsFrameAtItsOwnSize) {
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 0, "w": 270, "h": 480, "opacity": 100, "isOn": true})"));
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0, "position": {"x": 10, "y": 20, "z": 400, "w": 160}})");
    const Rect mini = view.layers->miniView->GetRect().WorldRect();
    ASSERT_THAT(mini.Center(), IsNear(Vec2{210, 100}, 0.5f));
    ASSERT_FLOAT_EQ(mini.height, 160);
    // A sixth of the screen's height: the hole is 45 by 80 in the middle of the mini view, x from 188 to 233 and y from
    // 60 to 140.
    const Image shown = Shown();
    ExpectHole(shown, kFree, {{210, 100}, {228, 135}}, {242, 100}, {210, 150});
    EXPECT_THAT(shown.At(270, 480), IsColor(kFree)) << "the main view's own frame";
}

TEST_F(DrawnLayers, TheWhiteFrameReachesTheLastPixel) {
    view.CreateWhiteFrame(203, 101, 0.125f);
    const Image frame = view.rtWF->Read();
    EXPECT_EQ(CountPixels(frame, {255, 255, 255, 255}), 203 * 101 - (203 - 52) * (101 - 52));
    EXPECT_EQ(frame.At(26, 26).a, 0);
}

// The modes that switch no camera leave the screen showing the picture it showed, so the main camera counts as shown
// after the camera view, and as unseen, to be drawn only for what takes its picture away, after the free view.
TEST_F(Layers, TheMainCameraCountsAsShownWhileTheScreenShowsItsPicture) {
    const auto shown = [&] { return std::ranges::count(Drafts().unseen, view.cameraMain()) == 0; };
    const auto enter = [this](std::string_view mode) {
        Send<pb::SetViewMode>(fmt::format(R"({{"mode": "{}", "mixedStartPos": {{"x": 20, "y": 100}},
            "mixedViewSize": {{"width": 400, "height": 200}}}})",
                                          mode)
                                  .c_str());
    };
    const struct {
        const char* before;
        const char* mode;
        bool shown;
    } kCases[] = {
        {"Camera", "Default", false}, {"Default", "Camera", true}, {"Default", "Mixed", false},
        {"Default", "Manga", false},  {"Default", "None", false},  {"Camera", "Mixed", true},
        {"Camera", "Manga", true},    {"Camera", "None", true},
    };
    for (const auto& [before, mode, expected] : kCases) {
        enter(before);
        enter(mode);
        EXPECT_EQ(shown(), expected) << mode << " after " << before;
    }
}

TEST_F(Layers, AFadeDelaysTheAnswerButNotTheSwitch) {
    Send<pb::SetViewMode>(R"({"mode": "Camera", "playAnimation": true})");
    EXPECT_EQ(view.mainCamera(), view.cameraMain());
    RunSeconds(0.19);
    EXPECT_GT(view.frontLayer->color.a, 0.75f);
    RunSeconds(0.15);
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
    RunSeconds(0.1);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("SetViewMode"));
    EXPECT_FALSE(view.frontLayer->IsRunning());
}

// The device draws at most 16384 pixels a side.
TEST_F(Layers, AViewWiderThanTheDeviceDrawsIsAnsweredAndShownFromACoarserPicture) {
    const auto reply = Ask<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 40000, "height": 400}})");
    EXPECT_EQ(reply.mixedviewsize().width(), 40000);
    EXPECT_EQ(view.cameraMain()->PixelSize(), (Vec2Int{16384, 164}));
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, view.cameraMain()->target);
    EXPECT_EQ(view.GetCurViewSize(), (Vec2{40000, 400}));
}

TEST_F(Layers, ScreenPointsAreMappedIntoThePageOrItsPanel) {
    // Without a page the picture fills the view, as on a one-picture page.
    Send<pb::SetViewMode>(kCameraMode);
    SetCameraPictureSize({800, 400});
    EXPECT_EQ(view.OffsetRect(), (Rect{20, 100, 2, 200}));
    SetCameraPictureSize({400, 200});

    OpenPage(R"({"pageSize": {"width": 800, "height": 400}})");
    Send<pb::SetViewMode>(kCameraMode);
    EXPECT_EQ(view.OffsetRect(), (Rect{20, 100, 1, 200}));
    // A picture drawn finer than the view shows it, as after the window has shrunk, or coarser, after it has grown.
    for (const auto& [picture, factor] : {std::pair{Vec2Int{800, 400}, 2.0f}, std::pair{Vec2Int{300, 150}, 0.75f}}) {
        SetCameraPictureSize(picture);
        EXPECT_EQ(view.OffsetRect(), (Rect{20, 100, factor, 200})) << picture.x;
    }

    OpenPage(R"({"type": "Manga", "pageSize": {"width": 800, "height": 400}})");
    World::Com<PaintingCom>()->curGridRect = {100, 40, 300, 200};
    auto request = Msg<pb::SetViewMode>(kCameraMode);
    Send(request);
    EXPECT_EQ(view.OffsetRect(), (Rect{70, 120, 2, 0}));
    request.set_focusmode(true);
    Send(request);
    EXPECT_EQ(view.OffsetRect(), (Rect{20, 100, 1, 0}));
}

TEST_F(Layers, NeighbouringPagesKeepTheirPlacesAroundAMissingOne) {
    auto request = Msg<pb::LoadMangaBg>(R"({"offset": {"x": 100, "y": 300, "z": 40}})");
    SavePng(DataPath("page.png"), Image(4, 6));
    for (const char* name : {"missing.png", "page.png", "page.png", "page.png", "page.png"}) {
        request.add_paths(DataPath(name));
    }
    Send(request);
    EXPECT_THAT(ReceivedMethods(), IsEmpty()) << "No page is open";

    OpenPage(R"({"pageSize": {"width": 1000, "height": 2000}})");
    Send(request);
    Send(request);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("LoadMangaBg"));
    std::vector<Rect> pages;
    for (const auto& page : view.layers->mangaPanel->GetComponentsInChildren<RawImage>()) {
        pages.push_back(page->GetRect().WorldRect());
    }
    EXPECT_THAT(pages, ElementsAre(Rect{100, 4380, 4, 6}, Rect{100, -1740, 4, 6}, Rect{100, -3780, 4, 6}));
}

TEST_F(Layers, OnlyStartPlaysAFlipBook) {
    view.AddTest2DAnimate();
    RunFrames(2);
    const Ref<RawImage> page = view.layers->curView->layerTop->GetComponentInChildren<RawImage>();
    const auto turnsAfter = [&](const char* command) {
        Send<pb::WorldlineCtrl>(command);
        const Shared<Texture> before = page->texture;
        RunSeconds(0.2);
        return page->texture != before;
    };
    EXPECT_TRUE(turnsAfter(R"({"type": "Start"})"));
    EXPECT_FALSE(turnsAfter(R"({"type": "Pause"})"));
    EXPECT_FALSE(turnsAfter(R"({"type": "Resume"})"));
}

TEST_F(Layers, AnUnknownOrientationIsIgnored) {
    Send<pb::SetScreenOrientation>(R"({"oriType": "LandscapeR"})");
    Send<pb::SetScreenOrientation>(R"({"oriType": 9})");
    EXPECT_EQ(Screen::Get().requestedOrientation, ScreenOrientation::LandscapeRight);
}

TEST_F(Layers, OnlyNearArmHandlesGetALetter) {
    view.mainCamera()->GetTransform().SetPosition({});
    view.RenderIKText(IKtype::LeftHand, {0, 0, 1}, 0.02f, true);
    view.RenderIKText(IKtype::RightHand, {0, 0, 1.01f}, 0.02f, true);
    view.RenderIKText(IKtype::Head, {0, 0, 0.5f}, 0.02f, true);
    EXPECT_EQ(SceneObject::FindAll<IKRenderUI>().size(), 1u);
    view.SetIKRenderActive(false);
    EXPECT_THAT(SceneObject::FindAll<IKRenderUI>(), IsEmpty());
}

TEST_F(EngineTest, ViewCommandsBeforeASceneAreRefused) {
    Send<pb::SetViewMode>(kCameraMode);
    Send<pb::SetMiniView>(R"({"oper": "Open"})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("SetViewMode needs"), HasSubstr("SetMiniView needs")));
    EXPECT_TRUE(World::Com<LayerCom>()->IsViewModeDefault());
}

}  // namespace
}  // namespace Kuvo3
