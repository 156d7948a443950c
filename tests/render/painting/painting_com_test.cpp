#include "render/painting/painting_com.h"

#include <filesystem>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/recording/record_com.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/behaviours/test_2d_animator.h"
#include "support/graphics_test.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

class Page : public SceneTest {
protected:
    explicit Page(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    /// A raw layer file: bottom row first, four bytes a pixel.
    std::string RawLayer(std::string_view name, Vec2Int size, Color32 color) const {
        const Image image(size.x, size.y, color);
        const std::string path = DataPath(name);
        WriteFile(path, ByteView(reinterpret_cast<const unsigned char*>(image.pixels.data()), image.pixels.size() * 4));
        return path;
    }
    std::string PngLayer(std::string_view name, const Image& image) const {
        const std::string path = DataPath(name);
        SavePng(path, image);
        return path;
    }

    /// A page of `size` whose background is red, with `layers` around a render leaf in a panel that covers the page.
    static pb::OpenPainting BlendedPage(Vec2 size, const std::vector<pb::KuvoLayer2D>& below,
                                        const std::vector<pb::KuvoLayer2D>& above, Vec2 origin = {}) {
        if (origin == Vec2{}) origin = size;
        auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "kuvoLayer": {"nodes": [
            {"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "opacity": 1, "shape": "Quad"}]}})");
        page.mutable_pagesize()->set_width(size.x);
        page.mutable_pagesize()->set_height(size.y);
        page.mutable_originsize()->set_width(origin.x);
        page.mutable_originsize()->set_height(origin.y);
        pb::KuvoLayer2D& panel = *page.mutable_kuvolayer()->mutable_nodes(1);
        for (const float value : {0.0f, 0.0f, origin.x, 0.0f, origin.x, origin.y, 0.0f, origin.y})
            panel.add_mask(value);
        for (const pb::KuvoLayer2D& layer : below) *panel.add_nodes() = layer;
        *panel.add_nodes() = Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Render", "opacity": 1})");
        for (const pb::KuvoLayer2D& layer : above) *panel.add_nodes() = layer;
        return page;
    }
    static pb::KuvoLayer2D Layer(const std::string& path) {
        auto layer = Msg<pb::KuvoLayer2D>(R"({"visible": true, "opacity": 1, "layerType": "Normal"})");
        layer.set_path(path);
        return layer;
    }

    /// Opens the page and runs until it is open.
    void Open(const pb::OpenPainting& page) {
        Send(page);
        Await(pb::Command::OpenComplete);
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines = log.TakeLines();
        return lines;
    }

    PaintingCom& painting = *World::Com<PaintingCom>();
    LayerCom& view = *World::Com<LayerCom>();
};

TEST_F(Page, APlainPageOpensAtOnceWithCameraTargetsOfItsSize) {
    Send<pb::OpenPainting>(R"({"pageSize": {"width": 1000.5, "height": 700}, "isNeedBlend": false})");
    EXPECT_THAT(ReceivedMethods(), ElementsAre("OpenComplete"));
    RunFrames(3);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("OpenComplete")) << "no CameraChange";
    EXPECT_FALSE(painting.preLoadTexDone);
    EXPECT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), Vec2Int(1000, 700));
    EXPECT_FLOAT_EQ(painting.GetOpenPainting()->originsize().width(), 1000.5f);
}

TEST_F(Page, ABadRequestIsRefusedAndTheOpenPageStays) {
    Send<pb::OpenPainting>(R"({"pageSize": {"width": 1080, "height": 1920}})");
    const pb::OpenPainting blended = BlendedPage({8, 8}, {}, {});
    pb::OpenPainting noOrigin = blended, noLayers = blended, noOutline = blended, tooLarge = blended;
    noOrigin.clear_originsize();
    noLayers.mutable_kuvolayer()->clear_nodes();
    noOutline.mutable_kuvolayer()->mutable_nodes(1)->clear_mask();
    tooLarge.mutable_pagesize()->set_width(1e6f);
    for (const pb::OpenPainting& bad :
         {Msg<pb::OpenPainting>(R"({"isNeedBlend": false})"), noOrigin, noLayers, noOutline, tooLarge}) {
        Send(bad);
        ASSERT_THAT(ReceivedMethods(), ElementsAre("CatchedError")) << bad.ShortDebugString();
        EXPECT_EQ(Unpack<pb::CatchedError>(received[0].details()).errcode(), 1);
        EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("OpenPainting")));
        EXPECT_FLOAT_EQ(painting.GetOpenPainting()->pagesize().width(), 1080);
    }
}

/// A booted engine that has loaded no scene yet, so that there are no view layers.
class PageBeforeAScene : public EngineTest {};

TEST_F(PageBeforeAScene, IsRefusedAndNothingOfItIsKept) {
    Send<pb::OpenPainting>(R"({"pageSize": {"width": 1080, "height": 1920}})");
    ASSERT_THAT(ReceivedMethods(), ElementsAre("CatchedError"));
    EXPECT_EQ(Unpack<pb::CatchedError>(received[0].details()).errcode(), 1);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("scene")));
    EXPECT_FALSE(World::Com<PaintingCom>()->GetOpenPainting());
}

TEST_F(Page, LayerFilesAreReadOneAFrameAndThePageOpensWithTheCamera) {
    const std::string raw = RawLayer("under.raw", {4, 2}, kBlue), png = PngLayer("over.png", Image(3, 3, kRed));
    const std::string upper = RawLayer("upper.PNG", {4, 2}, kRed);
    Send(BlendedPage({4, 2}, {Layer(raw)}, {Layer(png), Layer(upper)}));
    EXPECT_THAT(ReceivedMethods(), IsEmpty());
    EXPECT_FALSE(painting.preLoadTexDone);
    RunFrames(2);
    EXPECT_THAT(ReceivedMethods(), IsEmpty()) << "three files take three frames";
    RunFrames();
    EXPECT_THAT(ReceivedMethods(), ElementsAre("OpenComplete", "CameraChange"));
    EXPECT_TRUE(painting.preLoadTexDone);
    EXPECT_THAT(Lines(), Contains("加载所有合图图片成功！！！"));
    EXPECT_EQ(painting.tmpTex2Ds->at(png)->Size(), Vec2Int(3, 3)) << "a PNG keeps its own size";
    EXPECT_EQ(painting.tmpTex2Ds->at(upper)->Pixels().At(3, 1), kRed) << "an upper-case ending is raw";
    EXPECT_EQ(painting.tmpTex2Ds->at(raw)->Pixels().At(0, 0), kBlue);
    EXPECT_TRUE(painting.bomTex && painting.bomTexFin);
    EXPECT_FALSE(painting.topTex) << "only comic pages have one";
    EXPECT_EQ(view.layers->curView->topCameraLayer->GetTransform().ChildCount(), 2);
    EXPECT_EQ(view.layers->curView->bomCameraLayer->GetTransform().ChildCount(), 2)
        << "the background and the raw layer";
}

TEST_F(Page, AMissingFileIsSaidAndTheLayersAfterItStillLoad) {
    const std::string first = RawLayer("a.raw", {2, 2}, kBlue), third = RawLayer("c.raw", {2, 2}, kBlue);
    Open(BlendedPage({2, 2}, {Layer(first), Layer(DataPath("b.raw")), Layer(third)}, {}));
    EXPECT_THAT(Lines(), Contains(HasSubstr("Cant Find")));
    EXPECT_THAT(Lines(), Not(Contains("加载所有合图图片成功！！！")));
    EXPECT_TRUE(painting.tmpTex2Ds->contains(first));
    EXPECT_TRUE(painting.tmpTex2Ds->contains(third));
    Await(pb::Command::CameraChange);
    TakeErrors();  // The missing pictures, asked for by the layers.
}

TEST_F(Page, AFileThatIsNoPictureIsSkippedAndTheRestLoads) {
    const std::string shortFile = DataPath("short.raw"), broken = DataPath("broken.png");
    WriteFile(shortFile, std::string_view("abc"));
    WriteFile(broken, std::string_view("not a picture"));
    const std::string good = RawLayer("good.raw", {2, 2}, kRed);
    Open(BlendedPage({2, 2}, {Layer(shortFile), Layer(broken)}, {Layer(good)}));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("short.raw"))) << "and the layers that ask for it";
    EXPECT_TRUE(painting.tmpTex2Ds->contains(good));
    EXPECT_FALSE(painting.tmpTex2Ds->contains(shortFile));
    EXPECT_FALSE(painting.tmpTex2Ds->contains(broken));
}

TEST_F(Page, AnOpenDuringLoadingTakesOverTheFilesStillToBeRead) {
    const std::string a = RawLayer("a.raw", {2, 2}, kBlue), b = RawLayer("b.raw", {2, 2}, kBlue);
    const std::string c = RawLayer("c.raw", {2, 2}, kRed);
    Send(BlendedPage({2, 2}, {Layer(a), Layer(b)}, {}));
    Send(BlendedPage({2, 2}, {Layer(c)}, {}));
    RunFrames(6);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("OpenComplete", "CameraChange")) << "the first open never completes";
    for (const std::string& path : {a, b, c}) EXPECT_TRUE(painting.tmpTex2Ds->contains(path)) << path;
    EXPECT_THAT(painting.tmpPaths, IsEmpty());
}

TEST_F(Page, APlainPageEndsTheLoadingOfAnEarlierOne) {
    const std::string a = RawLayer("a.raw", {2, 2}, kBlue), b = RawLayer("b.raw", {2, 2}, kBlue);
    Send(BlendedPage({2, 2}, {Layer(a), Layer(b)}, {}));
    Send<pb::OpenPainting>(R"({"pageSize": {"width": 2, "height": 2}, "isNeedBlend": false})");
    RunFrames(6);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("OpenComplete")) << "the earlier page never completes";
    EXPECT_FALSE(painting.preLoadTexDone);

    // Nor are its files read for the next page, which may come when they are gone.
    std::filesystem::remove(b);
    const std::string c = RawLayer("c.raw", {2, 2}, kRed);
    Open(BlendedPage({2, 2}, {Layer(c)}, {}));
    EXPECT_THAT(Lines(), Not(Contains(HasSubstr("Cant Find"))));
    EXPECT_FALSE(painting.tmpTex2Ds->contains(b));
}

