#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/capture/capture_test.h"
#include "render/layers/layers_component.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Shot = pb::CapturePainting;

constexpr char kCameraMode[] = R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})";

class PageCapture : public CaptureTest {
protected:
    std::string RawLayer(std::string_view name, Vec2Int size, Color32 color) const {
        const Image image(size.x, size.y, color);
        const std::string path = DataPath(name);
        WriteFile(path, ByteView(reinterpret_cast<const uint8_t*>(image.pixels.data()), image.pixels.size() * 4));
        return path;
    }
    std::string PngLayer(std::string_view name, const Image& image) const {
        const std::string path = DataPath(name);
        SavePng(path, image);
        return path;
    }
    static pb::KuvoLayer2D Layer(const std::string& path) {
        auto layer = Msg<pb::KuvoLayer2D>(R"({"visible": true, "opacity": 1, "layerType": "Normal"})");
        layer.set_path(path);
        return layer;
    }
    /// An orange comic page whose one panel holds the render, seen in focus mode through a view of the given size.
    void OpenPanelInFocus(Vec2Int view) {
        Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
                {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
                 "mask": [70, 180, 470, 180, 470, 780, 70, 780],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
        Await(pb::Command::OpenComplete);
        Send<pb::SetCamera>(R"({"id": "c_1"})");
        Send(Msg<pb::SetViewMode>(
            fmt::format(R"({{"mode": "Camera", "focusMode": true, "mixedStartPos": {{"x": 0, "y": 0}},
            "mixedViewSize": {{"width": {}, "height": {}}}}})",
                        view.x, view.y)));
    }
    Image Taken(Shot::ShotType type, const std::string& name) {
        Send(Request(type, DataPath(name)));
        RunUntil([&] { return Notices() > 0; }, "the notice");
        return ReadPng(DataPath(name));
    }
};

TEST_F(PageCapture, AShotOfAnIllustrationShowsTheFigureBetweenItsLayers) {
    // The upper half of the layer above is opaque, and 540 is no multiple of 8.
    Image upperHalf(540, 960);
    for (int y = 480; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) upperHalf.At(x, y) = {uint8_t(x % 256), 200, 40, 255};
    }
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad", "mask": [0, 0, 540, 0, 540, 960, 0, 960]}]}})");
    pb::KuvoLayer2D& panel = *page.mutable_kuvolayer()->mutable_nodes(1);
    *panel.add_nodes() = Layer(RawLayer("under.raw", {540, 960}, {0, 0, 255, 255}));
    *panel.add_nodes() = Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Render", "opacity": 1})");
    *panel.add_nodes() = Layer(PngLayer("over.png", upperHalf));
    Send(page);
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(kCameraMode);
    AddFigure();
    RunFrames(3);

    const Image shot = Taken(Shot::Shotcut, "page.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_THAT(shot.At(539, 959), IsColor(upperHalf.At(539, 959))) << "the layer above, to its last pixel";
    EXPECT_THAT(shot.At(0, 480), IsColor(upperHalf.At(0, 480)));
    EXPECT_THAT(shot.At(2, 2), IsColor({0, 0, 255, 255})) << "the layer below, upright";
    // The figure's legs stand in the lower half, in front of the blue layer.
    int figure = 0;
    for (int y = 100; y < 480; ++y) {
        for (int x = 200; x < 340; ++x) figure += Difference(shot.At(x, y), {0, 0, 255, 255}) > 40;
    }
    EXPECT_GT(figure, 500);
}

