/*
 * Renders pictures of a view and compares single pixels or whole-picture counts with the expected
 * colours, for the ground grid, the background gradient and the frame overlay. The GridAndSky
 * tests change state through JSON messages, the shared SceneLine and static painting switches,
 * then take a new picture, since an earlier one doesn't show later changes. The Composition test
 * reads the overlay's texture instead of a picture, and the snapping test needs no view at all.
 */
#include "viewport/grid/scene_line.h"

#include "platform/rendering/environment.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/view_test.h"
#include "viewport/grid/view_grid_component.h"

namespace Kuvo3 {
namespace {

using testing::Not;

constexpr Color32 kDefaultGray{71, 71, 71, 255}, kStart{255, 0, 0, 255}, kEnd{0, 0, 255, 255};

class GridAndSky : public DrawingViewTest {
protected:
    // The value is pasted in as a raw JSON member, key included: "optValue": 0 ends up beside
    // cType and operType in one object. Braces inside the value need no doubling, because fmt
    // parses only the format string.
    void Edit(std::string_view operType, std::string_view value) {
        Send(Msg<pb::EditCameraNode>(fmt::format(R"({{"cType": "CurUse", "operType": "{}", {}}})", operType, value)));
    }
    /// The brightest pixel at a point of the ground.
    float BrightnessAt(const Image& picture, Vec3 point) const {
        const Vec3 pixel = view->WorldToScreenPoint(point);
        const int x = RoundToInt(pixel.x), y = RoundToInt(pixel.y);
        // A thin line that projects onto a pixel border may land in either column, so the brighter
        // of the two counts. The point must project to x of at least 1.
        return std::max(Brightness(picture.At(x, y)), Brightness(picture.At(x - 1, y)));
    }

    SceneLine& line = *Ring::Get().GetSingleton<SceneLine>();
};

TEST_F(GridAndSky, TheGroundHasLinesThatEverySwitchRemoves) {
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 1, "disType": 131072})");
    LookFrom({0, 3, -0.5f}, {});
    for (const int size : {20000, 20}) {
        line.SetGridSize(size);
        const Image picture = Picture();
        SavePicture(fmt::format("grid_{}", size), picture);
        // Lines are 0.3 apart. Depth 0.15 is halfway between two cross lines, so only lines
        // running away from the camera are hit, and x + 0.15 is the middle of a cell, where the
        // background's 71 must remain.
        for (const float x : {-0.6f, -0.3f, 0.3f, 0.6f}) {
            EXPECT_GT(BrightnessAt(picture, {x, 0, 0.15f}), 85) << x << " of " << size;
            EXPECT_NEAR(BrightnessAt(picture, {x + 0.15f, 0, 0.15f}), 71, 1) << x << " of " << size;
        }
    }

    // Takes a new picture on each call. One pixel off the gray by more than the tolerance makes
    // the count miss 57600.
    const auto isBare = [this] { return CountPixels(Picture(), kDefaultGray, 1) == 240 * 240; };
    line.showXYZLine = false;
    EXPECT_TRUE(isBare());
    // Back on before the next switch is tried; otherwise the picture would be bare whatever
    // SetGridState did.
    line.showXYZLine = true;
    Edit("SetGridState", R"("optValue": 0)");
    EXPECT_TRUE(isBare());
    Edit("SetGridState", R"("optValue": 1)");
    EXPECT_FALSE(isBare());
    // The grid state is still 1 here, so the bare picture must come from the display type alone.
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 1, "disType": 512})");
    EXPECT_TRUE(isBare());
}

TEST_F(GridAndSky, EachGradientPutsItsColoursInTheirPlaces) {
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 1, "disType": 512})");
    Edit("SetBgStartColor", R"("optColor": {"r": 255, "a": 255})");
    Edit("SetBgEndColor", R"("optColor": {"b": 255, "a": 255})");
    Edit("SetFarPlan", R"("optValue": 100)");
    const struct {
        pb::RTCameraBackgroundType type;
        int angle;
        // Pixels where the pure start and end colours are expected. In a 240 pixel picture 0 and
        // 239 are the edges and 120 the middle, so Round runs from the centre to a corner.
        Vec2Int start, end;
    } cases[] = {{pb::Linear, 0, {120, 239}, {120, 0}},
                 {pb::Linear, 90, {0, 120}, {239, 120}},
                 {pb::Round, 0, {120, 120}, {0, 239}},
                 {pb::Symmetric, 0, {0, 120}, {120, 239}}};
    for (const auto& [type, angle, start, end] : cases) {
        Edit("SetFillBgColorType", fmt::format(R"("optValue": {})", static_cast<int>(type)));
        // Sent for every case, so that the 90 of the second doesn't carry over into Round.
        Edit("SetFillBgAngle", fmt::format(R"("optValue": {})", angle));
        const Image picture = Picture();
        EXPECT_THAT(picture.At(start.x, start.y), IsColor(kStart, 2)) << type;
        EXPECT_THAT(picture.At(end.x, end.y), IsColor(kEnd, 2)) << type;
    }

    // Every texel is the same green, so filtering can't alter the result. The last case left
    // Symmetric active, which has the start colour at the left of the middle row; the checks below
    // rely on that.
    line.SetMainTex(MakeShared<Texture2D>(Image(2, 2, {0, 255, 0, 255})));
    EXPECT_THAT(Picture().At(5, 120), IsColor({0, 255, 0, 255}));
    World::Com<PaintingCom>()->IsShotTo2D = true;
    EXPECT_THAT(Picture().At(5, 120), IsColor(kStart, 2));
    PaintingCom::SetSkyPaintingEnbale(false);
    EXPECT_THAT(Picture().At(5, 120), Not(IsColor(kStart, 30)));
}