TEST_F(Page, APathInTheTreeAndTheUpdateListIsReadTwice) {
    const std::string path = RawLayer("a.raw", {2, 2}, kBlue);
    Open(BlendedPage({2, 2}, {Layer(path)}, {}));
    Lines();
    pb::OpenPainting again = BlendedPage({2, 2}, {Layer(path)}, {});
    again.add_updatelist(path);
    Open(again);
    const std::vector<std::string> lines = Lines();
    EXPECT_THAT(lines, Contains("RE Set TMPTEX : " + path));
    EXPECT_EQ(std::ranges::count(lines, fmt::format("[{}]图片数据读取成功!!", path)), 2);
}

TEST_F(Page, APageLargerThanItsSizeIsScaledAndItsOutlinesWithIt) {
    const std::string path = RawLayer("a.raw", {8, 4}, kBlue);
    pb::OpenPainting page = BlendedPage({4.5f, 2}, {Layer(path)}, {}, {8, 4});
    Open(page);
    EXPECT_EQ(painting.context->width, 5) << "the canvas is the page rounded up";
    EXPECT_EQ(painting.tmpTex2Ds->at(path)->Size(), Vec2Int(5, 2)) << "and a picture of the page covers it";
    EXPECT_FLOAT_EQ(painting.GetGridRect().width, 4.5f);
    EXPECT_FLOAT_EQ(painting.originNode.mask(2), 8) << "the panel as it was painted";
    EXPECT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), Vec2Int(4, 2)) << "the render has the panel's size";
}

TEST_F(Page, AComicPageGetsViewTargetsAndItsPanelSizesTheRender) {
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 1080, "height": 1920},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "shape": "Quad", "mask": [100, 200, 900, 200, 900, 1400, 100, 1400],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    Open(page);
    EXPECT_EQ(painting.activeIndex, 1);
    EXPECT_EQ(painting.GetGridRect(), (Rect{50, 100, 400, 600}));
    EXPECT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), Vec2Int(400, 600));
    EXPECT_EQ(painting.mainViewRT->Size(), Vec2Int(540, 960));
    EXPECT_EQ(painting.miniViewRT->Size(), Vec2Int(540, 960));
    EXPECT_TRUE(painting.topTex);
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, World::Com<ResCom>()->deputyCameraRT)
        << "the free view, where the page is not blended, shows its own camera";

    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewRT);
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    World::Com<InputCom>()->tickReset.Raise();
    EXPECT_FALSE(painting.isStopping);
    EXPECT_FALSE(view.layers->curView->topCameraLayer->GetObject().IsActive()) << "the page is the view";
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewRT);
}

// An illustration page shows its layers as images around the live render; each covers what it covers on the final
// page: a top-level layer the whole page, one in a group its own outline, a placed picture its own place and size.
TEST_F(Page, TheLayersOfAnIllustrationLieWhereTheFinalPageLaysThem) {
    const std::string patch = PngLayer("patch.png", Image(54, 96, Color32{0, 255, 0, 255}));
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad",
             "mask": [0, 0, 10, 0, 10, 10, 0, 10]},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 540, 0, 540, 960, 0, 960],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"r": 255, "a": 255}, "shape": "Quad",
                        "mask": [0, 0, 270, 0, 270, 960, 0, 960]},
                       {"visible": true, "opacity": 1, "layerType": "QuadStable", "shape": "Quad",
                        "mask": [108, 192, 162, 192, 162, 288, 108, 288]},
                       {"visible": true, "layerType": "Render", "opacity": 1},
                       {"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad",
                        "mask": [0, 864, 540, 864, 540, 960, 0, 960]}]}]}})");
    page.mutable_kuvolayer()->mutable_nodes(2)->mutable_nodes(1)->set_path(patch);
    Open(page);
    const auto placed = [](const Ref<RawImage>& side) {
        std::vector<std::pair<Vec2, Vec2>> areas;
        for (const Ref<Transform>& layer : side->GetTransform().Children()) {
            const auto rect = layer->GetComponent<RectTransform>();
            areas.emplace_back(rect->AnchorMin(), rect->AnchorMax());
        }
        return areas;
    };
    const BlendViewComponent& shown = *view.layers->curView;
    const std::vector<std::pair<Vec2, Vec2>> below = placed(shown.bomCameraLayer), above = placed(shown.topCameraLayer);
    ASSERT_EQ(below.size(), 4u);
    EXPECT_THAT(below[0].first, IsNear(Vec2{0, 0})) << "the background";
    EXPECT_THAT(below[0].second, IsNear(Vec2{1, 1}));
    EXPECT_THAT(below[1].second, IsNear(Vec2{1, 1})) << "a top-level layer, whatever its outline";
    EXPECT_THAT(below[2].first, IsNear(Vec2{0, 0})) << "a layer in a group, within its outline";
    EXPECT_THAT(below[2].second, IsNear(Vec2{0.5f, 1}));
    EXPECT_THAT(below[3].first, IsNear(Vec2{0.2f, 0.2f})) << "a placed picture, at its place and size";
    EXPECT_THAT(below[3].second, IsNear(Vec2{0.3f, 0.3f}));
    ASSERT_EQ(above.size(), 1u);
    EXPECT_THAT(above[0].first, IsNear(Vec2{0, 0.9f}));
    EXPECT_THAT(above[0].second, IsNear(Vec2{1, 1}));
}

// The final page cuts a panel's layers to their own outlines, and those without one to the panel's: live, they lie
// there too, and a placed picture that reaches past the panel shows only its part within it.
TEST_F(Page, TheLayersOfAPanelWithoutAnOutlineOfTheirOwnLieLiveWithinThePanel) {
    const std::string wide = PngLayer("wide.png", Image(540, 960, Color32{0, 255, 0, 255}));
    const std::string patch = PngLayer("patch.png", Image(108, 192, Color32{0, 0, 255, 255}));
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 240, 270, 240, 270, 720, 0, 720],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"r": 255, "a": 255}},
                       {"visible": true, "layerType": "Render", "opacity": 1},
                       {"visible": true, "opacity": 1, "layerType": "Normal"},
                       {"visible": true, "opacity": 1, "layerType": "QuadStable", "mask": [216, 672]}]}]}})");
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(2)->set_path(wide);
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(3)->set_path(patch);
    Open(page);
    struct Shown {
        Vec2 low, high;
        Rect uv;
    };
    const auto shown = [](const Ref<RawImage>& side) {
        std::vector<Shown> layers;
        for (const Ref<Transform>& layer : side->GetTransform().Children()) {
            const auto rect = layer->GetComponent<RectTransform>();
            layers.push_back({rect->AnchorMin(), rect->AnchorMax(), layer->GetComponent<RawImage>()->uvRect});
        }
        return layers;
    };
    const std::vector<Shown> below = shown(view.layers->curView->bomCameraLayer),
                             above = shown(view.layers->curView->topCameraLayer);
    ASSERT_EQ(below.size(), 2u);
    EXPECT_THAT(below[1].low, IsNear(Vec2{0, 0.25f})) << "a colour without an outline, within its panel";
    EXPECT_THAT(below[1].high, IsNear(Vec2{0.5f, 0.75f}));
    ASSERT_EQ(above.size(), 2u);
    EXPECT_THAT(above[0].low, IsNear(Vec2{0, 0.25f})) << "a picture without an outline, its part under the panel";
    EXPECT_THAT(above[0].high, IsNear(Vec2{0.5f, 0.75f}));
    EXPECT_THAT(above[0].uv.Min(), IsNear(Vec2{0, 0.25f}));
    EXPECT_THAT(above[0].uv.Max(), IsNear(Vec2{0.5f, 0.75f}));
    // Placed from (216, 672) to (324, 864), the picture shows from (216, 672) to (270, 720): its lower left quarter.
    EXPECT_THAT(above[1].low, IsNear(Vec2{0.4f, 0.7f})) << "a placed picture, cut at the panel's edges";
    EXPECT_THAT(above[1].high, IsNear(Vec2{0.5f, 0.75f}));
    EXPECT_THAT(above[1].uv.Min(), IsNear(Vec2{0, 0}));
    EXPECT_THAT(above[1].uv.Max(), IsNear(Vec2{0.5f, 0.25f}));
}

// The camera draws an illustration's render at the size of its panel, so the live view shows it there, as the final
// page will, and not stretched over the page; a touch reaches the picture where it is shown.
TEST_F(Page, TheLiveRenderOfAnIllustrationLiesInItsPanelAndIsTouchedThere) {
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "shape": "Quad", "mask": [135, 240, 405, 240, 405, 720, 135, 720],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    // The page is shown at half its size.
    Send<pb::SetViewMode>(
        R"({"mode": "Camera", "mixedStartPos": {"x": 20, "y": 100}, "mixedViewSize": {"width": 270, "height": 480}})");
    const RawImage& render = *view.layers->curView->mainCameraLayer;
    const auto shownOver = [&render] { return std::pair{render.GetRect().AnchorMin(), render.GetRect().AnchorMax()}; };
    ASSERT_EQ(render.texture, World::Com<ResCom>()->mainLayerRT);
    ASSERT_EQ(World::Com<ResCom>()->mainLayerRT->Size(), Vec2Int(270, 480));
    EXPECT_EQ(shownOver(), std::pair(Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.75f}));
    // The panel lies on the screen from (87.5, 220) to (222.5, 460), and the picture there is twice as fine.
    EXPECT_THAT(MapToView({87.5f, 220, 0}, true, view.OffsetRect()), IsNear(Vec3{0, 0, 0}));
    EXPECT_THAT(MapToView({222.5f, 460, 0}, true, view.OffsetRect()), IsNear(Vec3{270, 480, 0}));

    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_EQ(render.texture, painting.tex2dFin);
    EXPECT_EQ(shownOver(), std::pair(Vec2{0, 0}, Vec2{1, 1})) << "the final page is the whole page";
    World::Com<InputCom>()->tickReset.Raise();
    EXPECT_EQ(render.texture, World::Com<ResCom>()->mainLayerRT);
    EXPECT_EQ(shownOver(), std::pair(Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.75f}));
}

