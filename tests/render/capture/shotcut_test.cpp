/*
 * Checks the arithmetic that crops masked pictures on plain numbers, then whole captures in a
 * running scene. A request message goes in, by Send or by Queue, frames run until a notice or a
 * CatchedError comes back, and the PNG on disk is read and compared with a size, another shot or
 * the screen. The camera view's plain shots are answered within Send itself, while a ShotcutPNG
 * spreads over frames and hides overlays meanwhile, so many tests also look at what the capture
 * leaves behind. Answers gather in the shared list of received messages; before Queue a test
 * empties it by hand, or an old notice would end the wait.
 */
#include "render/capture/shotcut.h"

#include <ranges>

#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/geometry/primitives.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "render/capture/capture_test.h"
#include "render/layers/layers_component.h"
#include "scene/actors/archive_actor.h"
#include "viewport/bounds/bound_box.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"
#include "viewport/outline/play_highlight_anim.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Shot = pb::CapturePainting;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// The two 640 x 480 cases pin the edge between the readings: 32 to 1 is still a proportion and
// gives 640 x 20, while 33 to 1 is taken as pixels and gives a strip of 33 x 1. Fractions are
// dropped: 16 to 9 across 1000 pixels is 562.5 high, taken as 562, and (1000 - 562) / 2 sets it at
// 219. A term of zero or less yields no rectangle at all.
TEST(HollowOutCrop, TheMaskIsCentredInThePictureAndKeptInsideIt) {
    const struct {
        Vec2Int picture;
        int w, h;
        std::optional<PixelRect> crop;
    } kCases[] = {
        {{1000, 704}, 400, 300, PixelRect{300, 202, 400, 300}},
        {{1080, 1920}, 400, 300, PixelRect{340, 810, 400, 300}},
        // Small terms are a proportion: the largest such rectangle that fits.
        {{1080, 1920}, 1, 1, PixelRect{0, 420, 1080, 1080}},
        {{1080, 1920}, 4, 3, PixelRect{0, 555, 1080, 810}},
        {{1000, 1000}, 16, 9, PixelRect{0, 219, 1000, 562}},
        {{640, 480}, 32, 1, PixelRect{0, 230, 640, 20}},
        {{640, 480}, 33, 1, PixelRect{303, 239, 33, 1}},
        // Pixels beyond the picture are cut to it.
        {{540, 960}, 2000, 300, PixelRect{0, 330, 540, 300}},
        {{540, 960}, 0, 300, std::nullopt},
        {{540, 960}, 300, -4, std::nullopt},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(HollowOutCrop(test.picture, test.w, test.h), test.crop) << test.w << " x " << test.h;
    }
}

// Staying inside wins over the centre asked for. About (20, 950) a 100 x 100 mask would begin at
// (-30, 900), so it moves to x 0 and to y 960 - 100 = 860. The 4 to 3 proportion fills the width
// as 540 x 405, which leaves no room sideways, and about a centre at height 100 it would begin
// below 0, so it rests at the edge.
TEST(HollowOutCrop, AboutAGivenCentreTheMaskIsKeptInsideThePicture) {
    EXPECT_EQ(HollowOutCrop({540, 960}, 100, 100, Vec2{140, 220}), (PixelRect{90, 170, 100, 100}));
    EXPECT_EQ(HollowOutCrop({540, 960}, 100, 100, Vec2{20, 950}), (PixelRect{0, 860, 100, 100}));
    EXPECT_EQ(HollowOutCrop({540, 960}, 4, 3, Vec2{100, 100}), (PixelRect{0, 0, 540, 405}));
}

// A page with one figure, left in the camera view, where a test stays until it sets another mode.
// The page is 1080 x 1920 and the screen 540 x 960, so the size of a picture tells which of the
// two it was made for.
class Captures : public CaptureTest {
protected:
    Captures() {
        OpenPage(1080, 1920);
        AddFigure();
    }

    // Looked up on every call, so no reference is kept from one scene to the next. It is
    // dereferenced unchecked: the scene must hold a SceneLine.
    SceneLine& Grid() { return *Ring::Get().GetGoEntityCom<SceneLine>(); }
};