TEST_F(PageCapture, AComicPanelGivesTheMainPictureItsSizeAndThePageItsPlace) {
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 1080, "height": 1920},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [100, 200, 900, 200, 900, 1400, 100, 1400],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    Send(page);
    Await(pb::Command::OpenComplete);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    AddFigure();
    RunFrames(3);

    const Image main = Taken(Shot::MainRT, "main.png");
    EXPECT_EQ(main.width, 400);
    EXPECT_EQ(main.height, 600);

    const Image page2D = Taken(Shot::To2D, "to2d.png");
    ASSERT_EQ(page2D.width, 1080);
    ASSERT_EQ(page2D.height, 1920);
    EXPECT_EQ(page2D.At(50, 50).a, 0) << "transparent outside the panel";
    EXPECT_EQ(page2D.At(1000, 1800).a, 0);
    EXPECT_EQ(page2D.At(500, 800).a, 255) << "the render inside it";
    // A request that comes while the page is being captured does not take over its path.
    received.clear();
    Queue(Request(Shot::To2D, DataPath("first.png")));
    Queue(Request(Shot::ShotcutPNG, DataPath("second.png")));
    RunUntil([&] { return Notices() == 2; }, "two notices");
    EXPECT_EQ(ReadPng(DataPath("first.png")).width, 1080);
    EXPECT_EQ(ReadPng(DataPath("second.png")).width, 540);

    for (const Shot::ShotType type : {Shot::FinPage, Shot::Shotcut}) {
        const Image finished = Taken(type, "finished.png");
        EXPECT_EQ(finished.width, 540) << Shot::ShotType_Name(type);
        EXPECT_EQ(finished.height, 960) << Shot::ShotType_Name(type);
        // As painted, and as the screen shows it: mid tones tell a picture written in the wrong encoding.
        EXPECT_THAT(finished.At(10, 10), IsColor({200, 100, 50, 255})) << "the page around the panel";
        EXPECT_NE(Difference(finished.At(270, 480), {200, 100, 50, 255}), 0) << "the render in the panel";
    }
    EXPECT_FALSE(World::Com<PaintingCom>()->IsShotTo2D);
    EXPECT_FALSE(World::Com<PaintingCom>()->IsShoting());
}

// Outside the camera view the main picture is the free view, whose shape is the screen's: on a page of another shape
// it keeps its proportions, centred in the panel, and leaves the rest of the panel clear.
TEST_F(PageCapture, TheMainPictureOfTheFreeViewKeepsItsProportionsOnThePage) {
    Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 600, "height": 800}, "originSize": {"width": 1200, "height": 1600},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad",
             "mask": [0, 0, 1200, 0, 1200, 1600, 0, 1600],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(3);
    const Vec2Int view = World::Com<LayerCom>()->mainCamera()->target->Size();
    ASSERT_NEAR(float(view.x) / float(view.y), 0.5625f, 0.01f) << "the free view is as tall as the screen";

    const Image main = Taken(Shot::MainRT, "free-main.png");
    ASSERT_EQ(Vec2Int(main.width, main.height), Vec2Int(1200, 1600));
    // 1600 high, the view is 900 wide, from 150 to 1050.
    for (const int y : {10, 800, 1590}) {
        EXPECT_EQ(main.At(140, y).a, 0) << "clear left of the view, at " << y;
        EXPECT_EQ(main.At(1060, y).a, 0) << "clear right of the view, at " << y;
        EXPECT_EQ(main.At(160, y).a, 255) << "the view, at " << y;
        EXPECT_EQ(main.At(1040, y).a, 255) << "the view, at " << y;
    }
}

// In focus mode the view shows the render's panel alone; the finished picture is still the whole page.
TEST_F(PageCapture, TheFinishedPictureOfAComicPageInFocusModeIsTheWholePage) {
    OpenPanelInFocus({400, 600});
    AddFigure();
    RunFrames(3);
    for (const Shot::ShotType type : {Shot::Shotcut, Shot::FinPage}) {
        received.clear();
        const Image finished = Taken(type, "focused.png");
        ASSERT_EQ(Vec2Int(finished.width, finished.height), Vec2Int(540, 960)) << Shot::ShotType_Name(type);
        EXPECT_THAT(finished.At(10, 10), IsColor({200, 100, 50, 255})) << "the page around the panel";
        EXPECT_NE(Difference(finished.At(270, 480), {200, 100, 50, 255}), 0) << "the render in the panel";
    }
}

// In focus mode the camera draws at the size of the focus view: its main picture, written at once in the camera view,
// is that drawing, with the figure and the page under it, not the empty target that it drew into before.
TEST_F(PageCapture, InFocusModeTheMainPictureIsWhatTheCameraDraws) {
    OpenPanelInFocus({200, 300});
    AddFigure();
    RunFrames(3);
    const Image main = Taken(Shot::MainRT, "main.png");
    ASSERT_EQ(Vec2Int(main.width, main.height), Vec2Int(200, 300));
    EXPECT_THAT(main.At(5, 5), IsColor({200, 100, 50, 255})) << "the page under the panel";
    EXPECT_GT(Difference(main.At(100, 150), {200, 100, 50, 255}), 20) << "the figure";

    // A mode that only moves the view keeps the camera, and a plain shot there is of its picture too.
    Send<pb::SetViewMode>(R"({"mode": "Mixed", "mixedViewSize": {"width": 200, "height": 300}})");
    RunFrames(2);
    received.clear();
    const Image shot = Taken(Shot::Shotcut, "shot.png");
    ASSERT_EQ(Vec2Int(shot.width, shot.height), Vec2Int(200, 300));
    EXPECT_GT(Difference(shot.At(100, 150), {200, 100, 50, 255}), 20) << "the figure";
}