// The mini view shows an illustration as the main view does: the page's layers around the camera's picture in its
// panel, in a view of the page's shape, whether the page opens on an open mini view or the mini view opens on it.
TEST_F(Page, TheMiniViewShowsAnIllustrationsRenderInItsPanelOnAViewOfThePagesShape) {
    const auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Normal",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "shape": "Quad", "mask": [0, 240, 540, 240, 540, 720, 0, 720],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    const RawImage& render = *view.layers->miniView->mainCameraLayer;
    const auto shown = [&] {
        EXPECT_THAT(render.GetRect().AnchorMin(), IsNear(Vec2{0, 0.25f}));
        EXPECT_THAT(render.GetRect().AnchorMax(), IsNear(Vec2{1, 0.75f}));
        // 540 by 960 fits a frame of 200 by 300 at 300 / 960 of its size.
        EXPECT_THAT(view.layers->miniView->GetRect().Size(), IsNear(Vec2{168.75f, 300}));
    };
    Open(page);
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 10, "y": 10, "z": 200, "w": 300}})");
    RunFrames(1);
    ASSERT_TRUE(view.layers->miniView->GetObject().IsActive());
    {
        SCOPED_TRACE("the mini view opened on the page");
        shown();
    }
    Open(page);
    {
        SCOPED_TRACE("the page opened on the mini view");
        shown();
    }
    Open(Msg<pb::OpenPainting>(R"({"pageSize": {"width": 540, "height": 960}, "isNeedBlend": false})"));
    EXPECT_THAT(render.GetRect().AnchorMin(), IsNear(Vec2{0, 0})) << "a plain page is the camera's picture";
    EXPECT_THAT(render.GetRect().AnchorMax(), IsNear(Vec2{1, 1}));
}

TEST_F(Page, SetCameraTakesTheNumberAfterTheUnderscore) {
    Send<pb::SetCamera>(R"({"id": "c_12"})");
    EXPECT_EQ(painting.mainVCameraId, 12);
    painting.mainVCameraId = 3;
    for (const char* id : {R"({"id": "c_x"})", R"({"id": "c12"})"}) Send<pb::SetCamera>(id);
    TakeErrors();  // The camera service knows no such cameras.
    EXPECT_EQ(painting.mainVCameraId, 3);
}

constexpr char kCameraMode[] =
    R"({"mode": "Camera", "mixedStartPos": {"x": 0, "y": 0}, "mixedViewSize": {"width": 540, "height": 960}})";

class FinalPage : public Page {
protected:
    void SetUp() override {
        Open(BlendedPage({8, 8}, {}, {}));
        Send<pb::SetViewMode>(kCameraMode);
    }
    void Rest() { World::Com<InputCom>()->tickTimeout.Raise(); }
    void Touch() { World::Com<InputCom>()->tickReset.Raise(); }
};

TEST_F(FinalPage, RestingTurnsTheViewToTheFinalPageAndInputBringsItBack) {
    const LayerMask seen = view.mainCamera()->cullingMask;
    Rest();
    EXPECT_TRUE(painting.isStopping);
    EXPECT_TRUE(painting.isFinPageBlending);
    EXPECT_EQ(view.mainCamera()->cullingMask, static_cast<LayerMask>(painting.blendDisplayMask));
    EXPECT_FALSE(view.layers->curView->topCameraLayer->GetObject().IsActive());
    Touch();
    RunFrames();
    Touch();
    EXPECT_TRUE(painting.isStopping) << "input while it is being made changes nothing";
    RunFrames(2);
    EXPECT_FALSE(painting.isFinPageBlending);
    EXPECT_EQ(view.mainCamera()->cullingMask, seen);
    ASSERT_TRUE(painting.tex2dFin);
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.tex2dFin);

    Touch();
    EXPECT_FALSE(painting.isStopping);
    EXPECT_TRUE(view.layers->curView->topCameraLayer->GetObject().IsActive());
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, World::Com<ResCom>()->mainLayerRT);
}

// Playback runs without input: the view goes on playing instead of resting on a still, and rests once input has
// stopped after it.
TEST_F(FinalPage, ThePlayingTimelineIsShownLive) {
    KuvoPlayUtils::Play();
    Rest();
    RunFrames(3);
    EXPECT_FALSE(painting.isStopping);
    EXPECT_FALSE(painting.tex2dFin);
    KuvoPlayUtils::Pause();
    Touch();
    Rest();
    RunFrames(3);
    EXPECT_TRUE(painting.isStopping);
    EXPECT_TRUE(painting.tex2dFin);
}

TEST_F(FinalPage, APlainPageOpenedOverAFinalPageShowsTheCameraLive) {
    for (const char* type : {"Normal", "Manga"}) {
        SCOPED_TRACE(type);
        pb::OpenPainting page = BlendedPage({8, 8}, {}, {});
        page.set_type(type == std::string_view("Manga") ? pb::OpenPainting::Manga : pb::OpenPainting::Normal);
        Open(page);
        Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1})");
        Rest();
        RunFrames(3);
        ASSERT_TRUE(painting.isStopping);
        Send<pb::OpenPainting>(R"({"pageSize": {"width": 8, "height": 8}, "isNeedBlend": false})");
        EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, view.cameraMain()->target);
        EXPECT_EQ(view.GetMiniViewMainRT(), World::Com<ResCom>()->miniCameraRT);
        Touch();
        Send<pb::SetMiniView>(R"({"oper": "Close"})");
    }
}

TEST_F(FinalPage, ASecondStartJoinsTheFirstAndASceneLoadEndsIt) {
    const LayerMask seen = view.mainCamera()->cullingMask;
    Rest();
    RunFrames();
    painting.ForceStop();
    RunFrames(3);
    EXPECT_EQ(view.mainCamera()->cullingMask, seen);

    Touch();
    Rest();
    std::optional<LayerMask> maskAtLoad;
    World::Com<SceneCom>()->preLoadScene.Add(this, [&](const std::string&) {
        maskAtLoad = view.mainCamera()->cullingMask;
        EXPECT_FALSE(painting.isFinPageBlending);
    });
    NewScene();
    EXPECT_EQ(maskAtLoad, seen) << "the camera is given back what it saw";
    EXPECT_FALSE(painting.preLoadTexDone);
    EXPECT_FALSE(painting.context);
    EXPECT_THAT(*painting.tmpTex2Ds, IsEmpty());
}

TEST_F(FinalPage, PipelineSetDataSwitchesTheAutomaticFinalPageAndIsEchoed) {
    const auto answer = Ask<pb::PipelineSetData>(R"({"autoFinPage": false, "blendFinMask": 5})");
    EXPECT_EQ(answer.blendfinmask(), 5);
    EXPECT_EQ(Preferences::GetInt("Kuvo_Test_BlendDisplayMask"), 5);
    Rest();
    EXPECT_FALSE(painting.isStopping) << "not by itself";

    Send<pb::PipelineSetData>(R"({"autoFinPage": false, "doFinPage": true})");
    EXPECT_TRUE(painting.isStopping);
    EXPECT_EQ(painting.BlendDisplayMask(), 0) << "a mask of 0 is stored too";
    RunFrames(3);
    Touch();
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    Send<pb::PipelineSetData>(R"({"doFinPage": true})");
    EXPECT_FALSE(painting.isStopping) << "only in the camera's view";
}

TEST_F(Page, TheFinalPageLayersDefaultToActorsPropsQuadsAndTheScene) {
    EXPECT_EQ(PaintingCom::GetDefaultBlendDisplayMask(), (1 << 8) | (1 << 9) | (1 << 10) | (1 << 23));
    EXPECT_EQ(painting.BlendDisplayMask(), PaintingCom::GetDefaultBlendDisplayMask());
}

TEST_F(FinalPage, TheLoadingCoverIsAStillOfTheFinalPage) {
    Send<pb::LoadingCovert>(R"({"on": true})");
    RawImage& cover = *view.layers->loadingCovert;
    EXPECT_TRUE(cover.GetObject().IsActive());
    EXPECT_FALSE(cover.texture) << "there is no final page yet";
    Rest();
    RunFrames(3);
    Send<pb::LoadingCovert>(R"({"on": true})");
    EXPECT_TRUE(cover.texture);
    EXPECT_NE(cover.texture, painting.tex2dFin);
    Send<pb::LoadingCovert>(R"({"on": false})");
    EXPECT_FALSE(cover.GetObject().IsActive());
}