TEST_F(Captures, APngShotIsAsLargeAsThePageAndLeavesTheOverlaysAsTheyWere) {
    // One guide is on and the other off, so a capture that ended by switching both on, or both
    // off, would fail the checks at the end.
    Grid().showXYZLine = true;
    Grid().showSk = false;
    const std::string path = DataPath("shot.png");
    Send(Request(Shot::ShotcutPNG, path));
    RunUntil([&] { return Notices() > 0; }, "the notice");
    // Frames beyond the answer, so that a second notice for the same request would be counted too.
    RunFrames(3);

    EXPECT_EQ(Notices(), 1);
    const Image shot = ReadPng(path);
    EXPECT_EQ(shot.width, 1080);
    EXPECT_EQ(shot.height, 1920);
    // The figure stands upright in the middle, its outstretched arms in the upper half; the corners show the sky.
    const Color32 sky = shot.At(2, 2);
    // The bounds start inside out: a picture of nothing but sky leaves top at -1 and bottom at
    // 1920 and fails the assertion after the loop. Rows count upwards, so the row of the arms has
    // to be greater than the middle one.
    int left = shot.width, right = -1, bottom = shot.height, top = -1, widestRow = -1, widest = 0;
    for (int y = 0; y < shot.height; ++y) {
        int rowLeft = shot.width, rowRight = -1;
        for (int x = 0; x < shot.width; ++x) {
            if (Difference(shot.At(x, y), sky) <= 40) continue;
            rowLeft = std::min(rowLeft, x);
            rowRight = std::max(rowRight, x);
        }
        // A row of sky alone has to be skipped, or bottom would become 0 and top 1919 however tall
        // the figure is.
        if (rowRight < 0) continue;
        left = std::min(left, rowLeft), right = std::max(right, rowRight);
        bottom = std::min(bottom, y), top = std::max(top, y);
        if (rowRight - rowLeft > widest) widest = rowRight - rowLeft, widestRow = y;
    }
    ASSERT_GT(top, bottom) << "the figure shows";
    EXPECT_NEAR((left + right) / 2, 540, 150);
    EXPECT_NEAR((bottom + top) / 2, 960, 300);
    EXPECT_GT(top - bottom, right - left);
    EXPECT_GT(widestRow, (bottom + top) / 2) << "the arms are above the middle of the figure";
    EXPECT_TRUE(Grid().showXYZLine);
    EXPECT_FALSE(Grid().showSk);
    EXPECT_TRUE(World::Com<InputCom>()->isShowGL);
    EXPECT_FALSE(World::Com<PaintingCom>()->shotcut->shorcutRT);
}

// In a script without a window nobody sees the axis cube or the screen, and the shot takes the page camera's picture
// alone: that one is drawn, once, and it is the picture that drawing every camera in every frame gives.
TEST_F(Captures, WhereNobodyWatchesAPngShotDrawsThePageCameraAloneAndTheSamePicture) {
    // The watched shot comes first and is the measure. The two files are compared byte for byte,
    // so even a difference of one shade would fail.
    const std::string watched = DataPath("watched.png"), unwatched = DataPath("unwatched.png");
    Send(Request(Shot::ShotcutPNG, watched));
    RunUntil([&] { return Notices() > 0; }, "the first notice");
    RunFrames(3);

    const ScopedValue nobodyWatches(Drafts().unwatched, true);
    // Counted from here to three frames past the answer, so the single picture allowed covers the
    // waiting, the capture itself and the frames that follow it.
    const int64_t before = Pipeline::Get().PicturesDrawn();
    Send(Request(Shot::ShotcutPNG, unwatched));
    RunUntil([&] { return Notices() > 0; }, "the second notice");
    RunFrames(3);
    EXPECT_EQ(Pipeline::Get().PicturesDrawn() - before, 1);
    EXPECT_EQ(ReadFile(unwatched), ReadFile(watched));
}