TEST_F(GridAndSky, TheGradientCoversTheWholeViewOfAnyCamera) {
    const Ref<Camera> eye = SceneObject::Create("eye")->AddComponent<Camera>();
    // The up vector is tilted, so the camera is rolled as well as moved and turned.
    eye->GetTransform().SetWorldPose({{1, 2, 3}, Quat::Look({0.3f, -0.2f, 1}, {0.5f, 1, 0})});
    line.showSk = true;
    const struct {
        bool orthographic;
        float fieldOfView, farPlane;
        Vec2Int size;
    } cases[] = {{false, 60, 50, {100, 300}},
                 {false, 5, 1000, {300, 100}},
                 {false, 170, 0.5f, {100, 100}},
                 {true, 60, 50, {100, 300}},
                 {true, 60, 2, {300, 100}}};
    for (const auto& [orthographic, fieldOfView, farPlane, size] : cases) {
        eye->orthographic = orthographic;
        eye->fieldOfView = fieldOfView;
        eye->farPlane = farPlane;
        eye->target = RenderTarget::Take({.size = size});
        EXPECT_TRUE(line.SkyCoversView(*eye)) << orthographic << " " << fieldOfView << " " << size.x;
    }
    // The same camera passed a moment ago, so the result must follow this flag and not only the
    // geometry.
    line.showSk = false;
    EXPECT_FALSE(line.SkyCoversView(*eye));
}

// Beneath the gradient the sky is spared; without the gradient it fills every pixel again.
TEST_F(GridAndSky, TheSkyShowsWhereverTheGradientIsNotDrawn) {
    Send<pb::SwitchDisplay>(R"({"operType": "SetData", "cameraIndex": 1, "disType": 512})");
    Edit("SetBgStartColor", R"("optColor": {"r": 255, "a": 255})");
    Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Color");
    Environment::Get().sky->SetColor("_Tint", {0, 1, 0, 1});
    // Needed for the green to appear once the gradient is off.
    view->background = Camera::Background::Sky;
    constexpr int kAll = 240 * 240;
    EXPECT_EQ(CountPixels(Picture(), kStart, 2), kAll);
    PaintingCom::SetSkyPaintingEnbale(false);
    EXPECT_EQ(CountPixels(Picture(), {0, 255, 0, 255}, 2), kAll);
    PaintingCom::SetSkyPaintingEnbale(true);
    EXPECT_EQ(CountPixels(Picture(), kStart, 2), kAll);
}

using Composition = ViewTest;

TEST_F(Composition, AidsFollowTheCameraAndTheViewsShape) {
    Send<pb::EditCameraNode>(R"({"cType": "CurUse", "operType": "SetSafeBoxStatu", "optValue": 8})");
    // One texture pixel to one of the screen, so that the lines are one pixel thin.
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 1000, "height": 500}})");
    const RawImage& overlay = *World::Com<LayerCom>()->layers->curView->gridLayer->GetComponent<RawImage>();
    // Looks the texture up on each call, so it stays right if a message replaces the texture.
    const auto isPainted = [&](int x, int y) { return overlay.texture.As<Texture2D>()->Pixels().At(x, y).a == 255; };
    EXPECT_EQ(overlay.texture->Size(), (Vec2Int{1000, 500}));
    // Columns 14 and 986 mirror each other in a width of 1000. Row 7 is painted at 100 but clear
    // at 101, so the line has gaps.
    EXPECT_TRUE(isPainted(100, 7) && isPainted(900, 7) && isPainted(14, 7) && isPainted(986, 7));
    EXPECT_FALSE(isPainted(0, 7) || isPainted(101, 7));

    Send<pb::EditCameraNode>(R"({"cType": "CurUse", "operType": "SetSafeBoxStatu", "optValue": 6})");
    // Rows 450 and 400 lie 10 and 20 percent in from the edge of 500, as columns 100 and 200 do in
    // 1000. Column 200 is painted at row 110 but clear at 60, so the inner lines stop short of the
    // outer frame.
    EXPECT_TRUE(isPainted(100, 60) && isPainted(900, 450) && isPainted(200, 110) && isPainted(500, 400));
    EXPECT_FALSE(isPainted(100, 7) || isPainted(200, 60));
    Send<pb::SetViewMode>(R"({"mode": "Mixed"})");
    EXPECT_FALSE(overlay.IsEnabled());
}

TEST(GridSnapping, FindsTheNearestCornerOnTheGround) {
    // Each axis rounds to a multiple of 0.3 and the height is dropped: 0.7 / 0.3 is 2.33, giving
    // 0.6, and -0.8 / 0.3 is -2.67, giving -0.9. Truncating toward zero would give -0.6.
    EXPECT_THAT(SceneLine::GetGridPosByInputCameraRay({0.7f, 5, -0.8f}), IsNear(Vec3{0.6f, 0, -0.9f}));
}

}  // namespace
}  // namespace Kuvo3