TEST_F(Page, AnIllustrationThatHidesItsRenderShowsItsLayersAloneLiveAsAtRest) {
    const std::string under = RawLayer("under.raw", {2, 2}, kBlue), over = RawLayer("over.raw", {2, 2}, kRed);
    pb::OpenPainting page = BlendedPage({2, 2}, {Layer(under)}, {Layer(over)});
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(1)->set_visible(false);
    Open(page);
    Send<pb::SetViewMode>(kCameraMode);
    const BlendViewComponent& shown = *view.layers->curView;
    EXPECT_EQ(shown.topCameraLayer->GetTransform().ChildCount(), 1) << "the layer after the render lies above it";
    EXPECT_EQ(shown.bomCameraLayer->GetTransform().ChildCount(), 2);
    EXPECT_FALSE(shown.mainCameraLayer->GetObject().IsActive()) << "no live render";

    World::Com<InputCom>()->tickTimeout.Raise();
    EXPECT_FALSE(shown.mainCameraLayer->GetObject().IsActive()) << "nor while the final page is made";
    RunFrames(3);
    ASSERT_TRUE(painting.tex2dFin);
    EXPECT_TRUE(shown.mainCameraLayer->GetObject().IsActive());
    EXPECT_EQ(shown.mainCameraLayer->texture, painting.tex2dFin);
    World::Com<InputCom>()->tickReset.Raise();
    EXPECT_FALSE(shown.mainCameraLayer->GetObject().IsActive());

    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    EXPECT_TRUE(shown.mainCameraLayer->GetObject().IsActive()) << "the free view shows the scene";
}

TEST_F(Page, AnIllustrationsLiveRenderHasTheOpacityOfItsRenderLayer) {
    pb::OpenPainting page = BlendedPage({2, 2}, {}, {});
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(0)->set_opacity(0.25f);
    Open(page);
    Send<pb::SetViewMode>(kCameraMode);
    const RawImage& render = *view.layers->curView->mainCameraLayer;
    EXPECT_FLOAT_EQ(render.color.a, 0.25f);
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_EQ(render.texture, painting.tex2dFin);
    EXPECT_FLOAT_EQ(render.color.a, 1) << "the final page has it already";
    World::Com<InputCom>()->tickReset.Raise();
    EXPECT_FLOAT_EQ(render.color.a, 0.25f);
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    EXPECT_FLOAT_EQ(render.color.a, 1) << "the free view";
}

// The host opens and updates its page whatever view the person is in. The free view goes on showing the free camera's
// picture of the scene, whole, and the page shows once the view turns to the page's camera.
TEST_F(Page, AnIllustrationOpenedInTheFreeViewLeavesItTheFreeCamerasPicture) {
    const pb::OpenPainting page =
        BlendedPage({8, 8}, {Layer(RawLayer("under.raw", {8, 8}, kBlue))}, {Layer(RawLayer("over.raw", {8, 8}, kRed))});
    const BlendViewComponent& shown = *view.layers->curView;
    const auto inFreeView = [&](std::string_view when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(shown.mainCameraLayer->texture, World::Com<ResCom>()->deputyCameraRT);
        EXPECT_TRUE(shown.mainCameraLayer->GetObject().IsActive());
        EXPECT_FALSE(shown.topCameraLayer->GetObject().IsActive());
        EXPECT_FALSE(shown.bomCameraLayer->GetObject().IsActive());
    };
    ASSERT_TRUE(view.IsViewModeDefault());
    Open(page);
    inFreeView("opened there");

    Send<pb::SetViewMode>(kCameraMode);
    EXPECT_EQ(shown.mainCameraLayer->texture, World::Com<ResCom>()->mainLayerRT);
    EXPECT_TRUE(shown.topCameraLayer->GetObject().IsActive());
    EXPECT_TRUE(shown.bomCameraLayer->GetObject().IsActive());

    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    pb::OpenPainting updated = page;
    updated.add_updatelist(page.kuvolayer().nodes(1).nodes(0).path());
    Open(updated);
    inFreeView("updated there");
}

// A host fits its page to the screen again after a rotation: the free view goes on drawing into the picture it shows,
// at the screen's new size.
TEST_F(Page, APageOpenedAsTheScreenTurnsLeavesTheFreeViewDrawingWhatItShows) {
    const BlendViewComponent& shown = *view.layers->curView;
    for (const pb::OpenPainting& page :
         {Msg<pb::OpenPainting>(R"({"pageSize": {"width": 8, "height": 8}})"), BlendedPage({8, 8}, {}, {})}) {
        SCOPED_TRACE(page.isneedblend() ? "with layers" : "plain");
        const Vec2Int turned{Screen::Get().size.y, Screen::Get().size.x};
        Screen::Get().size = turned;
        Open(page);
        RunFrames(2);
        EXPECT_EQ(shown.mainCameraLayer->texture, view.cameraDeputy()->target);
        EXPECT_EQ(view.cameraDeputy()->target->Size(), turned);
    }
}

// A load in the camera view looks through the scene's camera, and so does the first page after it: the camera view
// shows that camera's picture with the page's layers around it, as before the load.
TEST_F(Page, APageOpenedOnASceneJustLoadedShowsItThroughTheScenesCamera) {
    Send<pb::SetViewMode>(kCameraMode);
    SaveAndReload();
    ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, "c_1");
    // With files to read the page opens frames after the request, when no command has come to show the view anew.
    Open(BlendedPage({8, 8}, {Layer(RawLayer("under.raw", {8, 8}, kBlue))},
                     {Layer(RawLayer("over.raw", {8, 8}, kRed))}));
    ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, "c_1");
    const BlendViewComponent& shown = *view.layers->curView;
    EXPECT_TRUE(shown.topCameraLayer->GetObject().IsActive());
    EXPECT_TRUE(shown.bomCameraLayer->GetObject().IsActive());
    EXPECT_NE(shown.mainCameraLayer->texture, World::Com<ResCom>()->deputyCameraRT) << "not the free view's picture";
    EXPECT_TRUE(shown.mainCameraLayer->texture);
}

// Each page with layers tells the host which camera it shows: after a load the scene's own, and after the user took
// another, that one, not the camera that the file was saved with.
TEST_F(Page, APageWithLayersNamesTheCameraItShows) {
    Send<pb::SetViewMode>(kCameraMode);
    SaveAndReload();
    const pb::OpenPainting page = BlendedPage({8, 8}, {}, {});
    Send(page);
    EXPECT_EQ(Await<pb::CameraChange>().cameraindex(), 1) << "the scene's camera";
    Send<pb::CreateCamera>("{}");
    for (const auto& [id, number] : {std::pair{"c_2", 2}, std::pair{"c_0", 0}}) {
        SCOPED_TRACE(id);
        pb::SetCamera camera;
        camera.set_id(id);
        Send(camera);
        ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, id);
        Send(page);
        EXPECT_EQ(Await<pb::CameraChange>().cameraindex(), number);
    }
}

TEST_F(Page, HollowOutMasksAreMultiplesOf8AndLeaveTheirMiddleClear) {
    // The view fills the 540 by 960 screen.
    const Shared<Texture> image = painting.CreateHollowOutImage(400, 300, false, 0.5f);
    EXPECT_EQ(image->Size(), Vec2Int(544, 960));
    view.layers->curView->GetRect().SetSize({1001, 700});
    EXPECT_EQ(painting.CreateHollowOutImage(400, 300, false, 0.5f)->Size(), Vec2Int(1008, 704));
    view.layers->curView->GetRect().SetSize({0, 0});
    EXPECT_FALSE(painting.CreateHollowOutImage(400, 300, false, 0.5f)) << "a view without a size has no mask";
    pb::KuvoLayer2D node;
    PaintingCom::SetHollowMaskNode(node, 1000, 704, 401, 300);
    EXPECT_THAT(node.mask(), ElementsAre(299.5f, 202, 700.5f, 202, 700.5f, 502, 299.5f, 502));

    struct MiniCase {
        Vec2 view;
        Vec2Int image;  // The next multiple of 8 above each side.
    };
    for (const MiniCase c : {MiniCase{{200, 100}, {208, 104}}, {{201, 99}, {208, 104}}, {{56, 57}, {64, 64}}}) {
        view.layers->miniView->GetRect().SetSize(c.view);
        EXPECT_EQ(painting.CreateMiniHollowOutImage(1, 1, 0.5f, false)->Size(), c.image);
    }
}

class DrawnPage : public Page {
protected:
    DrawnPage() : Page(Drawing::On) {}
};