// A picture out holds the scene as the page draws it: the models of lights and cameras, the bones' handles and the
// gizmo, which only the editor draws, stay out of it and are drawn again afterwards; a prop in the same place shows.
TEST_F(Captures, APngShotLeavesOutWhatOnlyTheEditorDraws) {
    // Queue does not empty the list of answers, hence the clearing: the notice of the previous
    // shot would otherwise end the wait before this one is written. The extra frames let the view
    // come back before the caller looks at its mask and materials.
    const auto shoot = [&](std::string_view name) {
        const std::string path = DataPath(std::string(name) + ".png");
        received.clear();
        Queue(Request(Shot::ShotcutPNG, path));
        RunUntil([&] { return Notices() > 0; }, "the notice");
        RunFrames(3);
        return ReadPng(path);
    };
    // Walks the pixels of the first picture and reads the second at the same index, so both must
    // have the same size.
    const auto changed = [](const Image& a, const Image& b) {
        return std::ranges::count_if(std::views::iota(size_t{0}, a.pixels.size()),
                                     [&](size_t i) { return Difference(a.pixels[i], b.pixels[i]) > 24; });
    };
    const Image plain = shoot("plain");
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    const LayerMask mask = camera->cullingMask;
    const Transform& eye = camera->GetTransform();
    // The prop layer is the control. The same cube in the same place has to change more than 1000
    // pixels there, which shows that on the other layers it is missing because of its layer and
    // not because it stands out of sight.
    for (const int layer : {Layer::kProp, Layer::kLight, Layer::kCamera, Layer::kFkHandles, Layer::kIkHandles}) {
        SCOPED_TRACE(layer);
        ASSERT_TRUE(HasLayer(mask, layer)) << "the view does not draw that layer, so the test shows nothing";
        const Ref<SceneObject> helper = SceneObject::Create("helper");
        helper->SetLayer(layer);
        MeshRenderer& renderer = *helper->AddComponent<MeshRenderer>();
        renderer.mesh = MakeCubeMesh({0.4f, 0.4f, 0.4f});
        renderer.materials = {Resources::Load<Material>("kuvo3/light/model")};
        // Straight ahead of the page's camera and near it, so that a cube that is drawn covers far
        // more than the 50 pixels allowed to differ.
        helper->GetTransform().SetPosition(eye.Position() + eye.Forward() * 3);
        const Image shot = shoot(fmt::format("layer {}", layer));
        if (layer == Layer::kProp) {
            EXPECT_GT(changed(shot, plain), 1000) << "a prop in front of the camera does not show";
        } else {
            EXPECT_LT(changed(shot, plain), 50);
        }
        EXPECT_EQ(camera->cullingMask, mask);
        // The cube must be gone, and a frame drawn without it, before the next layer's turn;
        // otherwise a prop left standing would show in the later shots.
        helper->Destroy();
        RunFrames();
    }

    // The outline of a selected figure stays out too, and comes back.
    const Ref<ArchiveActor> figure = Ring::Get().GetGoEntityCom<ArchiveActor>();
    ASSERT_TRUE(figure);
    figure->GetObject().AddComponent<PlayHighlightAnim>()->Show(true);
    // Counts the renderers under the figure that carry the highlight's material. Taken before and
    // after the shot, the number shows whether every outline that was removed for the picture has
    // been put back.
    const auto outlined = [&] {
        return std::ranges::count_if(figure->GetComponentsInChildren<Renderer>(), [](const Ref<Renderer>& renderer) {
            return std::ranges::count(renderer->materials, PlayHighlightAnim::firstMat()) > 0;
        });
    };
    const auto before = outlined();
    // Without an outline to begin with, the comparison with the plain picture would pass and prove
    // nothing.
    ASSERT_GT(before, 0);
    EXPECT_LT(changed(shoot("outlined"), plain), 50);
    EXPECT_EQ(outlined(), before);

    // So does the box around it, which the view keeps showing.
    const ScopedValue boxes(PreferenceSettingCom::Values().isOBB, true);
    World::Com<BoundBoxCom>()->InitBoundBoxShow({MakeShared<ObjTranInfo>(figure->GetTransform(), ObjType::Actor)});
    RunFrames();
    const Ref<BoundBox> box = Ring::Get().GetGoEntityCom<BoundBox>();
    // The box has to exist as one shown for the user before its absence from the picture means
    // anything. The outline is still on here, so this shot has to leave out both.
    ASSERT_TRUE(box && box->isUser);
    EXPECT_LT(changed(shoot("boxed"), plain), 50);
    EXPECT_TRUE(HasLayer(camera->cullingMask, box->GetObject().Layer()));
}

TEST_F(Captures, CapturesThatArriveTogetherTakeTurnsEachWithItsOwnPath) {
    // Both requests are waiting before any frame runs, so the second arrives while the first is
    // still to be done. Two files, each of the page's width, show that neither path replaced the
    // other.
    received.clear();
    Queue(Request(Shot::ShotcutPNG, DataPath("first.png")));
    Queue(Request(Shot::ShotcutPNG, DataPath("second.png")));
    RunUntil([&] { return Notices() == 2; }, "two notices");
    EXPECT_EQ(ReadPng(DataPath("first.png")).width, 1080);
    EXPECT_EQ(ReadPng(DataPath("second.png")).width, 1080);
    // Two more than two would be wrong as well: these frames give a repeated notice time to
    // arrive.
    RunFrames(3);
    EXPECT_EQ(Notices(), 2);
}