// In focus mode the view shows the panel alone, green under the render, and the camera's frame in its middle: a masked
// picture of the finished page is cut there, not in the middle of the page, which here lies outside the panel.
TEST_F(PageCapture, AMaskedPictureOfAComicPageInFocusModeIsCutInTheMiddleOfThePanel) {
    constexpr Color32 kPage{200, 100, 50, 255};
    Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [20, 40, 260, 40, 260, 400, 20, 400],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad",
                        "mask": [20, 40, 260, 40, 260, 400, 20, 400]},
                       {"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Await(pb::Command::OpenComplete);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 400, "height": 600}})");
    Send(pb::Command::SetCameraHollowOutMask,
         Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 100, "h": 100, "opacity": 50, "isOn": true})"));
    AddFigure();
    RunFrames(3);
    for (const Shot::ShotType type : {Shot::Shotcut, Shot::FinPage}) {
        received.clear();
        pb::CapturePainting request = Request(type, DataPath("framed.png"));
        request.set_ismask(true);
        Send(request);
        RunUntil([&] { return Notices() > 0; }, "the notice");
        const Image framed = ReadPng(DataPath("framed.png"));
        ASSERT_EQ(Vec2Int(framed.width, framed.height), Vec2Int(100, 100)) << Shot::ShotType_Name(type);
        for (const Vec2Int at : {Vec2Int{2, 2}, {50, 50}, {97, 97}}) {
            EXPECT_NE(Difference(framed.At(at.x, at.y), kPage), 0) << Shot::ShotType_Name(type) << ": the panel";
        }
    }
}

// A focus view shows its panel at the panel's width from the lower left corner, as tall as its own proportions make
// it. The frame that the view shows over it and the cut of a masked picture of the page are the same: 100 page pixels
// square, about the middle of what the view shows. A 400 by 400 view of the 240 by 360 panel shows the lower 240 rows;
// its frame is 167 view pixels square and the cut keeps page rows 110 to 209, which the green band covers whole.
TEST_F(PageCapture, AFocusViewOfAnyShapeFramesWhatAMaskedPictureOfThePageKeeps) {
    struct ViewCase {
        Vec2Int view;
        int bandFrom, bandTo;  // Page rows that the cut keeps.
    };
    constexpr ViewCase kViews[] = {{{400, 600}, 170, 270}, {{400, 400}, 110, 210}};
    for (const ViewCase& c : kViews) {
        auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
                {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
                 "mask": [20, 40, 260, 40, 260, 400, 20, 400],
                 "nodes": [{"visible": true, "opacity": 1, "bgColor": {"b": 255, "a": 255}},
                           {"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad"},
                           {"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
        pb::KuvoLayer2D& band = *page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(1);
        for (const float value : {20, c.bandFrom, 260, c.bandFrom, 260, c.bandTo, 20, c.bandTo}) band.add_mask(value);
        Send(page);
        Await(pb::Command::OpenComplete);
        Send<pb::SetCamera>(R"({"id": "c_1"})");
        Send(Msg<pb::SetViewMode>(fmt::format(R"({{"mode": "Camera", "focusMode": true,
            "mixedViewSize": {{"width": {}, "height": {}}}}})",
                                              c.view.x, c.view.y)));
        Send(pb::Command::SetCameraHollowOutMask,
             Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 100, "h": 100, "opacity": 50, "isOn": true})"));
        RunFrames(3);
        const std::string what = fmt::format("a {} by {} view", c.view.x, c.view.y);

        const auto frame =
            std::dynamic_pointer_cast<Texture2D>(World::Com<LayerCom>()->layers->hollowOutImage->texture);
        ASSERT_TRUE(frame) << what;
        const Image& shown = frame->Pixels();
        const Vec2Int middle{shown.width / 2, shown.height / 2};
        for (const auto& [offset, isInside] : {std::pair{Vec2Int{0, 78}, true},
                                               {{0, 88}, false},
                                               {{0, -78}, true},
                                               {{0, -88}, false},
                                               {{78, 0}, true},
                                               {{88, 0}, false}}) {
            const int alpha = shown.At(middle.x + offset.x, middle.y + offset.y).a;
            EXPECT_EQ(alpha == 0, isInside)
                << what << ": the frame at " << offset.x << ", " << offset.y << " from the middle, alpha " << alpha;
        }

        pb::CapturePainting request = Request(Shot::Shotcut, DataPath("framed.png"));
        request.set_ismask(true);
        received.clear();
        Send(request);
        RunUntil([&] { return Notices() > 0; }, "the notice");
        const Image framed = ReadPng(DataPath("framed.png"));
        ASSERT_EQ(Vec2Int(framed.width, framed.height), Vec2Int(100, 100)) << what;
        for (const Vec2Int at : {Vec2Int{2, 1}, {50, 50}, {97, 98}}) {
            EXPECT_THAT(framed.At(at.x, at.y), IsColor({0, 255, 0, 255}))
                << what << ", the cut at " << at.x << ", " << at.y;
        }
        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
        Send(pb::Command::SetCameraHollowOutMask,
             Msg<pb::CameraHollowOutMask>(R"({"index": 1, "w": 100, "h": 100, "opacity": 50, "isOn": false})"));
        RunFrames(2);
    }
}