TEST_F(DrawnPage, HollowOutMaskColourAndHole) {
    const auto image = std::dynamic_pointer_cast<Texture2D>(painting.CreateHollowOutImage(400, 300, false, 0.5f));
    const Image& pixels = image->Pixels();
    EXPECT_THAT(pixels.At(0, 0), IsColor({0, 0, 0, 127}));
    EXPECT_THAT(pixels.At(272, 480), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(pixels.At(72, 330), IsColor({0, 0, 0, 127})) << "the corner is rounded";
    EXPECT_THAT(pixels.At(80, 340), IsColor({0, 0, 0, 0}));

    // A square of proportion 1 by 1 is as large as the picture allows.
    const auto square = std::dynamic_pointer_cast<Texture2D>(painting.CreateHollowOutImage(1, 1, false, 1));
    EXPECT_THAT(square->Pixels().At(20, 480), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(square->Pixels().At(20, 100), IsColor({0, 0, 0, 255}));
}

TEST_F(DrawnPage, TheFourRoundedCornersOfTheHoleMirrorEachOther) {
    const auto image = std::dynamic_pointer_cast<Texture2D>(painting.CreateHollowOutImage(400, 300, false, 0.5f));
    const Image& pixels = image->Pixels();
    // The hole spans x 72 to 471 and y 330 to 629 of the 544 by 960 picture; its corners are cut within 12 pixels.
    const auto alpha = [&](int x, int y) { return pixels.At(x, y).a; };
    int differing = 0;
    for (int up = 0; up < 12; ++up) {
        for (int in = 0; in < 12; ++in) {
            const int left = 72 + in, right = 471 - in, bottom = 330 + up, top = 629 - up;
            const int a = alpha(left, bottom);
            if (alpha(right, bottom) != a || alpha(left, top) != a || alpha(right, top) != a) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(alpha(72, 330), 127) << "the corner pixel itself is cut";
    EXPECT_EQ(alpha(471, 629), 127);
    EXPECT_EQ(alpha(472, 500), 127) << "the column beside the hole was masked already";
    EXPECT_EQ(alpha(471, 500), 0) << "and the hole's last column stays clear";

    // A frame larger than the picture leaves all of it clear: its corners lie outside, and nothing is painted for them.
    const auto wide = std::dynamic_pointer_cast<Texture2D>(painting.CreateHollowOutImage(700, 1100, false, 0.5f));
    EXPECT_EQ(CountPixels(wide->Pixels(), {0, 0, 0, 0}, 0), wide->Pixels().pixels.size());
}

TEST_F(DrawnPage, TheFinalPageOfAnIllustrationLaysTheActorBetweenItsLayers) {
    // 540 is no multiple of 8: the last column must come out as painted.
    Image upperHalf(540, 960);
    for (int y = 480; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) upperHalf.At(x, y) = {static_cast<uint8_t>(x % 256), 200, 40, 255};
    }
    const std::string under = RawLayer("under.raw", {540, 960}, {0, 0, 255, 128});
    const std::string over = PngLayer("over.png", upperHalf);
    Open(BlendedPage({540, 960}, {Layer(under)}, {Layer(over)}));
    EXPECT_THAT(ReceivedMethods(), ElementsAre("CameraChange")) << "after OpenComplete";
    Send<pb::SetViewMode>(kCameraMode);
    auto actor = Msg<pb::AddActor>(R"({"id": "ch_mannequin"})");
    actor.set_path(LibraryPath("ch/ch_mannequin"));
    Send(actor);
    RunFrames(10);
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_TRUE(painting.tex2dFin);
    const Image page = painting.tex2dFin->Pixels();
    SavePicture("final-page", page);
    EXPECT_EQ(page.width, 540);
    EXPECT_THAT(page.At(539, 959), IsColor(upperHalf.At(539, 959))) << "the layer above, to its last pixel";
    EXPECT_THAT(page.At(0, 480), IsColor(upperHalf.At(0, 480)));
    EXPECT_THAT(page.At(5, 5), IsColor({128, 0, 127, 255})) << "the blue layer half over the red background";
}

// A page of 4.5 by 2.5 pixels, shrunk from a picture of 9 by 5, has a canvas of whole pixels, 5 by 3: a layer of the
// page's size covers all of it, its last column and row too, where the red background would otherwise show.
TEST_F(DrawnPage, ALayerCoversAPageOfAFractionalSizeToItsLastPixel) {
    const std::string path = RawLayer("blue.raw", {9, 5}, kBlue);
    Open(BlendedPage({4.5f, 2.5f}, {Layer(path)}, {}, {9, 5}));
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_TRUE(painting.tex2dFin);
    const Image page = painting.tex2dFin->Pixels();
    ASSERT_EQ(Vec2Int(page.width, page.height), Vec2Int(5, 3));
    EXPECT_THAT(page.pixels, Each(IsColor(kBlue)));
}

// Over a red background, above a hidden render: a blue layer at half opacity in the lower left, and a group at half
// opacity of a green left half under a white upper half. The final page makes the group apart, so where its layers
// overlap the white covers the green before the page shows through; the live view does the same. The page is blended
// as painted, while the view's canvas blends in linear light, so that a layer seen through looks lighter live.
TEST_F(DrawnPage, AnIllustrationsSeenThroughLayersAndGroupsShowLiveAsOnTheFinalPage) {
    const auto part = [](Color32 color, auto inside) {
        Image image(540, 960, Color32{0, 0, 0, 0});
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 540; ++x) {
                if (inside(x, y)) image.At(x, y) = color;
            }
        }
        return image;
    };
    pb::KuvoLayer2D blue = Layer(PngLayer("blue.png", part(kBlue, [](int x, int y) { return x < 270 && y < 480; })));
    blue.set_opacity(0.5f);
    auto group = Msg<pb::KuvoLayer2D>(R"({"visible": true, "opacity": 0.5, "blendMode": 0, "layerType": "Group"})");
    *group.add_nodes() = Layer(PngLayer("green.png", part({0, 255, 0, 255}, [](int x, int) { return x < 270; })));
    *group.add_nodes() = Layer(PngLayer("white.png", part({255, 255, 255, 255}, [](int, int y) { return y >= 480; })));
    pb::OpenPainting page = BlendedPage({540, 960}, {}, {blue, group});
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(0)->set_visible(false);
    Open(page);
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(2);

    struct Spot {
        Vec2Int at;
        Color32 live, rest;
    };
    // Half of 255 is 188 in linear light, and a quarter 137.
    const Spot spots[] = {
        {{100, 100}, {137, 188, 137, 255}, {64, 128, 64, 255}},    // blue at half over red, then green at half
        {{100, 700}, {255, 188, 188, 255}, {255, 128, 128, 255}},  // the white covers the green in the group
        {{400, 700}, {255, 188, 188, 255}, {255, 128, 128, 255}},  // white alone
        {{400, 100}, {255, 0, 0, 255}, {255, 0, 0, 255}},          // the background
    };
    const Image live = ReadScreen();
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_EQ(view.layers->curView->mainCameraLayer->texture, painting.tex2dFin);
    const Image rest = ReadScreen();
    for (const Spot& spot : spots) {
        const int x = spot.at.x, y = spot.at.y;
        EXPECT_THAT(live.At(x, y), IsColor(spot.live, 2)) << "live, at " << x << ", " << y;
        EXPECT_THAT(rest.At(x, y), IsColor(spot.rest, 2)) << "at rest, at " << x << ", " << y;
    }
}

TEST_F(DrawnPage, AComicPageBlendsTheRenderIntoItsPanelEveryFrame) {
    Image leftColumn(540, 960);
    for (int y = 0; y < 960; ++y) leftColumn.At(150, y) = {0, 255, 0, 255};
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [100, 200, 400, 200, 400, 600, 100, 600],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    *page.mutable_kuvolayer()->mutable_nodes(1)->add_nodes() = Layer(PngLayer("over.png", leftColumn));
    Open(page);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    AddProp("pro_box", {0, 1, 0});
    RunFrames(3);
    const FloatImage shown = painting.mainViewRT->ReadFloats();
    const FloatImage render = World::Com<ResCom>()->mainLayerRT->ReadFloats();
    SavePicture("comic-live", painting.mainViewRT->Read());
    EXPECT_THAT(ToColor32(shown.At(10, 10)), IsColor(kBlue)) << "the page around the panel";
    EXPECT_THAT(ToColor32(shown.At(250, 400)), IsColor(ToColor32(render.At(150, 200)))) << "the render in it";
    EXPECT_THAT(ToColor32(shown.At(150, 400)), IsColor({0, 255, 0, 255})) << "the layer above the render";

    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 0, "y": 0, "z": 200, "w": 100}})");
    RunFrames(2);
    EXPECT_EQ(Difference(painting.miniViewRT->Read(), painting.mainViewRT->Read()), 0)
        << "the mini view on the same camera shows the same";
}

// A page opened while the view rests on the final page of the one before is blended live at once: the pause was
// the old page's, and a comic page would otherwise show an empty view until its own final page is made.
TEST_F(DrawnPage, APageOpenedOverARestingOneIsShownLive) {
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    // Each comic page has a colour of its own, so that the view cannot pass with what the page before left in it.
    for (const auto& [resting, colour] :
         {std::pair{pb::OpenPainting::Normal, kBlue}, std::pair{pb::OpenPainting::Manga, Color32{255, 0, 255, 255}}}) {
        SCOPED_TRACE(pb::OpenPainting::PaintingType_Name(resting));
        pb::OpenPainting before = BlendedPage({540, 960}, {}, {});
        before.set_type(resting);
        Open(before);
        World::Com<InputCom>()->tickTimeout.Raise();
        RunFrames(3);
        ASSERT_TRUE(painting.isStopping);
        auto comic = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true},
                {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
                 "mask": [100, 200, 400, 200, 400, 600, 100, 600],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
        // With a file to read the page opens frames after the request, when no command comes to wake the view.
        *comic.mutable_kuvolayer()->mutable_nodes(1)->add_nodes() =
            Layer(RawLayer("clear.raw", {540, 960}, Color32{0, 0, 0, 0}));
        pb::Color256& fill = *comic.mutable_kuvolayer()->mutable_nodes(0)->mutable_bgcolor();
        fill.set_r(colour.r);
        fill.set_g(colour.g);
        fill.set_b(colour.b);
        fill.set_a(colour.a);
        Open(comic);
        RunFrames(3);
        EXPECT_FALSE(painting.isStopping);
        EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewRT);
        EXPECT_THAT(ToColor32(painting.mainViewRT->ReadFloats().At(10, 10)), IsColor(colour))
            << "the page around the panel";
    }
}

// A recording is made without input and may last far longer than the rest before a final page: its frames are the
// live scene's throughout, none drawn with the final page's layers alone.
TEST_F(DrawnPage, NoFinalPageIsMadeWhileARecordingRuns) {
    Open(BlendedPage({64, 64}, {}, {}));
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 64, "height": 64}})");
    Send(pb::Command::RecordSetData, Msg<pb::RecordData>(R"({"operType": "Set", "recordWidth": 64,
        "recordHeight": 64, "recordBeginFrame": 0, "recordEndFrame": 90, "recordFrameSpace": 1,
        "recordFrameRate": 24})"));
    pb::RecordOpeartion record;
    record.set_savepath(DataPath("video.mp4"));
    Send(record);
    bool finishedDuring = false;
    while (World::Com<RecordCom>()->isRecording) {
        RunFrames();
        finishedDuring = finishedDuring || painting.isFinPageBlending;
    }
    EXPECT_FALSE(finishedDuring);
    Await(pb::Command::RecordOpeartion);
}