// The PNG shot draws the view without its guides. A picture asked for once it has been answered is of the view as it
// stands again, whichever view it is.
TEST_F(Captures, APictureWrittenAtOnceRightAfterACaptureShowsTheViewPutBack) {
    const struct {
        const char* mode;
        Shot::ShotType type;
    } kCases[] = {{"Camera", Shot::Shotcut}, {"Camera", Shot::MainRT}, {"Default", Shot::Shotcut}};
    for (const auto& test : kCases) {
        const std::string name = fmt::format("{} in {}", Shot::ShotType_Name(test.type), test.mode);
        Send<pb::SetViewMode>(
            fmt::format(R"({{"mode": "{}", "mixedViewSize": {{"width": 540, "height": 960}}}})", test.mode).c_str());
        RunFrames(3);
        Send(Request(test.type, DataPath("before.png")));
        // No frame is run between the request and this check: these kinds of shot are answered
        // within Send.
        ASSERT_EQ(Notices(), 1) << name;
        const Image before = ReadPng(DataPath("before.png"));

        received.clear();
        Queue(Request(Shot::ShotcutPNG, DataPath("guideless.png")));
        RunUntil([&] { return Notices() == 1; }, "the PNG shot");
        // Sent straight after the PNG shot's notice, with no frames between. Running some here
        // would give the view time to recover and hide a capture that answers before it has put
        // the guides back.
        Send(Request(test.type, DataPath("after.png")));
        RunUntil([&] { return Notices() == 1; }, name);
        EXPECT_LE(Difference(ReadPng(DataPath("after.png")), before), 2) << name;
    }
}

TEST_F(Captures, AFailedWriteLeavesNoFileIsAnsweredAndPutsEverythingBack) {
    // Lets the picture settle, since the screen is later compared with this one for a difference
    // of exactly 0.
    RunFrames(20);
    const Image before = Gpu::ScreenTarget()->Read();
    const std::string path = DataPath("no/such/folder/shot.png");
    Send(Request(Shot::ShotcutPNG, path));
    RunFrames(6);
    EXPECT_EQ(Notices(), 0);
    // The failure arrives as a general message whose details hold the packed CatchedError, so it
    // is unpacked before its code and text are read. The same file name has to appear in the
    // logged errors.
    const auto failure = Unpack<pb::CatchedError>(Await(pb::Command::CatchedError).details());
    EXPECT_EQ(failure.errcode(), 1);
    EXPECT_THAT(failure.errmsg(), HasSubstr("shot.png"));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("shot.png")));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(World::Com<InputCom>()->isShowGL);
    EXPECT_FALSE(World::Com<PaintingCom>()->shotcut->isNeedShotCutPng);
    RunFrames(2);
    EXPECT_EQ(Difference(Gpu::ScreenTarget()->Read(), before), 0);

    // The line is free again.
    Send(Request(Shot::ShotcutPNG, DataPath("after.png")));
    // A failed capture that still counted as running would keep this one waiting, and no notice
    // would come.
    RunUntil([&] { return Notices() == 1; }, "the notice");
}

// To2D is tried in two views because it takes a different picture in each: the page's in the
// camera view, the free view's outside it. Each round expects exactly one failure, no notice, and
// no folder made on the way to the file.
TEST_F(Captures, EveryShotIntoAMissingFolderIsAnsweredWithTheFailureAndMakesNoFolder) {
    const struct {
        Shot::ShotType type;
        const char* mode;
    } kCases[] = {
        {Shot::Shotcut, "Camera"}, {Shot::MainRT, "Camera"},     {Shot::FinPage, "Camera"},
        {Shot::To2D, "Camera"},    {Shot::ShotcutPNG, "Camera"}, {Shot::To2D, "Default"},
    };
    for (const auto& test : kCases) {
        const std::string name = fmt::format("{} in {}", Shot::ShotType_Name(test.type), test.mode);
        Send<pb::SetViewMode>(
            fmt::format(R"({{"mode": "{}", "mixedViewSize": {{"width": 540, "height": 960}}}})", test.mode).c_str());
        const std::string path = DataPath("missing/shot.png");
        Send(Request(test.type, path));
        RunUntil([&] { return std::ranges::count(ReceivedMethods(), std::string("CatchedError")) > 0; }, name);
        // The wait ends at the first failure; these frames would bring out a second one, or a
        // notice sent in spite of it.
        RunFrames(3);
        EXPECT_EQ(Notices(), 0) << name;
        EXPECT_EQ(std::ranges::count(ReceivedMethods(), std::string("CatchedError")), 1) << name;
        EXPECT_FALSE(std::filesystem::exists(DataPath("missing"))) << name;
        TakeErrors();
    }
}