TEST_F(PageCapture, TheFinishedPictureOfAnEarlierPageDoesNotStandInForTheOpenOne) {
    const auto page = [&](std::string_view name, Color32 colour, int files) {
        auto request = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
                {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad",
                 "mask": [0, 0, 540, 0, 540, 960, 0, 960]}]}})");
        pb::KuvoLayer2D& panel = *request.mutable_kuvolayer()->mutable_nodes(1);
        for (int i = 0; i < files; ++i) {
            *panel.add_nodes() = Layer(RawLayer(fmt::format("{}{}.raw", name, i), {540, 960}, colour));
        }
        *panel.add_nodes() = Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Render", "opacity": 1})");
        return request;
    };
    Send(page("blue", {0, 0, 255, 255}, 1));
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    EXPECT_THAT(Taken(Shot::Shotcut, "first.png").At(2, 2), IsColor({0, 0, 255, 255}));

    // While the next page's files are still being read, it has no finished picture yet.
    received.clear();
    Send(page("green", {0, 255, 0, 255}, 4));
    Send(Request(Shot::Shotcut, DataPath("early.png")));
    Await(pb::Command::OpenComplete);
    RunFrames(3);
    EXPECT_FALSE(std::filesystem::exists(DataPath("early.png")));
    EXPECT_EQ(Notices(), 0);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("final image")));

    EXPECT_THAT(Taken(Shot::Shotcut, "second.png").At(2, 2), IsColor({0, 255, 0, 255}));
}

// A shot of a blended page makes a final page for it, which shows only the layers that it is made of while the shot
// hides what only the editor draws: once both are done, the view sees everything it saw before again.
TEST_F(PageCapture, TheViewSeesAllItSawAgainAfterAShotOfABlendedPage) {
    struct Case {
        const char* type;
        Shot::ShotType shot;
        bool atRest;
    };
    for (const Case& c : {Case{"Normal", Shot::Shotcut, false}, Case{"Normal", Shot::Shotcut, true},
                          Case{"Manga", Shot::Shotcut, true}, Case{"Manga", Shot::FinPage, false}}) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.type, Shot::ShotType_Name(c.shot), c.atRest ? "at rest" : "live"));
        auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true,
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
                {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad",
                 "mask": [0, 0, 540, 0, 540, 960, 0, 960],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
        page.set_type(c.type == std::string_view("Manga") ? pb::OpenPainting::Manga : pb::OpenPainting::Normal);
        Send(page);
        Await(pb::Command::OpenComplete);
        Send<pb::SetViewMode>(kCameraMode);
        RunFrames(3);
        const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
        const LayerMask seen = camera->cullingMask;
        ASSERT_NE(seen, static_cast<LayerMask>(World::Com<PaintingCom>()->blendDisplayMask));
        if (c.atRest) {
            World::Com<PaintingCom>()->ForceStop();
            RunFrames(3);
        }
        received.clear();
        Taken(c.shot, "shot.png");
        RunFrames(3);
        EXPECT_EQ(camera->cullingMask, seen);
        World::Com<InputCom>()->tickReset.Raise();

        // The same when the final page comes while a shot is under way.
        received.clear();
        Send(Request(Shot::ShotcutPNG, DataPath("png.png")));
        World::Com<PaintingCom>()->ForceStop();
        RunUntil([&] { return Notices() > 0; }, "the notice");
        RunFrames(3);
        EXPECT_EQ(camera->cullingMask, seen);
        World::Com<InputCom>()->tickReset.Raise();
    }
}