// The host covers the view while it loads a scene, which makes the view layers anew: the still of the red page shows
// over the new scene until the host takes it away.
TEST_F(DrawnPage, TheLoadingCoverShowsTheFinalPageUntilItIsTakenAway) {
    Open(BlendedPage({540, 960}, {}, {}));
    Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    Send<pb::LoadingCovert>(R"({"on": true})");
    NewScene();
    RunFrames(2);
    EXPECT_THAT(ReadScreen().At(270, 700), IsColor(kRed)) << "the cover, over the scene loaded";
    Send<pb::LoadingCovert>(R"({"on": false})");
    RunFrames(2);
    EXPECT_THAT(ReadScreen().At(270, 700), Not(IsColor(kRed, 40)));
    NewScene();
    EXPECT_FALSE(view.layers->loadingCovert->GetObject().IsActive());
}

/// A comic page, blue, with a box in view. Green lies above the render over the left half of its 300 by 400 panel.
class PanelPage : public DrawnPage {
protected:
    void SetUp() override {
        Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
            "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
            "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
                {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
                 "mask": [100, 200, 400, 200, 400, 600, 100, 600],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1},
                           {"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad",
                            "mask": [100, 200, 250, 200, 250, 600, 100, 600]}]}]}})"));
        AddProp("pro_box", {0, 1, 0});
    }
    /// Shows the panel alone, at its own size.
    void Focus(bool on) {
        pb::SetViewMode mode =
            Msg<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 300, "height": 400}})");
        mode.set_focusmode(on);
        Send(mode);
    }
    /// The mini view, on a camera other than the main view's.
    void OpenMiniView() {
        Send<pb::SetMiniView>(
            R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 0, "y": 0, "z": 200, "w": 100}})");
    }
    static constexpr Color32 kGreen{0, 255, 0, 255};
};

TEST_F(PanelPage, TheMiniViewShowsItsCamerasLatestPictureAtRest) {
    Focus(false);
    OpenMiniView();
    RunFrames(3);
    const Image mini = painting.miniViewRT->Read();
    SavePicture("mini-view", mini);
    const FloatImage render = World::Com<ResCom>()->miniLayerRT->ReadFloats();
    EXPECT_THAT(mini.At(300, 450), IsColor(ToColor32(render.At(200, 250)))) << "the render in its panel";
    EXPECT_THAT(mini.At(150, 450), IsColor(kGreen)) << "under the layer above it";
}

// A scene load turns the page to the scene's own camera without a SetCamera: the mini view on the camera named last
// is another camera's view from then on, and is blended from its own picture rather than copied from the main view.
TEST_F(PanelPage, AfterALoadTheMiniViewOnTheCameraNamedBeforeShowsThatCamera) {
    const pb::OpenPainting page = *painting.GetOpenPainting();
    const int second = Ask<pb::CreateCameraFinish>(Msg<pb::CreateCamera>("{}")).cindex();
    // The second camera looks up into the empty sky, away from the box.
    auto up = Msg<pb::EditChannelBoxNode>(R"({"operType": "SetCurValue", "cAxis": "RotateX", "optValue": -80})");
    up.set_optindex(second);
    Send(up);
    Send<pb::SetCamera>(R"({"id": "c_2"})");
    SaveScene(DataPath("second-camera.scene"));
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    LoadScene(DataPath("second-camera.scene"));
    Open(page);
    ASSERT_EQ(World::Com<CameraCom>()->curVCameraId, "c_2");
    Focus(false);
    OpenMiniView();
    RunFrames(3);
    const Image mini = painting.miniViewRT->Read(), main = painting.mainViewRT->Read();
    const FloatImage render = World::Com<ResCom>()->miniLayerRT->ReadFloats();
    EXPECT_THAT(mini.At(300, 450), IsColor(ToColor32(render.At(200, 250)))) << "the first camera's render";
    EXPECT_THAT(mini.At(300, 450), Not(IsColor(main.At(300, 450)))) << "not the second's";
}

TEST_F(PanelPage, AFocusRequestWithoutARectangleIsRefusedAndTheViewStaysLive) {
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true})");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("needs a rectangle")));
    EXPECT_FALSE(painting.IsFocusMode());
    RunFrames(3);
    const FloatImage render = World::Com<ResCom>()->mainLayerRT->ReadFloats();
    EXPECT_THAT(painting.mainViewRT->Read().At(300, 450), IsColor(ToColor32(render.At(200, 250))));
}

TEST_F(PanelPage, InFocusModeAMiniViewOnAnotherCameraShowsThePanelToo) {
    Focus(true);
    OpenMiniView();
    RunFrames(3);
    const Image mini = painting.miniViewFocusRT->Read();
    SavePicture("focus-mini", mini);
    EXPECT_THAT(mini.At(50, 200), IsColor(kGreen)) << "the layer above the render, not the page's background";
}

TEST_F(PanelPage, InFocusModeTheFinalPageKeepsTheLayersAboveTheRender) {
    Focus(true);
    RunFrames(3);
    EXPECT_THAT(painting.mainViewFocusRT->Read().At(50, 200), IsColor(kGreen)) << "live";
    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    ASSERT_TRUE(painting.isStopping);
    const Image finished = painting.mainViewFocusRT->Read();
    SavePicture("focus-final", finished);
    EXPECT_THAT(finished.At(50, 200), IsColor(kGreen)) << "resting";
}

// A focus view larger than the panel shows the panel at the view's resolution, all of it, and the finished page lays
// the render in the panel as the focus view shows it there: scaled by the panel's width from its lower left corner.
TEST_F(PanelPage, AFocusViewOfAnySizeShowsThePanelWholeLiveAndOnTheFinishedPage) {
    for (const Vec2Int size : {Vec2Int{600, 800}, Vec2Int{600, 400}}) {
        SCOPED_TRACE(fmt::format("a view of {} by {}", size.x, size.y));
        auto mode = Msg<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true})");
        mode.mutable_mixedviewsize()->set_width(static_cast<float>(size.x));
        mode.mutable_mixedviewsize()->set_height(static_cast<float>(size.y));
        Send(mode);
        RunFrames(1);
        World::Com<InputCom>()->tickReset.Raise();
        RunFrames(3);
        ASSERT_FALSE(painting.isStopping);
        // The view and the camera's picture hold linear values, shown as they are.
        const auto read = [](const RenderTarget& target) {
            const FloatImage linear = target.ReadFloats();
            Image bytes(linear.width, linear.height);
            std::ranges::transform(linear.pixels, bytes.pixels.begin(), [](Color c) { return ToColor32(c); });
            return bytes;
        };
        const Image picture = read(*World::Com<ResCom>()->mainCameraForcusRT);
        const Image live = read(*painting.mainViewFocusRT);
        SavePicture(fmt::format("focus-{}x{}", size.x, size.y), live);
        // Page pixels per pixel of the view: a half. The green layer covers the panel's left half, page x 100 to 250.
        const Vec2Int right{size.x * 3 / 4, size.y * 3 / 4};
        EXPECT_THAT(live.At(size.x / 4, size.y / 4), IsColor(kGreen)) << "the layer above the render";
        EXPECT_LE(Difference(live.At(right.x, right.y), picture.At(right.x, right.y)), 2)
            << "the render where the view's upper right lies";

        World::Com<InputCom>()->tickTimeout.Raise();
        RunFrames(3);
        ASSERT_TRUE(painting.isStopping);
        const Image page = read(*painting.mainViewRT);
        // The view's upper right quarter is page pixel (100, 200) plus half of it.
        const Vec2Int onPage{100 + right.x / 2, 200 + right.y / 2};
        EXPECT_LE(Difference(page.At(onPage.x, onPage.y), picture.At(right.x, right.y)), 8)
            << "the finished page holds the render as the focus view showed it";
        if (size.y / 2 < 400) {
            EXPECT_THAT(page.At(325, 590), IsColor(kBlue)) << "the panel above what the view reaches shows the page";
        }
    }
}

// Behind the render of a focus view the camera draws the page that lies under the panel, also where the view has other
// proportions than the panel: never the whole page squeezed into the view.
TEST_F(DrawnPage, AFocusViewOfOtherProportionsShowsThePageUnderItsPanelBehindTheRender) {
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [0, 0, 540, 0, 540, 150, 0, 150],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"r": 255, "a": 255}}]},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [100, 200, 400, 200, 400, 600, 100, 600],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 600, "height": 400}})");
    RunFrames(3);
    const Image live = painting.mainViewFocusRT->Read();
    SavePicture("focus-wide", live);
    EXPECT_EQ(CountPixels(live, kRed, 40), 0) << "the red panel lies below the render's panel, out of the view";
    EXPECT_GT(CountPixels(live, kBlue, 40), live.width * live.height / 2) << "the page under the panel";
}

// The view that shows the panel alone is mostly larger than the panel is on the page: the camera draws it at the
// view's size, and the panel fills the view, live and at rest.
TEST_F(PanelPage, FocusModeShowsThePanelAtTheSizeOfItsView) {
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 600, "height": 800}})");
    RunFrames(3);
    const Image live = painting.mainViewFocusRT->Read();
    SavePicture("focus-twice", live);
    ASSERT_EQ(live.width, 600);
    EXPECT_THAT(live.At(290, 790), IsColor(kGreen)) << "the layer above the render over the view's left half";
    const FloatImage render = painting.mainLayerFocusRT->ReadFloats();
    EXPECT_THAT(live.At(450, 400), IsColor(ToColor32(render.At(450, 400)), 2)) << "the render, pixel for pixel";
    EXPECT_THAT(live.At(590, 790), IsColor(ToColor32(render.At(590, 790)), 2));

    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    const Image finished = painting.mainViewFocusRT->Read();
    EXPECT_THAT(finished.At(290, 790), IsColor(kGreen));
    EXPECT_THAT(finished.At(590, 790), IsColor(kBlue)) << "the page behind the scene, to the view's far corner";
}