// The request asks for the mask, but none has been switched on for the camera, so the picture
// keeps the page's full 1080 x 1920. Asking and switching on are both needed for a cut.
TEST_F(Captures, APlainShotOfACameraViewIsWrittenAtOnceAndCutOnlyWhenTheMaskIsOn) {
    const std::string path = DataPath("plain.png");
    Shot request = Request(Shot::Shotcut, path);
    request.set_ismask(true);
    Send(request);
    EXPECT_EQ(Notices(), 1);
    const Image plain = ReadPng(path);
    EXPECT_EQ(plain.width, 1080);
    EXPECT_EQ(plain.height, 1920);

    Send(Request(Shot::MainRT, DataPath("main.png")));
    // One again and not two: the count relies on each Send starting without the answers to earlier
    // requests.
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(ReadPng(DataPath("main.png")).width, 1080);
}

// The terms follow the rules of HollowOutCrop on a 1080 x 1920 picture: 400 and 300 are pixels, 1
// and 1 are the largest square, 1080 x 1080. With the mask off the request's own flag changes
// nothing and the whole picture is written.
TEST_F(Captures, AMaskedShotIsCutToTheCurrentCamerasFrame) {
    const struct {
        const char* mask;
        int width, height;
    } kCases[] = {
        {R"({"index": 1, "w": 400, "h": 300, "opacity": 50, "isOn": true})", 400, 300},
        {R"({"index": 1, "w": 1, "h": 1, "opacity": 50, "isOn": true})", 1080, 1080},
        {R"({"index": 1, "w": 400, "h": 300, "opacity": 50, "isOn": false})", 1080, 1920},
    };
    for (const auto& test : kCases) {
        Send(pb::Command::SetCameraHollowOutMask, Msg<pb::CameraHollowOutMask>(test.mask));
        Shot request = Request(Shot::Shotcut, DataPath("masked.png"));
        request.set_ismask(true);
        Send(request);
        const Image shot = ReadPng(DataPath("masked.png"));
        EXPECT_EQ(shot.width, test.width) << test.mask;
        EXPECT_EQ(shot.height, test.height) << test.mask;
    }
}

// The message lacks sizes and layers, so the opening fails. It has to fail without giving up the
// page that is already open: the shot afterwards still has that page's height of 1920.
TEST_F(Captures, AFailedOpeningLeavesTheEarlierPageToCapture) {
    EXPECT_EQ(Ask<pb::CatchedError>(Msg<pb::OpenPainting>(R"({"type": "Normal"})")).errcode(), 1);
    EXPECT_THAT(ReceivedMethods(), testing::Not(Contains("OpenComplete")));
    TakeErrors();
    Send(Request(Shot::ShotcutPNG, DataPath("shot.png")));
    RunUntil([&] { return Notices() > 0; }, "the notice");
    EXPECT_EQ(ReadPng(DataPath("shot.png")).height, 1920);
}

TEST_F(Captures, TheFinishedPageIsTheScreenAndLeavesTheBackdropsAsTheyWere) {
    LayerCom& view = *World::Com<LayerCom>();
    // The states are recorded instead of assumed, so the test holds whichever way the scene starts
    // out. The picture measures 540 x 960, as the screen does, and not 1080 x 1920 as the page.
    const bool fade = view.frontLayer->GetObject().IsActive();
    const float backdrop = view.layers->mainCameraBg->color.a;
    const bool black = view.layers->mangaBlack->GetObject().IsActive();
    Send(Request(Shot::FinPage, DataPath("finished.png")));
    RunUntil([&] { return Notices() > 0; }, "the notice");
    const Image finished = ReadPng(DataPath("finished.png"));
    EXPECT_EQ(finished.width, 540);
    EXPECT_EQ(finished.height, 960);
    EXPECT_EQ(view.frontLayer->GetObject().IsActive(), fade);
    EXPECT_EQ(view.layers->mainCameraBg->color.a, backdrop);
    EXPECT_EQ(view.layers->mangaBlack->GetObject().IsActive(), black);
}