// The free view makes no final page, so a shot of a blended page there is the free view as it shows, and the page
// goes on as it was.
TEST_F(PageCapture, AShotOfABlendedPageInTheFreeViewIsTheFreeView) {
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad", "mask": [0, 0, 540, 0, 540, 960, 0, 960]}]}})");
    pb::KuvoLayer2D& panel = *page.mutable_kuvolayer()->mutable_nodes(1);
    *panel.add_nodes() = Layer(RawLayer("under.raw", {540, 960}, {0, 0, 255, 255}));
    *panel.add_nodes() = Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Render", "opacity": 1})");
    Send(page);
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(3);

    const Image shot = Taken(Shot::Shotcut, "free.png");
    const Shared<RenderTarget>& free = World::Com<ResCom>()->deputyCameraRT;
    ASSERT_TRUE(free);
    EXPECT_EQ(shot.width, free->Size().x);
    EXPECT_EQ(shot.height, free->Size().y);
    EXPECT_THAT(shot.At(2, 2), testing::Not(IsColor({0, 0, 255, 255}))) << "the page's layer is not in the free view";
    const PaintingCom& painting = *World::Com<PaintingCom>();
    EXPECT_FALSE(painting.isStopping || painting.isBlendingFin) << "no final page was begun";
}

/// Width over height of what differs from the picture's corner.
float ShapeOfWhatStandsOut(const Image& picture) {
    const Color32 empty = picture.At(0, 0);
    Vec2Int low{picture.width, picture.height}, high{-1, -1};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (Difference(picture.At(x, y), empty) < 60) continue;
            low = {std::min(low.x, x), std::min(low.y, y)};
            high = {std::max(high.x, x), std::max(high.y, y)};
        }
    }
    return high.x < 0 ? 0 : float(high.x - low.x + 1) / float(high.y - low.y + 1);
}

// The render's panel is wide and the page tall: a PNG shot at the page's size shows the whole view of the panel in
// its own proportions, as a shot of a page of the panel's size does.
// The page's layers under the render are drawn behind the live render, where the sky would be, but they are the page,
// not the sky: a finished page asked for without the sky keeps them.
TEST_F(PageCapture, TheFinishedPageWithoutTheSkyKeepsTheLayersUnderTheRender) {
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad",
             "mask": [0, 0, 540, 0, 540, 960, 0, 960]}]}})");
    pb::KuvoLayer2D& panel = *page.mutable_kuvolayer()->mutable_nodes(1);
    Image lowerHalf(540, 960, Color32{0, 0, 0, 0});
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 540; ++x) lowerHalf.At(x, y) = {0, 0, 255, 255};
    }
    *panel.add_nodes() = Layer(PngLayer("under.png", lowerHalf));
    *panel.add_nodes() = Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Render", "opacity": 1})");
    Send(page);
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    for (const bool withSky : {true, false}) {
        received.clear();
        auto request = Request(Shot::FinPage, DataPath("finished.png"));
        request.set_showbgcolor(withSky);
        Send(request);
        RunUntil([&] { return Notices() > 0; }, "the notice");
        const Image finished = ReadPng(DataPath("finished.png"));
        EXPECT_THAT(finished.At(10, 10), IsColor({0, 0, 255, 255})) << "the layer, with the sky " << withSky;
        EXPECT_THAT(finished.At(10, 950), IsColor({255, 0, 0, 255})) << "the background, with the sky " << withSky;
    }
}

TEST_F(PageCapture, APngShotOfAPanelKeepsTheViewsProportions) {
    OpenPage(400, 300);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    AddProp("pro_box", {0, 1, 0});
    RunFrames(3);
    const float seen = ShapeOfWhatStandsOut(Taken(Shot::ShotcutPNG, "view.png"));
    ASSERT_GT(seen, 0) << "the box is in view";

    Send(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 128, "g": 128, "b": 128, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [70, 330, 470, 330, 470, 630, 70, 630],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Await(pb::Command::OpenComplete);
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    ASSERT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), Vec2Int(400, 300)) << "the panel sizes the view";
    received.clear();
    const Image shot = Taken(Shot::ShotcutPNG, "shot.png");
    SavePicture("png-shot-of-a-panel", shot);
    ASSERT_EQ(Vec2Int(shot.width, shot.height), Vec2Int(540, 960));
    EXPECT_NEAR(ShapeOfWhatStandsOut(shot) / seen, 1, 0.05) << "the box as wide for its height as the view shows it";
    EXPECT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), Vec2Int(400, 300)) << "the view is as it was";
}

}  // namespace
}  // namespace Kuvo3