// A frame of a quarter of the 300 by 400 panel, shown alone in a view twice as large: a quarter of the view.
TEST_F(PanelPage, InFocusModeAHollowOutFrameIsScaledWithThePanel) {
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 600, "height": 800}})");
    const auto image = std::dynamic_pointer_cast<Texture2D>(painting.CreateHollowOutImage(150, 200, false, 1));
    ASSERT_EQ(image->Size(), Vec2Int(600, 800));
    // The hole spans x 150 to 450 and y 200 to 600.
    const Image& mask = image->Pixels();
    for (const auto& [at, alpha] : {std::pair{Vec2Int{160, 400}, 0},
                                    {{140, 400}, 255},
                                    {{440, 400}, 0},
                                    {{460, 400}, 255},
                                    {{300, 590}, 0},
                                    {{300, 610}, 255}}) {
        EXPECT_EQ(mask.At(at.x, at.y).a, alpha) << at.x << ", " << at.y;
    }
}

// The host turns the page while the view shows a panel alone: the next page's panel is shown alone at once, as a
// focus request would show it, and not the whole page squeezed into the view laid out for the panel.
TEST_F(PanelPage, AComicPageOpenedInFocusModeShowsItsPanelInFocus) {
    Focus(true);
    RunFrames(3);
    // A red page whose panel has the focus view's shape, yellow above the render on its left half.
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [200, 600, 350, 600, 350, 800, 200, 800],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1},
                       {"visible": true, "opacity": 1, "bgColor": {"r": 255, "g": 255, "a": 255}, "shape": "Quad",
                        "mask": [200, 600, 275, 600, 275, 800, 200, 800]}]}]}})"));
    RunFrames(3);
    ASSERT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewFocusRT);
    EXPECT_EQ(view.cameraMain()->target, World::Com<ResCom>()->mainCameraForcusRT);
    const Image opened = painting.mainViewFocusRT->Read();
    SavePicture("focus-next-page", opened);
    EXPECT_THAT(opened.At(50, 200), IsColor({255, 255, 0, 255})) << "the new page's layer above the render";
    Focus(true);
    RunFrames(3);
    EXPECT_EQ(Difference(opened, painting.mainViewFocusRT->Read()), 0) << "as a focus request shows the page";

    // An illustration has no focus mode, so the comic page after it is shown whole.
    const pb::OpenPainting comic = *painting.GetOpenPainting();
    Open(BlendedPage({540, 960}, {}, {}));
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 300, "height": 400}})");
    Open(comic);
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewRT);
    EXPECT_EQ(view.cameraMain()->target, World::Com<ResCom>()->mainCameraRT);
}

TEST_F(DrawnPage, APanelAfterTheRendersShowsOnTheLiveComicPage) {
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [100, 500, 400, 500, 400, 900, 100, 900],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [100, 100, 400, 100, 400, 400, 100, 400],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"g": 255, "a": 255}, "shape": "Quad",
                        "mask": [100, 100, 400, 100, 400, 400, 100, 400]}]}]}})"));
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    AddProp("pro_box", {0, 1, 0});
    RunFrames(3);
    const FloatImage shown = painting.mainViewRT->ReadFloats();
    const FloatImage render = World::Com<ResCom>()->mainLayerRT->ReadFloats();
    SavePicture("comic-live-later-panel", painting.mainViewRT->Read());
    EXPECT_THAT(ToColor32(shown.At(250, 250)), IsColor({0, 255, 0, 255})) << "the later panel, while the artist works";
    EXPECT_THAT(ToColor32(shown.At(10, 10)), IsColor(kBlue));
    EXPECT_THAT(ToColor32(shown.At(250, 700)), IsColor(ToColor32(render.At(150, 200)))) << "the render in its panel";
}

TEST_F(DrawnPage, BehindTheLiveRenderLiesThePartOfThePageUnderItsPanel) {
    // The page is blue with a red left half; the render's panel lies in the upper right, over blue alone. Where the
    // scene leaves the view empty, the sky shows the page as it lies under the panel, not the whole page shrunk.
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 540, "height": 960},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 270, 0, 270, 960, 0, 960],
             "nodes": [{"visible": true, "opacity": 1, "bgColor": {"r": 255, "a": 255}, "shape": "Quad",
                        "mask": [0, 0, 270, 0, 270, 960, 0, 960]}]},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad",
             "mask": [300, 500, 500, 500, 500, 900, 300, 900],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    Open(page);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    const Image shown = painting.mainViewRT->Read();
    SavePicture("comic-live-sky", shown);
    EXPECT_THAT(shown.At(100, 100), IsColor({255, 0, 0, 255})) << "the page's left half";
    EXPECT_THAT(shown.At(305, 895), IsColor({0, 0, 255, 255})) << "the sky at the panel's upper left corner";
    EXPECT_THAT(shown.At(495, 895), IsColor({0, 0, 255, 255}));
}

TEST_F(DrawnPage, MirroredPicturesAreTurnedOnceAndTheGridMaskSeesThemSo) {
    Image leftHalf(4, 2);
    for (const int x : {0, 1}) leftHalf.At(x, 0) = leftHalf.At(x, 1) = kRed;
    const std::string path = PngLayer("left.png", leftHalf), other = RawLayer("other.raw", {4, 2}, kBlue);
    const auto page = [&](bool flipX, bool update) {
        pb::OpenPainting request = BlendedPage({4, 2}, {Layer(other)}, {});
        pb::KuvoLayer2D& background = *request.mutable_kuvolayer()->mutable_nodes(0);
        background.set_path(path);
        background.set_shape(pb::KuvoLayer2D::Quad);
        request.set_flipx(flipX);
        if (update) request.add_updatelist(other);
        return request;
    };
    const auto left = [&] { return painting.tmpTex2Ds->at(path)->Pixels().At(0, 0); };

    Open(page(true, false));
    EXPECT_THAT(left(), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(painting.gridMask->Pixels().At(0, 0).a, 255) << "the mask is cut from the turned picture";
    Open(page(true, true));
    EXPECT_THAT(left(), IsColor({0, 0, 0, 0})) << "a cached picture is not turned twice";
    Open(page(false, true));
    EXPECT_THAT(left(), IsColor(kRed)) << "and is turned back for a page that is not mirrored";
}

TEST_F(Page, FocusModeShowsTheComicPanelAtItsOwnSize) {
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 64, "height": 64}, "originSize": {"width": 64, "height": 64},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"a": 255}},
            {"visible": true, "opacity": 1, "shape": "Quad", "mask": [8, 8, 40, 8, 40, 24, 8, 24],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 200, "height": 100}})");
    EXPECT_TRUE(painting.IsFocusMode());
    EXPECT_EQ(painting.mainViewFocusRT->Size(), Vec2Int(200, 100));
    EXPECT_EQ(World::Com<ResCom>()->mainCameraForcusRT->Size(), Vec2Int(200, 100));
    EXPECT_EQ(view.cameraMain()->target, World::Com<ResCom>()->mainCameraForcusRT);
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewFocusRT);

    World::Com<InputCom>()->tickTimeout.Raise();
    RunFrames(3);
    EXPECT_TRUE(painting.isStopping);
    Send<pb::SetViewMode>(R"({"mode": "Camera", "focusMode": false, "mixedViewSize": {"width": 200, "height": 100}})");
    EXPECT_TRUE(painting.isFinPageBlending) << "resting, the final page is made again";
    EXPECT_EQ(view.cameraMain()->target, World::Com<ResCom>()->mainCameraRT);
    EXPECT_EQ(view.layers->curView->mainCameraLayer->texture, painting.mainViewRT);
}

TEST_F(Page, TheMiniViewIsBlendedOnlyWhileItShowsACamera) {
    Open(BlendedPage({8, 8}, {}, {}));
    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": 1})");
    EXPECT_EQ(painting.GetMiniCamIndex(), -1) << "a closed mini view stays closed";
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    EXPECT_TRUE(painting.stopBlending);
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1})");
    EXPECT_TRUE(painting.IsCameraModeMini());
    EXPECT_FALSE(painting.stopBlending);
    Send<pb::SetMiniView>(R"({"oper": "Close"})");
    EXPECT_TRUE(painting.stopBlending);
}

// A mini view turned to the free view by a Move or a Camera shows the free view's picture, not the camera's it showed.
TEST_F(Page, AMiniViewTurnedToAnotherCameraShowsThatCamerasPicture) {
    Open(BlendedPage({8, 8}, {}, {}));
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1})");
    const Shared<Texture> ofCamera = World::Com<LayerCom>()->GetMiniViewMainRT();
    for (const char* turn : {"Camera", "Move"}) {
        SCOPED_TRACE(turn);
        Send<pb::SetMiniView>(fmt::format(R"({{"oper": "{}", "cameraIndex": 0}})", turn).c_str());
        EXPECT_EQ(painting.GetMiniCamIndex(), 0);
        EXPECT_NE(World::Com<LayerCom>()->GetMiniViewMainRT(), ofCamera);
        EXPECT_EQ(World::Com<LayerCom>()->GetMiniViewMainRT(), World::Com<ResCom>()->CreateDeputyMiniCameraRT());
        Send<pb::SetMiniView>(fmt::format(R"({{"oper": "{}", "cameraIndex": 1}})", turn).c_str());
        EXPECT_EQ(painting.GetMiniCamIndex(), 1);
    }
    Send<pb::SetMiniView>(R"({"oper": "Move", "cameraIndex": -1})");
    EXPECT_EQ(painting.GetMiniCamIndex(), 1) << "a move without a camera keeps the camera";

    // Opened again without naming a camera, it shows the one that it showed, and the page is blended into it again.
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    Send<pb::SetMiniView>(R"({"oper": "Close"})");
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": -1})");
    EXPECT_EQ(view.miniCameraIndex, 1);
    EXPECT_EQ(painting.GetMiniCamIndex(), 1);
    EXPECT_FALSE(painting.stopBlending);
    EXPECT_EQ(view.GetMiniViewMainRT(), ofCamera);
}