TEST_F(Captures, TheFinishedPageLeavesOutTheMiniViewAndTheOrientationCube) {
    LayerCom& view = *World::Com<LayerCom>();
    SceneObject& cube = *view.layers->axisCube;
    SceneObject& miniFrame = view.layers->miniView->GetTransform().Parent()->GetObject();
    const auto Finished = [&](const std::string& name) {
        received.clear();
        Queue(Request(Shot::FinPage, DataPath(name)));
        RunUntil([&] { return Notices() > 0; }, name);
        return ReadPng(DataPath(name));
    };
    // The measure is a finished page with neither of the two on the screen, so it does not depend
    // on the capture hiding anything.
    cube.SetActive(false);
    const Image bare = Finished("bare.png");

    cube.SetActive(true);
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0, "position": {"x": 40, "y": 40, "z": 400, "w": 300}})");
    RunFrames(3);
    ASSERT_TRUE(miniFrame.IsActiveInHierarchy());
    // Makes sure that the screen really differs once both are on; without that, the near match
    // with the bare page below would say nothing about hiding them.
    ASSERT_GT(Difference(ReadScreen(), bare), 100) << "the mini view and the cube show on the screen";
    EXPECT_LE(Difference(Finished("finished.png"), bare), 2);
    EXPECT_TRUE(cube.IsActive());
    EXPECT_TRUE(miniFrame.IsActiveInHierarchy());
}

// The modes that only move the view keep the picture that it showed, and the free view rests meanwhile: a shot of the
// view is of that picture, as it stands.
TEST_F(Captures, AShotInAModeThatKeepsTheCameraViewIsOfThatCamera) {
    const auto Shoot = [&](Shot::ShotType type, const std::string& name) {
        received.clear();
        Queue(Request(type, DataPath(name)));
        // A failure ends the wait as well, so that a refused shot is reported by the count of
        // notices below and not by a wait that runs out.
        RunUntil([&] { return Notices() > 0 || std::ranges::count(ReceivedMethods(), "CatchedError") > 0; }, name);
        EXPECT_EQ(Notices(), 1) << name;
        return ReadPng(DataPath(name));
    };
    const Image png = Shoot(Shot::ShotcutPNG, "camera-png.png");
    const Image plain = Shoot(Shot::Shotcut, "camera-plain.png");
    const Image layer = Shoot(Shot::To2D, "camera-layer.png");
    // Each mode puts the view at (100, 100) in a size of 270 x 480, yet all three kinds of shot
    // have to match those taken in the camera view to within 2. A capture that followed the
    // placement on the screen would fail here.
    for (const char* mode : {"Mixed", "Manga", "None"}) {
        Send<pb::SetViewMode>(
            fmt::format(
                R"({{"mode": "{}", "mixedStartPos": {{"x": 100, "y": 100}}, "mixedViewSize": {{"width": 270, "height": 480}}}})",
                mode)
                .c_str());
        RunFrames(2);
        EXPECT_LE(Difference(Shoot(Shot::ShotcutPNG, fmt::format("{}-png.png", mode)), png), 2) << mode;
        EXPECT_LE(Difference(Shoot(Shot::Shotcut, fmt::format("{}-plain.png", mode)), plain), 2) << mode;
        EXPECT_LE(Difference(Shoot(Shot::To2D, fmt::format("{}-layer.png", mode)), layer), 2) << mode;
    }
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

// The free view is written at the screen's 540 x 960 and not at the page's size, unlike a PNG shot
// of the same view.
TEST_F(Captures, IntoTwoDimensionsOutsideTheCameraViewIsTheFreeView) {
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(2);
    const Image shot = [&] {
        Send(Request(Shot::To2D, DataPath("free.png")));
        RunUntil([&] { return Notices() > 0; }, "the notice");
        return ReadPng(DataPath("free.png"));
    }();
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
    EXPECT_GT(CountPixels(shot, shot.At(2, 2), 3), 0);
    // The corner shows the backdrop. If all 540 * 960 = 518400 pixels were like it, the picture
    // would be empty.
    EXPECT_LT(CountPixels(shot, shot.At(2, 2), 3), 540 * 960) << "the figure shows";
    EXPECT_FALSE(World::Com<PaintingCom>()->IsShotTo2D);
}

// The free view is then the picture on the screen, and the one that a PNG shot takes, whether or not anybody watches.
TEST_F(Captures, APngShotOutsideTheCameraViewIsTheFreeViewAtThePagesSize) {
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(20);
    // Read once before both rounds and compared after them, so it catches a change left by either
    // the watched or the unwatched capture.
    const Image screen = Gpu::ScreenTarget()->Read();
    for (const bool unwatched : {false, true}) {
        SCOPED_TRACE(unwatched ? "unwatched" : "watched");
        const ScopedValue watching(Drafts().unwatched, unwatched);
        received.clear();
        const std::string path = DataPath(unwatched ? "unwatched.png" : "watched.png");
        Send(Request(Shot::ShotcutPNG, path));
        RunUntil(
            [&] { return Notices() > 0 || std::ranges::count(ReceivedMethods(), std::string("CatchedError")) > 0; },
            "the answer");
        // Printing the logged errors here tells why a shot was refused, which the missing notice
        // alone would not.
        ASSERT_EQ(Notices(), 1) << testing::PrintToString(TakeErrors());
        const Image shot = ReadPng(path);
        EXPECT_EQ(shot.width, 1080);
        EXPECT_EQ(shot.height, 1920);
        EXPECT_LT(CountPixels(shot, shot.At(2, 2), 3), 1080 * 1920) << "the figure shows";
        EXPECT_FALSE(World::Com<PaintingCom>()->shotcut->isNeedShotCutPng);
    }
    RunFrames(2);
    EXPECT_EQ(Difference(Gpu::ScreenTarget()->Read(), screen), 0) << "the free view is left as it was";
}

// Each of these kinds gives neither a notice nor a file outside the camera view. Four frames pass
// before the check, since an answer could also come late.
TEST_F(Captures, ShotsThatTheViewDoesNotAllowDoNothing) {
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    for (const Shot::ShotType type : {Shot::FinPage, Shot::AINormal, Shot::AIDepth, Shot::AILabel}) {
        const std::string path = DataPath(fmt::format("{}.png", Shot::ShotType_Name(type)));
        Send(Request(type, path));
        RunFrames(4);
        EXPECT_EQ(Notices(), 0) << Shot::ShotType_Name(type);
        EXPECT_FALSE(std::filesystem::exists(path)) << Shot::ShotType_Name(type);
    }
}

TEST_F(Captures, OutsideTheCameraViewThePlainPagesMainPictureIsTheMainCamerasRender) {
    // Taken while the main camera still draws the camera view, this picture is what the later
    // capture is measured against.
    RunFrames(3);
    Send(Request(Shot::MainRT, DataPath("in-camera-view.png")));
    const Image inCameraView = ReadPng(DataPath("in-camera-view.png"));

    // With the free camera in the mini view too, the main camera rests outside the camera view.
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 0})");
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    const Ref<Camera> main = World::Com<LayerCom>()->cameraMain();
    const bool wasActive = main->GetObject().IsActive();
    // The case rests on this: with the main camera inactive there is no current picture of it to
    // write, so the capture has to have one drawn.
    ASSERT_FALSE(wasActive);
    received.clear();
    Send(Request(Shot::MainRT, DataPath("main.png")));
    RunUntil([&] { return Notices() > 0 || std::ranges::count(ReceivedMethods(), std::string("CatchedError")) > 0; },
             "the answer");
    ASSERT_EQ(Notices(), 1);
    const Image shot = ReadPng(DataPath("main.png"));
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);
    // The page's camera, as in the camera view: the figure's chest is where it is there. The backdrop may differ,
    // since the capture draws the page's own sky and guides.
    for (int y = 1150; y < 1170; ++y) {
        // A patch of 20 x 20 pixels, just left of the middle column at 540 and some 200 rows above
        // the middle one at 960. It lies on the figure, so a different camera or a shifted frame
        // would show there while the sky is left out of the comparison.
        for (int x = 520; x < 540; ++x) {
            ASSERT_LE(Difference(shot.At(x, y), inCameraView.At(x, y)), 8) << x << ", " << y;
        }
    }
    EXPECT_FALSE(World::Com<PaintingCom>()->shotcut->isShoting);
    // The camera may be woken for the capture but has to rest again afterwards, or every later
    // frame would pay for its picture.
    EXPECT_EQ(main->GetObject().IsActive(), wasActive) << "the free view draws no more than before";
}