TEST_F(DrawnPage, TheFrontPassHandsOnlyTheSceneCamerasPictureToThePage) {
    Open(BlendedPage({64, 64}, {}, {}));
    AddProp("pro_box", {0, 1, 0});
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames(3);
    const Shared<RenderTarget> layer = World::Com<ResCom>()->mainLayerRT;
    EXPECT_EQ(CountPixels(layer->Read(), {0, 0, 0, 0}), 64 * 64) << "the free view is never blended";
    Send<pb::SetMiniView>(R"({"oper": "Open", "cameraIndex": 1, "position": {"x": 0, "y": 0, "z": 200, "w": 100}})");
    RunFrames(3);
    EXPECT_LT(CountPixels(World::Com<ResCom>()->miniLayerRT->Read(), {0, 0, 0, 0}), 64 * 64)
        << "the mini view's camera hands its picture on";
    EXPECT_EQ(CountPixels(layer->Read(), {0, 0, 0, 0}), 64 * 64);
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    EXPECT_LT(CountPixels(layer->Read(), {0, 0, 0, 0}), 64 * 64);
}

TEST_F(DrawnPage, TheRenderIsPlacedInItsPanelOnAPageAsLargeAsItWasPainted) {
    Open(Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 540, "height": 960}, "originSize": {"width": 1080, "height": 1920},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "shape": "Quad", "mask": [100, 200, 900, 200, 900, 1400, 100, 1400],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})"));
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(2);
    painting.cp.set_path(DataPath("to2d.png"));
    received.clear();
    painting.ShotMainRTAfterPost();
    EXPECT_THAT(ReceivedMethods(), ElementsAre("UpdateGrid3D"));
    const Image shot = DecodeImage(ReadFile(DataPath("to2d.png")));
    ASSERT_EQ(Vec2Int(shot.width, shot.height), Vec2Int(1080, 1920));
    EXPECT_EQ(shot.At(99, 700).a, 0) << "clear outside the panel";
    EXPECT_EQ(shot.At(1000, 700).a, 0);
    EXPECT_EQ(shot.At(100, 200).a, 255) << "the render fills the panel";
    EXPECT_EQ(shot.At(899, 1399).a, 255);

    painting.cp.set_path(DataPath("missing/folder/to2d.png"));
    received.clear();
    painting.ShotMainRTAfterPost();
    EXPECT_THAT(ReceivedMethods(), ElementsAre("CatchedError")) << "a picture that was not written is not announced";
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("to2d.png")));
}

TEST_F(DrawnPage, APlacedPictureOfALargerPageShowsOnItsLiveAndFinalPage) {
    // A green square painted for a page twice as large, placed in the top-left panel, before the render's panel.
    const std::string patch = PngLayer("patch.png", Image(32, 32, Color32{0, 255, 0, 255}));
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "type": "Manga",
        "pageSize": {"width": 64, "height": 64}, "originSize": {"width": 128, "height": 128},
        "kuvoLayer": {"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 128, 0, 128, 128, 0, 128],
             "nodes": [{"visible": true, "opacity": 1, "layerType": "QuadStable", "shape": "Quad",
                        "mask": [32, 32, 64, 32, 64, 64, 32, 64]}]},
            {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [96, 96, 128, 96, 128, 128, 96, 128],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]}})");
    page.mutable_kuvolayer()->mutable_nodes(1)->mutable_nodes(0)->set_path(patch);
    Open(page);
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(kCameraMode);
    RunFrames(3);
    const Image live = painting.mainViewRT->Read();
    SavePicture("placed-live", live);
    Send<pb::PipelineSetData>(R"({"autoFinPage": false, "doFinPage": true})");
    RunFrames(3);
    const Image finished = painting.mainViewRT->Read();
    SavePicture("placed-final", finished);
    for (const auto& [what, shown] : {std::pair{"live", live}, std::pair{"final", finished}}) {
        EXPECT_THAT(shown.At(16, 16), IsColor({0, 255, 0, 255})) << what;
        EXPECT_THAT(shown.At(31, 31), IsColor({0, 255, 0, 255})) << what;
        EXPECT_THAT(shown.At(15, 16), IsColor({255, 255, 255, 255})) << what;
        EXPECT_THAT(shown.At(32, 32), IsColor({255, 255, 255, 255})) << what;
    }
}

// A host places its image quads in pixels of the page. Shown smaller or elsewhere on the screen, and in focus mode
// where the view shows a comic panel alone, the page carries its quads along.
TEST_F(DrawnPage, AnImageQuadKeepsItsPlaceOnThePageWhereverThePageIsShown) {
    constexpr Color32 kGreen{0, 255, 0, 255};
    auto quad = Msg<pb::ModifyQuad>(R"({"isNew": true, "is3D": false, "isTop": true, "id": "quad_1_1",
        "position": {"x": 100, "y": 600, "z": 200, "w": 100}})");
    quad.set_path(LibraryPath("quad/base/quad_1_1"));
    quad.mutable_tex()->set_path(PngLayer("quad.png", Image(8, 8, kGreen)));
    pb::OpenPainting comic = BlendedPage({540, 960}, {}, {});
    comic.set_type(pb::OpenPainting::Manga);
    pb::KuvoLayer2D& panel = *comic.mutable_kuvolayer()->mutable_nodes(1);
    panel.clear_mask();
    for (const float value : {50.0f, 500.0f, 350.0f, 500.0f, 350.0f, 800.0f, 50.0f, 800.0f}) panel.add_mask(value);
    struct Case {
        const char* view;
        pb::OpenPainting::PaintingType page;
        Rect expected;  // Where the quad lies on the screen.
    };
    const Case cases[] = {
        {R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})",
         pb::OpenPainting::Normal,
         {100, 600, 200, 100}},
        {R"({"mode": "Camera", "mixedViewSize": {"width": 270, "height": 480}})",
         pb::OpenPainting::Normal,
         {50, 300, 100, 50}},
        {R"({"mode": "Camera", "mixedStartPos": {"x": 135, "y": 240}, "mixedViewSize": {"width": 270, "height": 480}})",
         pb::OpenPainting::Normal,
         {185, 540, 100, 50}},
        // The panel from (50, 500) to (350, 800) fills a view of 540 by 540: each pixel of the page takes 1.8.
        {R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 540, "height": 540}})",
         pb::OpenPainting::Manga,
         {90, 180, 360, 180}},
        // A view of other proportions shows the panel at its width, from its lower left corner: the same scale.
        {R"({"mode": "Camera", "focusMode": true, "mixedViewSize": {"width": 540, "height": 360}})",
         pb::OpenPainting::Manga,
         {90, 180, 360, 180}},
    };
    Open(BlendedPage({540, 960}, {}, {}));
    Send(quad);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        if (c.page == pb::OpenPainting::Manga) Open(comic);
        Send<pb::SetViewMode>(c.view);
        RunFrames(2);
        const Image screen = ReadScreen();
        const Rect& at = c.expected;
        for (const Vec2 inside : {at.Min() + Vec2{2, 2}, at.Center(), at.Max() - Vec2{2, 2}}) {
            EXPECT_THAT(screen.At(ToInt(inside.x), ToInt(inside.y)), IsColor(kGreen)) << inside.x << ", " << inside.y;
        }
        for (const Vec2 outside : {at.Min() - Vec2{3, 3}, at.Max() + Vec2{3, 3}}) {
            EXPECT_THAT(screen.At(ToInt(outside.x), ToInt(outside.y)), Not(IsColor(kGreen)))
                << outside.x << ", " << outside.y;
        }
    }
}

TEST_F(Page, ATestAnimationShowsOnceHoweverOftenItsPageOpens) {
    const pb::OpenPainting page =
        BlendedPage({2, 2}, {Msg<pb::KuvoLayer2D>(R"({"visible": true, "layerType": "Animate"})")}, {});
    const auto animations = [&] {
        const std::vector<Ref<Transform>> children = view.layers->curView->layerTop->Children();
        return std::ranges::count_if(
            children, [](const Ref<Transform>& child) { return bool(child->GetComponent<Test2DAnimator>()); });
    };
    Open(page);
    EXPECT_EQ(animations(), 1);
    Open(page);
    EXPECT_EQ(animations(), 1) << "opened again";
    Send<pb::OpenPainting>(R"({"pageSize": {"width": 2, "height": 2}, "isNeedBlend": false})");
    EXPECT_EQ(animations(), 0) << "a page without one";
}

TEST_F(Page, ActiveQuadsBesideTheRenderBecomeImageQuadsBelowAndAboveIt) {
    const std::string picture = PngLayer("quad.png", Image(4, 4, kRed));
    auto page = Msg<pb::OpenPainting>(R"({"isNeedBlend": true, "pageSize": {"width": 8, "height": 8},
        "originSize": {"width": 8, "height": 8}, "kuvoLayer": {"nodes": [
            {"visible": true, "bgColor": {"a": 255}},
            {"visible": true, "nodes": [{"visible": true, "layerType": "QuadActive", "mask": [1, 2, 3, 4]}]},
            {"visible": true, "layerType": "Render", "shape": "Quad", "mask": [0, 0, 8, 0, 8, 8, 0, 8]},
            {"visible": true, "nodes": [{"visible": true, "layerType": "QuadActive", "mask": [1, 2, 3, 4]}]}]}})");
    for (const int at : {1, 3}) page.mutable_kuvolayer()->mutable_nodes(at)->mutable_nodes(0)->set_path(picture);
    Open(page);
    painting.BlendActiveQuad();
    RunFrames();
    EXPECT_EQ(view.layers->curView->layerBom->ChildCount(), 1);
    EXPECT_EQ(view.layers->curView->layerTop->ChildCount(), 1);
}

}  // namespace
}  // namespace Kuvo3