// A host of a later version may ask for a kind of picture that this engine does not know: it is told so.
TEST_F(Captures, AShotOfAnUnknownKindIsAnsweredWithTheFailure) {
    // The number is cast because no named kind has it. It has to come back in the failure's text,
    // so that the host can tell which request was refused.
    Send(Request(static_cast<Shot::ShotType>(9), DataPath("unknown.png")));
    const auto failure = Unpack<pb::CatchedError>(Await(pb::Command::CatchedError).details());
    EXPECT_EQ(failure.errcode(), 1);
    EXPECT_THAT(failure.errmsg(), HasSubstr("9"));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("unknown shot type")));
    EXPECT_FALSE(std::filesystem::exists(DataPath("unknown.png")));
    EXPECT_EQ(Notices(), 0);
}

TEST_F(Captures, AnAIShotAsACommandWritesNothingAndLeavesNoDepthCopyOn) {
    // The version is noted because no file is written that could show the shot took place. A
    // changed version proves that the depth was copied, and so that the check of IsDepthCopy
    // afterwards is of a copy switched off again, not of one that never began.
    const uint64_t depthBefore = World::Com<ResCom>()->GetDepthCopyRT()->Version();
    Send(Request(Shot::AIDepth, DataPath("depth.png")));
    RunFrames(4);
    EXPECT_NE(World::Com<ResCom>()->GetDepthCopyRT()->Version(), depthBefore) << "the depth was copied";
    EXPECT_FALSE(World::Com<PaintingCom>()->IsDepthCopy());
    EXPECT_FALSE(std::filesystem::exists(DataPath("depth.png")));
    EXPECT_EQ(Notices(), 0);
}

TEST_F(Captures, ASceneLoadEndsACaptureAndPutsTheOverlaysBack) {
    Send(Request(Shot::ShotcutPNG, DataPath("shot.png")));
    // The overlays are hidden as soon as the request is in and no frame has finished the capture,
    // so the scene load that follows does interrupt it.
    EXPECT_FALSE(World::Com<InputCom>()->isShowGL);
    NewScene("other");
    RunFrames(4);
    EXPECT_TRUE(World::Com<InputCom>()->isShowGL);
    EXPECT_FALSE(std::filesystem::exists(DataPath("shot.png")));
    // Putting the overlays back must not reach the host as a change of its grid.
    EXPECT_THAT(ReceivedMethods(), testing::Not(Contains("UpdateGrid3D")));
}

// A scene load takes the page's pictures along; until the page is opened again the render has nothing to be composed
// into, and the host that asked for it hears so.
TEST_F(CaptureTest, AComicPageWhosePicturesAreGoneIsCapturedNeitherIntoTwoDimensionsNorFinished) {
    Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [70, 330, 470, 330, 470, 630, 70, 630],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    // The render sits in a panel from (70, 330) to (470, 630), 400 x 300 in the middle of the
    // page, and is blended into the page's own pictures. Those have to be there for a capture to
    // have anything to compose with.
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    RunFrames(3);
    // The control: the same request succeeds while the page's pictures are in, so the refusals
    // below come from the scene load.
    Send(Request(Shot::To2D, DataPath("before.png")));
    RunUntil([&] { return Notices() > 0; }, "the notice");
    ASSERT_TRUE(std::filesystem::exists(DataPath("before.png")));

    // The mode stays as it was and the page is not opened again, which leaves a view set up for a
    // page without the pictures it needs.
    NewScene("other");
    RunFrames(3);
    // Nor is there a finished page to take: the view no longer shows one.
    for (const Shot::ShotType type : {Shot::To2D, Shot::Shotcut, Shot::FinPage}) {
        const std::string name = Shot::ShotType_Name(type);
        received.clear();
        Send(Request(type, DataPath(name + ".png")));
        const auto failure = Unpack<pb::CatchedError>(Await(pb::Command::CatchedError).details());
        EXPECT_THAT(failure.errmsg(), HasSubstr("pictures are not in")) << name;
        EXPECT_EQ(Notices(), 0) << name;
        EXPECT_FALSE(std::filesystem::exists(DataPath(name + ".png"))) << name;
        // A refusal has to undo what the capture had begun, just as a finished one does; overlays
        // left hidden here would also spoil the next round.
        EXPECT_TRUE(World::Com<InputCom>()->isShowGL) << "the overlays are back after " << name;
        TakeErrors();
    }
}

// Uses the base fixture, since Captures opens a page when it is built. The refusal is logged and
// no notice is sent.
TEST_F(CaptureTest, APngShotBeforeAnyPageIsRefused) {
    Send(Request(Shot::ShotcutPNG, DataPath("shot.png")));
    RunFrames(4);
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("open page")));
    EXPECT_EQ(Notices(), 0);
}

}  // namespace
}  // namespace Kuvo3
