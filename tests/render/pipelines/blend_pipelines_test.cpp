/*
 * Runs the blend passes on pages of a few pixels and compares chosen pixels with colours worked
 * out by hand. SetUpPage sizes the context and fills its picture table, a JSON text becomes the
 * layer tree, and activeIndex names the top-level node that holds the live render, so it must
 * agree with the order of the nodes. Many cases run as the live view and as the finished page and
 * expect the same colours. LayLive chains the live passes; its result is linear, so mixed colours
 * are compared after GamaRT, from the scratch target.
 */
#include "render/pipelines/blend_pipelines.h"

#include "messages/json.h"
#include "platform/graphics/gpu.h"
#include "render/painting/pipeline_context.h"
#include "support/graphics_test.h"

namespace Kuvo3::Painting {
namespace {

using testing::Each;

// Fields that the JSON leaves out keep their protobuf defaults, so a case that depends on an
// opacity or a mode has to write it in the text or set it on the node afterwards.
pb::KuvoLayer2D Node(std::string_view json) {
    pb::KuvoLayer2D node;
    FromJson(json, node);
    return node;
}

// The picture is opaque only if the colour's alpha is 255; some tests pass a lower alpha to get a
// see-through or an unseen layer.
Shared<Texture2D> Solid(Vec2Int size, Color32 color) { return MakeShared<Texture2D>(Image(size.x, size.y, color)); }

/// A picture whose pixels are numbered, so that mirroring shows.
Shared<Texture2D> Numbered(Vec2Int size) {
    // Red counts columns in steps of 40 and green counts rows in steps of 80, so the pixel at (3,
    // 1) is (120, 80, 0). The steps fit a byte up to 7 columns and 4 rows; in a larger picture the
    // casts would wrap around.
    Image image(size.x, size.y);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x)
            image.At(x, y) = {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(80 * y), 0, 255};
    }
    return MakeShared<Texture2D>(std::move(image));
}

/// A render of one colour, as a camera leaves it in its target.
Shared<RenderTarget> Render(Vec2Int size, Color32 color) {
    // The colour is blitted from a picture of the target's own size. The caller lends the handle
    // to ctx.rtCamera, where the dynamic and the finished-page passes find the render; the bottom
    // and top passes leave the render itself out.
    const Shared<RenderTarget> render = RenderTarget::Take({.size = size});
    Gpu::Blit(Solid(size, color), render);
    return render;
}

// GoogleTest builds a new fixture for each test, so the context starts fresh in every one. Within
// a loop over cases it is carried from round to round, so whatever a round depends on has to be
// set again.
class BlendPipelines : public GraphicsTest {
protected:
    /// A page context with the pictures that the layers name.
    void SetUpPage(Vec2Int size, std::initializer_list<std::pair<std::string, Shared<Texture2D>>> pictures) {
        // The table holds shared handles, not copies of the pixels. The camera target, the active
        // index and the mirror flags are left for the test to set.
        auto table = std::make_shared<ImageTable>();
        for (const auto& [path, picture] : pictures) (*table)[path] = picture;
        ctx.Init(size.x, size.y, table, true);
    }

    // Reads the destination target into an image of its own, so a result kept by a test survives
    // the next pass, which draws over the same target. GamaRT and the capture pass are the
    // exceptions: their results are read from rtTempBlend.
    Image Composite() const { return ctx.rtDstBlend->Read(); }

    /// Lays the live view as the page's view does: the layers below and above the render once, and the camera's
    /// picture between them.
    void LayLive(pb::KuvoLayer2D& root) {
        // The bottom must be made linear and copied out before the top pass runs, because both
        // passes leave their result in the same destination. The copies are read as floats, so
        // that the linear values are not rounded to bytes on the way.
        BlendBomPipeline().Blend(ctx, root);
        BlendGamaReversePipeline().Blend(ctx, root);
        const Shared<Texture2D> bottom = MakeShared<Texture2D>(ctx.rtDstBlend->ReadFloats());
        BlendTopPipeline().Blend(ctx, root);
        const Shared<Texture2D> top = MakeShared<Texture2D>(ctx.rtDstBlend->ReadFloats());
        // The destination and the scratch both start as the bottom picture, since they are the
        // pair that SwitchRT exchanges. The layers above the render wait in the source target.
        // These three blits have to follow the top pass, which would otherwise draw over them.
        Gpu::Blit(bottom, ctx.rtDstBlend);
        Gpu::Blit(bottom, ctx.rtTempBlend);
        Gpu::Blit(top, ctx.rtSrcBlend);
        // Lays the camera's picture on the bottom and the top picture over both. The test must
        // have set ctx.rtCamera and ctx.activeIndex by now. The result stays linear in the
        // destination.
        BlendDynamicPipeline().Blend(ctx, root);
    }

    PipelineContext ctx;
};

// One row for each blend mode. The rows stand in the order of their numbers, starting at 0, so
// kModes[2] is Multiply and kModes[7] is Screen, which a later test relies on. For the red
// channel, Multiply gives 200 * 128 / 255 = 100 and Screen gives 255 - 55 * 127 / 255 = 228.
// Results are held to the byte range: LinearBurn gives 200 + 128 - 255 = 73 for red, but 0 for
// green, where 100 + 128 - 255 is negative.
struct ModeCase {
    int mode;
    std::string_view name;
    Color32 expected;
};

// Worked out apart from the kernels, for (200, 100, 50) laid on (128, 128, 128).
constexpr ModeCase kModes[] = {
    {0, "Normal", {200, 100, 50, 255}},         {1, "Darken", {128, 100, 50, 255}},
    {2, "Multiply", {100, 50, 25, 255}},        {3, "ColorBurn", {93, 0, 0, 255}},
    {4, "LinearBurn", {73, 0, 0, 255}},         {5, "DarkerColor", {200, 100, 50, 255}},
    {6, "Lighten", {200, 128, 128, 255}},       {7, "Screen", {228, 178, 153, 255}},
    {8, "ColorDodge", {255, 211, 159, 255}},    {9, "LinearDodge", {255, 228, 178, 255}},
    {10, "LighterColor", {128, 128, 128, 255}}, {11, "Overlay", {200, 101, 51, 255}},
    {12, "SoftLight", {158, 114, 89, 255}},     {13, "HardLight", {200, 100, 50, 255}},
    {14, "VividLight", {255, 93, 0, 255}},      {15, "LinearLight", {255, 73, 0, 255}},
    {16, "PinLight", {145, 128, 100, 255}},     {17, "HardMix", {255, 0, 0, 255}},
    {18, "Difference", {72, 28, 78, 255}},      {19, "Exclusion", {127, 128, 128, 255}},
    {20, "Subtract", {0, 28, 78, 255}},         {21, "Divide", {163, 255, 255, 255}},
    {22, "Hue", {128, 128, 128, 255}},          {23, "Saturation", {128, 128, 128, 255}},
    {24, "Color", {204, 104, 54, 255}},         {25, "Luminosity", {124, 124, 124, 255}},
};

TEST_F(BlendPipelines, EveryModeLaysALayerOnTheBackgroundAsPainted) {
    SetUpPage({16, 16}, {{"layer", Solid({16, 16}, {200, 100, 50, 255})}});
    // The page has two nodes, 0 and 1, so index 2 lies one past the end and the bottom pass lays
    // both of them.
    ctx.activeIndex = 2;
    // The order of the operands shows in some modes: Subtract takes the layer from the background,
    // so green is 128 - 100 = 28 and red, 128 - 200, stops at 0. DarkerColor picks a whole colour
    // by its lightness: 0.3 * 200 + 0.59 * 100 + 0.11 * 50 = 124.5 is below 128, so the layer
    // wins. Hue and Saturation stay grey because the background has no saturation to work with.
    for (const ModeCase& c : kModes) {
        pb::KuvoLayer2D root =
            Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 128, "g": 128, "b": 128, "a": 255}},
                                                  {"visible": true, "path": "layer", "opacity": 1}]})");
        root.mutable_nodes(1)->set_blendmode(c.mode);
        BlendBomPipeline().Blend(ctx, root);
        // The last pixel of the page is the one compared, so a pass that stopped short of the far
        // corner would fail too.
        EXPECT_THAT(Composite().At(15, 15), IsColor(c.expected)) << c.name;
    }
}

// The page under the live render is the page that it becomes: a placed picture keeps its mode in both.
TEST_F(BlendPipelines, APlacedPictureBelowTheRenderIsLaidInItsOwnModeLiveAndOnTheFinishedPage) {
    SetUpPage({16, 16}, {{"patch", Solid({4, 4}, {200, 100, 50, 255})}});
    // The render is as large as its panel, 2 by 2 in the far corner, and so stays clear of the
    // pixels that are compared.
    ctx.rtCamera = Render({2, 2}, {255, 0, 0, 255});
    for (const ModeCase& c : {kModes[2], kModes[7]}) {
        pb::KuvoLayer2D root =
            Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 128, "g": 128, "b": 128, "a": 255}},
                {"visible": true, "layerType": "QuadStable", "path": "patch", "opacity": 1,
                 "shape": "Quad", "mask": [4, 4, 8, 4, 8, 8, 4, 8]},
                {"visible": true, "shape": "Quad", "mask": [14, 14, 16, 14, 16, 16, 14, 16],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]})");
        // The mode is set on the placed picture, not on a group around it. A pass that laid placed
        // pictures in the normal mode would show (200, 100, 50) for both rows.
        root.mutable_nodes(1)->set_blendmode(c.mode);
        ctx.activeIndex = 2;
        // The bottom pass is compared without GamaRT, since its result still holds the colours as
        // painted; only BlendGamaReversePipeline makes it linear. The image is taken before the
        // finished-page pass draws over the destination.
        BlendBomPipeline().Blend(ctx, root);
        const Image live = Composite();
        BlendFinPagePipeline().Blend(ctx, root);
        const Image finished = Composite();
        EXPECT_THAT(live.At(5, 5), IsColor(c.expected)) << c.name << ", under the live render";
        EXPECT_THAT(finished.At(5, 5), IsColor(c.expected)) << c.name << ", on the finished page";
        // A mask lists its corners as x and y in turn, here from (4, 4) to (8, 8). The pixel at
        // (3, 3) is just outside and must keep the background.
        EXPECT_THAT(live.At(3, 3), IsColor({128, 128, 128, 255})) << c.name;
    }
}

// A multiplying picture alone in a panel made apart is the picture itself; passed through, it multiplies the page. Live
// under the render, and after it on a comic page, as on the finished page.
TEST_F(BlendPipelines, APanelBesideTheRenderIsMadeApartOrPassedThroughLiveAsOnTheFinishedPage) {
    // One arrangement of a panel beside the render's. Mode 0 makes the panel apart and then lays
    // it on the page; 26 passes its layers through to the page one by one.
    struct PanelCase {
        std::string_view what;
        int panelMode;
        bool afterTheRender;
        float opacity;
        Color32 expected;
    };
    // The layer in the panel multiplies. Made apart, it lies on nothing and stays (200, 100, 50);
    // passed through, it meets the grey page, and red becomes 200 * 128 / 255 = 100. The last row
    // is a single picture in the normal mode at half opacity, halfway between layer and page: (200
    // + 128) / 2 = 164, (100 + 128) / 2 = 114, (50 + 128) / 2 = 89.
    constexpr PanelCase kCases[] = {
        {"made apart", 0, false, 1, {200, 100, 50, 255}},
        {"passed through", 26, false, 1, {100, 50, 25, 255}},
        {"made apart, after the render", 0, true, 1, {200, 100, 50, 255}},
        {"half seen, after the render", 26, true, 0.5f, {164, 114, 89, 255}},
    };
    SetUpPage({16, 16}, {{"layer", Solid({16, 16}, {200, 100, 50, 255})}});
    ctx.rtCamera = Render({2, 2}, {255, 0, 0, 255});
    for (const PanelCase& c : kCases) {
        pb::KuvoLayer2D root =
            Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 128, "g": 128, "b": 128, "a": 255}},
                {"visible": true, "opacity": 1, "shape": "Quad", "mask": [0, 0, 8, 0, 8, 8, 0, 8],
                 "nodes": [{"visible": true, "path": "layer", "blendMode": 2, "opacity": 1}]},
                {"visible": true, "shape": "Quad", "mask": [14, 14, 16, 14, 16, 16, 14, 16],
                 "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]})");
        pb::KuvoLayer2D& panel = *root.mutable_nodes(1);
        panel.set_blendmode(c.panelMode);
        // Assigning a new node replaces everything in the panel, including the mode set just
        // above, so the opacity has to be written after it.
        if (c.opacity < 1) {
            // A top-level picture of its own rather than a panel.
            panel = Node(R"({"visible": true, "path": "layer", "shape": "Quad", "mask": [0, 0, 8, 0, 8, 8, 0, 8]})");
            panel.set_opacity(c.opacity);
        }
        ctx.activeIndex = 2;
        if (c.afterTheRender) {
            // The swap puts the render's panel at index 1 and the other panel behind it, so
            // activeIndex has to move along with it.
            root.mutable_nodes()->SwapElements(1, 2);
            ctx.activeIndex = 1;
        }
        BlendBomPipeline live;
        // With this flag the bottom pass also lays the panels that come after the render's. The
        // two rows after the render depend on it, because the pass otherwise stops at the render's
        // panel.
        live.withLaterPanels = true;
        live.Blend(ctx, root);
        // Read before the finished page is drawn into the same destination. The pixel at (3, 3) is
        // inside the panel, which covers columns and rows 0 to 7, and far from the render in the
        // corner.
        const Color32 under = Composite().At(3, 3);
        BlendFinPagePipeline().Blend(ctx, root);
        EXPECT_THAT(Composite().At(3, 3), IsColor(c.expected)) << c.what << ", on the finished page";
        EXPECT_THAT(under, IsColor(c.expected)) << c.what << ", in the live view";
    }
}

TEST_F(BlendPipelines, TheBottomPassStopsAtTheRendersPanelAndHalfOpacityMixes) {
    SetUpPage({8, 8}, {{"red", Solid({8, 8}, {255, 0, 0, 255})}, {"blue", Solid({8, 8}, {0, 0, 255, 255})}});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"g": 255, "a": 255}},
                                              {"visible": true, "path": "red", "opacity": 0.5},
                                              {"visible": true, "nodes": [{"visible": true, "layerType": "Render"}]},
                                              {"visible": true, "path": "blue", "opacity": 1}]})");
    ctx.activeIndex = 2;
    BlendBomPipeline().Blend(ctx, root);
    // Red at half opacity over green gives 127.5 in both channels, which rounds to 128. Blue is
    // missing because its node comes after the render's panel.
    EXPECT_THAT(Composite().pixels, Each(IsColor({128, 128, 0, 255})));

    // The same tree with the stop moved down: the node at activeIndex is itself left out, so the
    // red layer goes and only node 0 remains.
    ctx.activeIndex = 1;
    BlendBomPipeline().Blend(ctx, root);
    EXPECT_THAT(Composite().pixels, Each(IsColor({0, 255, 0, 255}))) << "the background alone";
}

// The mode and the opacity belong to the group node; the layer inside it multiplies at full
// opacity in each case.
struct GroupCase {
    std::string_view what;
    int mode;
    float opacity;
    Color32 expected;
};

TEST_F(BlendPipelines, APassThroughGroupBlendsItsLayersIntoThePageAndAnIsolatedOneApart) {
    // A grey multiply layer in a group on a background of (200, 100, 50).
    constexpr GroupCase kCases[] = {
        {"pass-through", 26, 1, {100, 50, 25, 255}},
        {"isolated: its first picture lies on a clear start, so it multiplies nothing", 0, 1, {128, 128, 128, 255}},
        {"isolated, at half opacity", 0, 0.5, {164, 114, 89, 255}},
        {"isolated, in the group's own mode", 2, 1, {100, 50, 25, 255}},
    };
    SetUpPage({12, 10}, {{"grey", Solid({12, 10}, {128, 128, 128, 255})}});
    // Passed through, grey multiplies the page: 200 * 128 / 255 = 100. Isolated, grey stays (128,
    // 128, 128) and then covers the page, or at half opacity meets it halfway, (128 + 200) / 2 =
    // 164. In the last row the isolated result is itself multiplied with the page, which gives the
    // numbers of the first row by another path.
    for (const GroupCase& c : kCases) {
        pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
            {"visible": true, "nodes": [{"visible": true, "path": "grey", "blendMode": 2, "opacity": 1}]}]})");
        root.mutable_nodes(1)->set_blendmode(c.mode);
        root.mutable_nodes(1)->set_opacity(c.opacity);
        BlendFinPagePipeline().Blend(ctx, root);
        EXPECT_THAT(Composite().pixels, Each(IsColor(c.expected))) << c.what;
    }
}

// The group's first picture is laid as the artist painted it, not as the group's base: half seen, and only inside its
// own outline. Live under the render as on the finished page.
TEST_F(BlendPipelines, TheFirstPictureOfAnIsolatedGroupKeepsItsOpacityAndOutline) {
    // The single layer that an isolated group holds, as JSON, so that both ways of laying a
    // picture run through the same page.
    struct FirstCase {
        std::string_view what;
        std::string_view leaf;
    };
    constexpr FirstCase kCases[] = {
        {"a picture of the page's size",
         R"({"visible": true, "path": "grey", "opacity": 0.5, "shape": "Quad", "mask": [0, 0, 4, 0, 4, 8, 0, 8]})"},
        {"a placed picture", R"({"visible": true, "path": "patch", "layerType": "QuadStable", "opacity": 0.5,
                                 "shape": "Quad", "mask": [0, 0, 4, 0, 4, 8, 0, 8]})"},
    };
    // The placed picture is 8 wide but its outline only 4, so it would reach the pixel at (6, 4)
    // if the outline did not hold it. The page-sized picture would reach that pixel as well.
    SetUpPage({16, 8},
              {{"grey", Solid({16, 8}, {128, 128, 128, 255})}, {"patch", Solid({8, 8}, {128, 128, 128, 255})}});
    ctx.rtCamera = Render({2, 2}, {255, 0, 0, 255});
    for (const FirstCase& c : kCases) {
        pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 200, "g": 100, "b": 50, "a": 255}},
            {"visible": true, "opacity": 1, "nodes": []},
            {"visible": true, "shape": "Quad", "mask": [14, 6, 16, 6, 16, 8, 14, 8],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]})");
        *root.mutable_nodes(1)->add_nodes() = Node(c.leaf);
        // Node 1 is the group and node 2 the render's panel, so the bottom pass lays the
        // background and the group and then stops.
        ctx.activeIndex = 2;
        BlendBomPipeline().Blend(ctx, root);
        const Image live = Composite();
        BlendFinPagePipeline().Blend(ctx, root);
        const Image finished = Composite();
        // Grey at half opacity over the page is (128 + 200) / 2 = 164 for red. If the first
        // picture served as the group's base at full strength, the pixel would be 128 instead.
        for (const Image& page : {live, finished}) {
            EXPECT_THAT(page.At(2, 4), IsColor({164, 114, 89, 255})) << c.what << ": half seen";
            EXPECT_THAT(page.At(6, 4), IsColor({200, 100, 50, 255})) << c.what << ": outside its outline";
        }
    }
}

TEST_F(BlendPipelines, AQuadOutlineKeepsALayerInsideItToTheLastColumn) {
    // 20 by 12 is no multiple of 8: the last columns and rows must be drawn all the same.
    SetUpPage({20, 12}, {{"red", Solid({20, 12}, {255, 0, 0, 255})}});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
        {"visible": true, "blendMode": 26, "nodes": [
            {"visible": true, "path": "red", "opacity": 1, "shape": "Quad", "mask": [4, 2, 19.5, 2, 19.5, 8, 4, 8]},
            {"visible": true, "opacity": 0, "bgColor": {"b": 255, "a": 255}, "shape": "Quad",
             "mask": [0, 10, 20, 10, 20, 12, 0, 12]}]}]})");
    // Work done in blocks of 8 and rounded down would end after column 15 and row 7, so the pixels
    // at (19, 7) and (19, 11) show whether the remainder is drawn.
    BlendFinPagePipeline().Blend(ctx, root);
    const Image page = Composite();
    SavePicture("quad-outline", page);
    // The outline runs from (4, 2) to (19.5, 8). Its first corner is inside, and so is column 19,
    // which the right edge cuts through the middle. Column 3, row 1 and row 8 are outside, so the
    // lower edges count as covered and the upper edge at 8 does not.
    EXPECT_THAT(page.At(4, 2), IsColor({255, 0, 0, 255}));
    EXPECT_THAT(page.At(19, 7), IsColor({255, 0, 0, 255}));
    EXPECT_THAT(page.At(3, 2), IsColor({255, 255, 255, 255}));
    EXPECT_THAT(page.At(4, 8), IsColor({255, 255, 255, 255}));
    EXPECT_THAT(page.At(4, 1), IsColor({255, 255, 255, 255}));
    EXPECT_THAT(page.At(19, 11), IsColor({0, 0, 255, 255})) << "a colour covers whatever its opacity";
    EXPECT_THAT(page.At(0, 10), IsColor({0, 0, 255, 255}));
}

TEST_F(BlendPipelines, ATopLevelLayerIgnoresItsOwnOutline) {
    SetUpPage({8, 8}, {{"red", Solid({8, 8}, {255, 0, 0, 255})}});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"a": 255}},
        {"visible": true, "path": "red", "opacity": 1, "shape": "Quad", "mask": [0, 0, 2, 0, 2, 2, 0, 2]}]})");
    BlendFinPagePipeline().Blend(ctx, root);
    // The outline covers only 2 by 2 pixels, yet the whole page is red: the outline of a picture
    // directly under the root is not applied, unlike that of a picture inside a panel.
    EXPECT_THAT(Composite().pixels, Each(IsColor({255, 0, 0, 255})));

    // So does the live view of a comic page, where the layer follows the render's panel.
    *root.mutable_nodes()->Add() = *root.mutable_nodes(1);
    *root.mutable_nodes(1) = Node(R"({"visible": true, "blendMode": 26, "shape": "Quad",
        "mask": [0, 0, 8, 0, 8, 8, 0, 8], "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]})");
    // A clear render adds nothing, and its panel covers the page, so the red can come only from
    // the layer that follows it and is not cut by the panel.
    ctx.rtCamera = Render({8, 8}, {0, 0, 0, 0});
    ctx.activeIndex = 1;
    LayLive(root);
    // GamaRT turns the linear destination back into colours as painted and leaves them in
    // rtTempBlend, which is why the scratch is read here rather than Composite.
    PipelineBase().GamaRT(ctx);
    EXPECT_THAT(ctx.rtTempBlend->Read().pixels, Each(IsColor({255, 0, 0, 255})));
}

// A panel from (4, 4) to (12, 12) with one picture below the render and a multiplying one above
// it, then a picture after the panel. The tests supply the three pictures by name. The panel has
// neither mode nor opacity here; a test that needs them sets them on node 1.
constexpr char kComicPage[] = R"({"nodes": [
    {"visible": true, "bgColor": {"b": 255, "a": 255}},
    {"visible": true, "shape": "Quad", "mask": [4, 4, 12, 4, 12, 12, 4, 12], "nodes": [
        {"visible": true, "path": "under", "opacity": 1},
        {"visible": true, "layerType": "Render", "opacity": 1},
        {"visible": true, "path": "over", "opacity": 1, "blendMode": 2}]},
    {"visible": true, "path": "later", "opacity": 1}]})";

/// Red in the left half, clear in the right.
Shared<Texture2D> LeftHalf(Vec2Int size, Color32 color) {
    Image image(size.x, size.y);
    for (int y = 0; y < size.y; ++y) {
        // The loop stops at half the width and leaves the rest as the image was made, which the
        // tests use as clear pixels. An odd width would give the smaller half to the colour.
        for (int x = 0; x < size.x / 2; ++x) image.At(x, y) = color;
    }
    return MakeShared<Texture2D>(std::move(image));
}

TEST_F(BlendPipelines, TheTopPassKeepsOnlyLayersAboveTheRenderInsideItsPanel) {
    SetUpPage({16, 16}, {{"under", Solid({16, 16}, {255, 0, 0, 255})},
                         {"over", LeftHalf({16, 16}, {0, 255, 0, 255})},
                         {"later", Solid({16, 16}, {255, 255, 255, 128})}});
    pb::KuvoLayer2D root = Node(kComicPage);
    // Node 1 holds the render, so the top pass takes the picture over the render in that panel and
    // the node that follows it.
    ctx.activeIndex = 1;
    BlendTopPipeline().Blend(ctx, root);
    const Image top = Composite();
    // The later picture covers the whole page, but is cut to the render's panel, columns and rows
    // 4 to 11. Inside, white at alpha 128 over green gives 255 * 128 / 255 = 128 for red and blue
    // while green stays 255. Over nothing the white keeps its own colour and alpha, so the result
    // is not multiplied by alpha.
    EXPECT_THAT(top.At(0, 0), IsColor({0, 0, 0, 0})) << "later panels stay inside the render's";
    EXPECT_THAT(top.At(12, 8), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(top.At(5, 5), IsColor({128, 255, 128, 255})) << "in the normal mode, whatever the layer's";
    EXPECT_THAT(top.At(10, 5), IsColor({255, 255, 255, 128})) << "the layer below the render is left out";
}

TEST_F(BlendPipelines, PanelLayersLieBelowAndAboveTheRenderWithinTheirOwnOutlines) {
    // Quarters of a blue page, each a colour layer outlined to it in a panel that covers the page: red in a panel
    // before the render's, green below the render in its own panel, white above it. The finished page lays them so;
    // the page under and over the live render must show the same.
    const auto quarter = [](std::string_view colour, int x, int y) {
        return Node(fmt::format(R"({{"visible": true, "opacity": 1, "bgColor": {{{}, "a": 255}}, "shape": "Quad",
            "mask": [{}, {}, {}, {}, {}, {}, {}, {}]}})",
                                colour, x, y, x + 8, y, x + 8, y + 8, x, y + 8));
    };
    constexpr char kWholePanel[] = R"({"visible": true, "blendMode": 26, "shape": "Quad",
        "mask": [0, 0, 16, 0, 16, 16, 0, 16]})";
    SetUpPage({16, 16}, {});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}}]})");
    // The assignment gives back the node that add_nodes put in the tree, so the reference points
    // into the root and layers added through it become part of the page.
    pb::KuvoLayer2D& before = *root.add_nodes() = Node(kWholePanel);
    *before.add_nodes() = quarter(R"("r": 255)", 0, 0);
    pb::KuvoLayer2D& panel = *root.add_nodes() = Node(kWholePanel);
    *panel.add_nodes() = quarter(R"("g": 255)", 8, 8);
    *panel.add_nodes() = Node(R"({"visible": true, "layerType": "Render", "opacity": 1})");
    *panel.add_nodes() = quarter(R"("r": 255, "g": 255, "b": 255)", 8, 0);

    // The render's panel is the third top-level node. The bottom pass goes into it as far as the
    // render, and the top pass takes up from there. No camera target is set, as neither pass draws
    // the render.
    ctx.activeIndex = 2;
    BlendBomPipeline().Blend(ctx, root);
    const Image bottom = Composite();
    EXPECT_THAT(bottom.At(2, 2), IsColor({255, 0, 0, 255})) << "the earlier panel's layer";
    EXPECT_THAT(bottom.At(12, 12), IsColor({0, 255, 0, 255})) << "the layer below the render in its panel";
    EXPECT_THAT(bottom.At(2, 12), IsColor({0, 0, 255, 255})) << "the background outside the layers' outlines";
    EXPECT_THAT(bottom.At(12, 2), IsColor({0, 0, 255, 255})) << "the layer above the render is left out";

    BlendTopPipeline().Blend(ctx, root);
    const Image top = Composite();
    // The top pass starts from a clear page, so what no layer covers has alpha 0. It has to stay
    // clear, or the render and the page beneath it would be hidden when this picture is laid over
    // them.
    EXPECT_THAT(top.At(12, 2), IsColor({255, 255, 255, 255}));
    EXPECT_THAT(top.At(2, 2), IsColor({0, 0, 0, 0})) << "clear outside the layer's outline";
    EXPECT_THAT(top.At(12, 12), IsColor({0, 0, 0, 0})) << "the layer below the render is left out";
}

TEST_F(BlendPipelines, AHiddenRenderLeavesItsPanelAsPaintedLiveAndOnTheFinishedPage) {
    // Quarters of a blue page in one panel: red and green below the render, white above it, the last quarter empty.
    const auto quarter = [](std::string_view colour, int x, int y) {
        return Node(fmt::format(R"({{"visible": true, "opacity": 1, "bgColor": {{{}, "a": 255}}, "shape": "Quad",
            "mask": [{}, {}, {}, {}, {}, {}, {}, {}]}})",
                                colour, x, y, x + 8, y, x + 8, y + 8, x, y + 8));
    };
    SetUpPage({16, 16}, {});
    // The render is opaque yellow and covers the page, so if it were drawn in spite of being
    // hidden, yellow would show in the empty quarter and over the layers below it.
    ctx.rtCamera = Render({16, 16}, {255, 255, 0, 255});
    // The render can be hidden in two ways: its own node is not visible, or it is visible inside a
    // group that is not. Both must still mark the place that divides the layers below from those
    // above.
    for (const bool inGroup : {false, true}) {
        SCOPED_TRACE(inGroup ? "in a hidden group" : "hidden itself");
        pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}}]})");
        pb::KuvoLayer2D& panel = *root.add_nodes() = Node(R"({"visible": true, "blendMode": 26, "shape": "Quad",
            "mask": [0, 0, 16, 0, 16, 16, 0, 16]})");
        *panel.add_nodes() = quarter(R"("r": 255)", 0, 0);
        *panel.add_nodes() = quarter(R"("g": 255)", 8, 8);
        pb::KuvoLayer2D render = Node(R"({"visible": true, "layerType": "Render", "opacity": 1})");
        if (inGroup) {
            pb::KuvoLayer2D& group = *panel.add_nodes() = Node(R"({"visible": false, "blendMode": 26, "opacity": 1})");
            *group.add_nodes() = render;
        } else {
            render.set_visible(false);
            *panel.add_nodes() = render;
        }
        *panel.add_nodes() = quarter(R"("r": 255, "g": 255, "b": 255)", 8, 0);
        ctx.activeIndex = 1;

        // The live result is compared without GamaRT although it is linear. That works because
        // each channel here is 0 or 255, and those two values are the same in both encodings.
        LayLive(root);
        const Image live = Composite();
        BlendFinPagePipeline().Blend(ctx, root);
        const Image finished = Composite();

        // Pairs of pointer and name let both images go through the same checks without being
        // copied.
        for (const auto& [view, name] : {std::pair{&live, "live"}, std::pair{&finished, "finished"}}) {
            EXPECT_THAT(view->At(2, 2), IsColor({255, 0, 0, 255})) << name;
            EXPECT_THAT(view->At(12, 12), IsColor({0, 255, 0, 255})) << name << ": below the render";
            EXPECT_THAT(view->At(12, 2), IsColor({255, 255, 255, 255})) << name << ": above it";
            EXPECT_THAT(view->At(2, 12), IsColor({0, 0, 255, 255})) << name << ": no render";
        }
    }
}

// Quarters of a blue page, each a colour in a group made apart at half opacity: red below the render in its panel,
// white above it, green in a later panel that lies inside the render's; and over the page, beside the render's panel,
// yellow in an earlier panel passed through. The live view shows each group half seen, as the finished page does,
// rather than its layers at their own full opacity.
TEST_F(BlendPipelines, AGroupMadeApartAroundTheLiveRenderIsSeenAtItsOpacityAsOnTheFinishedPage) {
    // Wraps an opaque 8 by 8 colour layer in a group that has half opacity and no mode of its own,
    // so it is made apart. The layer's opacity is 1 and the group's 0.5, so a pass that forgot the
    // group would show the colour at full strength.
    const auto halfGroup = [](std::string_view colour, int x, int y) {
        return Node(fmt::format(R"({{"visible": true, "opacity": 0.5, "nodes": [{{"visible": true, "opacity": 1,
            "bgColor": {{{}, "a": 255}}, "shape": "Quad", "mask": [{}, {}, {}, {}, {}, {}, {}, {}]}}]}})",
                                colour, x, y, x + 8, y, x + 8, y + 8, x, y + 8));
    };
    SetUpPage({16, 24}, {});
    // The render is wholly clear, so the quarters show only what the groups and the background
    // contribute.
    ctx.rtCamera = Render({16, 16}, {0, 0, 0, 0});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
        {"visible": true, "blendMode": 26, "shape": "Quad", "mask": [0, 16, 16, 16, 16, 24, 0, 24]},
        {"visible": true, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 16, 0, 16, 16, 0, 16]}]})");
    *root.mutable_nodes(1)->add_nodes() = halfGroup(R"("r": 255, "g": 255)", 0, 16);
    // Node 2 is the render's panel; the red goes in before the render and the white after it, and
    // that order alone decides which is below. The green group is added to the root afterwards, so
    // it counts as a later panel even though its area lies inside this one.
    pb::KuvoLayer2D& panel = *root.mutable_nodes(2);
    *panel.add_nodes() = halfGroup(R"("r": 255)", 0, 0);
    *panel.add_nodes() = Node(R"({"visible": true, "layerType": "Render", "opacity": 1})");
    *panel.add_nodes() = halfGroup(R"("r": 255, "g": 255, "b": 255)", 8, 0);
    *root.add_nodes() = halfGroup(R"("g": 255)", 0, 8);
    ctx.activeIndex = 2;
    LayLive(root);
    PipelineBase().GamaRT(ctx);  // The live view is linear; as painted, it is the page's.
    const Image live = ctx.rtTempBlend->Read();
    BlendFinPagePipeline().Blend(ctx, root);
    const Image finished = Composite();
    // Each colour is the halfway point between the group and the blue page, with 127.5 rounded to
    // 128: red gives (128, 0, 128), white (128, 128, 255), green (0, 128, 128) and yellow an even
    // grey. The last quarter has no layer and stays blue.
    const struct {
        Vec2Int at;
        std::string_view what;
        Color32 expected;
    } kQuarters[] = {{{2, 2}, "red below the render", {128, 0, 128, 255}},
                     {{12, 2}, "white above it", {128, 128, 255, 255}},
                     {{2, 12}, "green in a later panel", {0, 128, 128, 255}},
                     {{2, 20}, "yellow in an earlier panel", {128, 128, 128, 255}},
                     {{12, 12}, "the background", {0, 0, 255, 255}}};
    // The live colours go through linear values and back, so a difference of 2 is allowed.
    for (const auto& q : kQuarters) {
        EXPECT_THAT(finished.At(q.at.x, q.at.y), IsColor(q.expected, 2)) << q.what << ", on the finished page";
        EXPECT_THAT(live.At(q.at.x, q.at.y), IsColor(q.expected, 2)) << q.what << ", live";
    }
}

// A red group made apart, without an outline, in a panel that covers the left half of the page: under the render in
// the render's panel, or in a later panel passed through over a render that covers the page. Live as on the finished
// page, it stays inside its panel.
TEST_F(BlendPipelines, AGroupWithoutAnOutlineKeepsToItsPanelLive) {
    constexpr char kLeftPanel[] =
        R"({"visible": true, "opacity": 1, "shape": "Quad", "mask": [0, 0, 8, 0, 8, 16, 0, 16]})";
    constexpr char kRedGroup[] = R"({"visible": true, "opacity": 1,
        "nodes": [{"visible": true, "opacity": 1, "bgColor": {"r": 255, "a": 255}}]})";
    constexpr char kRender[] = R"({"visible": true, "layerType": "Render", "opacity": 1})";
    SetUpPage({16, 16}, {});
    ctx.rtCamera = Render({16, 16}, {0, 0, 0, 0});
    // Both arrangements end with the render's panel at index 1. Either the red group sits below
    // the render in one panel, or it sits in a panel of its own that comes after the render's.
    for (const bool isLater : {false, true}) {
        pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}}]})");
        pb::KuvoLayer2D& panel = *root.add_nodes() = Node(kLeftPanel);
        *panel.add_nodes() = Node(kRedGroup);
        if (isLater) {
            panel.set_blendmode(26);
            // Starts as a copy of the left panel. The values at 2 and 4 are the x of the second
            // and third corners; raising them from 8 to 16 widens the panel to the whole page, so
            // that the render's outline alone would not hold the red back.
            pb::KuvoLayer2D& renderPanel = *root.mutable_nodes()->Add() = Node(kLeftPanel);
            renderPanel.mutable_mask()->Set(2, 16);
            renderPanel.mutable_mask()->Set(4, 16);
            *renderPanel.add_nodes() = Node(kRender);
            // The render's panel was added last, so it is exchanged with the red group's panel to
            // come before it.
            root.mutable_nodes()->SwapElements(1, 2);
        } else {
            *panel.add_nodes() = Node(kRender);
        }
        ctx.activeIndex = 1;
        LayLive(root);
        PipelineBase().GamaRT(ctx);
        const Image live = ctx.rtTempBlend->Read();
        BlendFinPagePipeline().Blend(ctx, root);
        const Image finished = Composite();
        for (const auto& [page, name] : {std::pair{&live, "live"}, std::pair{&finished, "finished"}}) {
            const std::string what = fmt::format("{}, {}", isLater ? "in a later panel" : "under the render", name);
            // The panel covers columns 0 to 7. Red at column 4 shows that the group is drawn, and
            // blue at column 12 that the group, which has no outline itself, is cut by the one
            // around it.
            EXPECT_THAT(page->At(4, 4), IsColor({255, 0, 0, 255})) << what;
            EXPECT_THAT(page->At(12, 4), IsColor({0, 0, 255, 255})) << what << ", outside its panel";
        }
    }
}

TEST_F(BlendPipelines, TheLiveViewLaysTheRenderInItsLayersModeAndOpacityAsTheFinishedPageDoes) {
    SetUpPage({8, 8}, {});
    ctx.rtCamera = Render({8, 8}, {255, 255, 0, 255});
    // Yellow at half opacity over blue is 127.5 in each channel, rounded to 128. Multiplied,
    // yellow and blue have no channel in common, so the result is black.
    const struct {
        int mode;
        float opacity;
        Color32 expected;  // Yellow on blue, as painted.
    } kCases[] = {{0, 0.5f, {128, 128, 128, 255}}, {2, 1, {0, 0, 0, 255}}};
    for (const auto& c : kCases) {
        pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
            {"visible": true, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 8, 0, 8, 8, 0, 8],
             "nodes": [{"visible": true, "layerType": "Render"}]}]})");
        // The mode and opacity are set on the render's own node inside the panel. The panel passes
        // its layers through, so it adds no mixing of its own.
        pb::KuvoLayer2D& render = *root.mutable_nodes(1)->mutable_nodes(0);
        render.set_blendmode(c.mode);
        render.set_opacity(c.opacity);
        ctx.activeIndex = 1;
        LayLive(root);
        PipelineBase().GamaRT(ctx);  // The live view is linear; as painted, it is the page's.
        const Image live = ctx.rtTempBlend->Read();
        BlendFinPagePipeline().Blend(ctx, root);
        // This tells mixing as painted from mixing in linear light: a linear half would come back
        // from GamaRT as about 188, far from the expected 128.
        EXPECT_THAT(live.At(3, 3), IsColor(c.expected, 2)) << "live, mode " << c.mode;
        EXPECT_THAT(Composite().At(3, 3), IsColor(c.expected, 2)) << "finished, mode " << c.mode;
    }
}

TEST_F(BlendPipelines, TheLiveViewPutsTheRenderBetweenTheLayersOfItsPanel) {
    // The later picture has alpha 0, so it takes part in the top pass without changing the
    // colours.
    SetUpPage({16, 16}, {{"under", Solid({16, 16}, {255, 0, 0, 255})},
                         {"over", LeftHalf({16, 16}, {0, 255, 0, 255})},
                         {"later", Solid({16, 16}, {255, 255, 255, 0})}});
    pb::KuvoLayer2D root = Node(kComicPage);
    ctx.activeIndex = 1;
    // The steps of LayLive are written out here, with the render lent only after the bottom and
    // top pictures are made: those two do not need it, and just the dynamic pass does.
    BlendBomPipeline().Blend(ctx, root);
    BlendGamaReversePipeline().Blend(ctx, root);
    const Shared<Texture2D> bottom = MakeShared<Texture2D>(ctx.rtDstBlend->ReadFloats());
    BlendTopPipeline().Blend(ctx, root);
    const Shared<Texture2D> top = MakeShared<Texture2D>(ctx.rtDstBlend->ReadFloats());

    Gpu::Blit(bottom, ctx.rtDstBlend);
    Gpu::Blit(bottom, ctx.rtTempBlend);
    Gpu::Blit(top, ctx.rtSrcBlend);
    ctx.rtCamera = Render({8, 8}, {255, 255, 0, 255});
    BlendDynamicPipeline().Blend(ctx, root);
    const Image view = Composite();
    SavePicture("live-view", view);
    // The panel covers columns and rows 4 to 11, so (11, 11) is its last pixel and (12, 12) the
    // first one past it. At (4, 4) the green layer multiplies the yellow render: red 255 * 0 / 255
    // = 0, green 255, blue 0. These channels are all 0 or 255, so the linear result can be
    // compared directly.
    EXPECT_THAT(view.At(0, 0), IsColor({0, 0, 255, 255})) << "the background around the panel";
    EXPECT_THAT(view.At(11, 11), IsColor({255, 255, 0, 255})) << "the render";
    EXPECT_THAT(view.At(4, 4), IsColor({0, 255, 0, 255})) << "multiplied with the render by the layer above";
    EXPECT_THAT(view.At(12, 12), IsColor({0, 0, 255, 255}));
}

TEST_F(BlendPipelines, TheFinishedPagePlacesTheRenderInItsPanel) {
    SetUpPage({16, 16}, {{"under", Solid({16, 16}, {255, 0, 0, 255})},
                         {"over", LeftHalf({16, 16}, {0, 255, 0, 255})},
                         {"later", Solid({16, 16}, {255, 255, 255, 0})}});
    ctx.rtCamera = Render({8, 8}, {255, 255, 0, 255});
    // The panel's layers have no outline of their own and keep the panel's, passed through or made apart, so the blue
    // background stays outside it, on the finished page as in the live view.
    for (const int mode : {26, 0}) {
        pb::KuvoLayer2D root = Node(kComicPage);
        root.mutable_nodes(1)->set_blendmode(mode);
        root.mutable_nodes(1)->set_opacity(1);
        ctx.activeIndex = 1;
        BlendFinPagePipeline().Blend(ctx, root);
        const Image page = Composite();
        SavePicture(fmt::format("finished-page-{}", mode), page);
        EXPECT_THAT(page.At(0, 0), IsColor({0, 0, 255, 255})) << mode;
        EXPECT_THAT(page.At(11, 11), IsColor({255, 255, 0, 255})) << "the render in mode " << mode;
        EXPECT_THAT(page.At(4, 4), IsColor({0, 255, 0, 255})) << "the render multiplied in mode " << mode;
        // The live passes run on the same tree and context after the finished page has been read,
        // since they draw over its destination.
        LayLive(root);
        PipelineBase().GamaRT(ctx);
        EXPECT_THAT(ctx.rtTempBlend->Read().At(0, 0), IsColor({0, 0, 255, 255})) << "live, in mode " << mode;
    }
}

TEST_F(BlendPipelines, ASeeThroughColourLayerTintsWhatLiesBeneathItInEveryPass) {
    // A blue page whose one panel holds, from the bottom: red at alpha 80 over its lower half, a green render, white
    // over its upper half and red at alpha 80 over its left half. Laid over blue, green or white, that red gives
    // (80, 0, 175), (80, 175, 0) and (255, 175, 175).
    SetUpPage({16, 16}, {{"white", Solid({16, 16}, {255, 255, 255, 255})}});
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
        {"visible": true, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 16, 0, 16, 16, 0, 16], "nodes": [
            {"visible": true, "bgColor": {"r": 255, "a": 80}, "shape": "Quad", "mask": [0, 0, 16, 0, 16, 8, 0, 8]},
            {"visible": true, "layerType": "Render", "opacity": 1},
            {"visible": true, "path": "white", "opacity": 1, "shape": "Quad", "mask": [0, 8, 16, 8, 16, 16, 0, 16]},
            {"visible": true, "bgColor": {"r": 255, "a": 80}, "shape": "Quad", "mask": [0, 0, 8, 0, 8, 16, 0, 16]}]}]})");
    // The colour layers give no opacity in the JSON; how much they cover comes from the alpha of
    // bgColor alone. With alpha 80, what lies beneath keeps 255 - 80 = 175 of a full channel.
    ctx.activeIndex = 1;
    ctx.rtCamera = Render({16, 16}, {0, 255, 0, 255});

    BlendBomPipeline().Blend(ctx, root);
    const Image bottom = Composite();
    // Row 2 is in the tinted half and row 12 is not. The second red layer lies above the render
    // and must not show in this pass.
    EXPECT_THAT(bottom.At(12, 2), IsColor({80, 0, 175, 255}, 2)) << "below the render, over the background";
    EXPECT_THAT(bottom.At(12, 12), IsColor({0, 0, 255, 255}));

    BlendTopPipeline().Blend(ctx, root);
    const Image top = Composite();
    EXPECT_THAT(top.At(2, 12), IsColor({255, 175, 175, 255}, 2)) << "above the render, over the white layer";
    // With nothing beneath, the colour keeps its full red of 255 and carries alpha 80. Were the
    // colour multiplied by its alpha here, red would read 80 and be weakened a second time when
    // the picture is laid over the render.
    EXPECT_THAT(top.At(2, 2), IsColor({255, 0, 0, 80})) << "over nothing";

    BlendFinPagePipeline().Blend(ctx, root);
    const Image page = Composite();
    SavePicture("see-through-colour", page);
    // At (2, 2) the render hides the lower red and the upper red tints the render. At (12, 2)
    // nothing lies above the render, so it is plain green. At (2, 12) red tints the white layer,
    // and at (12, 12) the white covers the render.
    EXPECT_THAT(page.At(2, 2), IsColor({80, 175, 0, 255}, 2)) << "the render tinted";
    EXPECT_THAT(page.At(12, 2), IsColor({0, 255, 0, 255}));
    EXPECT_THAT(page.At(2, 12), IsColor({255, 175, 175, 255}, 2));
    EXPECT_THAT(page.At(12, 12), IsColor({255, 255, 255, 255}));
}

TEST_F(BlendPipelines, MirroringTurnsEachPictureAtItsOwnSize) {
    // A mirroring and the pixel that must end up at (0, 0). For a picture of 4 by 2, turning x
    // brings column 3 to the front, and turning y brings row 1.
    struct FlipCase {
        bool x, y;
        Vec2Int from;  // Where the first pixel's colour comes from.
    };
    for (const FlipCase c : {FlipCase{true, false, {3, 0}}, {false, true, {0, 1}}, {true, true, {3, 1}}}) {
        const Shared<Texture2D> picture = Numbered({4, 2});
        // Each round needs a new table, because the pass puts the mirrored picture under the same
        // name. The local handle keeps the unturned pixels to compare with. The page is 8 by 8, so
        // a pass that worked at the page's size would fail the size check.
        SetUpPage({8, 8}, {{"a", picture}});
        ctx.isFlipX = c.x;
        ctx.isFlipY = c.y;
        // The tree is empty: the pass works from the pictures in the table, not from the layers
        // that name them.
        pb::KuvoLayer2D root;
        BlendFlipPipeline().Blend(ctx, root);
        const Shared<Texture2D> mirrored = ctx.tmpData->at("a");
        ASSERT_EQ(mirrored->Size(), Vec2Int(4, 2));
        EXPECT_THAT(mirrored->Pixels().At(0, 0), IsColor(picture->Pixels().At(c.from.x, c.from.y)));
        // The opposite corner must come from the opposite pixel. With x turned, from is (3, 0), so
        // the pixel at (3, 1) comes from (3 - 3, 1 - 0) = (0, 1).
        EXPECT_THAT(mirrored->Pixels().At(3, 1), IsColor(picture->Pixels().At(3 - c.from.x, 1 - c.from.y)));
    }
}

TEST_F(BlendPipelines, AHollowOutCutsAClearQuadOutOfItsColour) {
    SetUpPage({16, 8}, {});
    pb::KuvoLayer2D node = Node(R"({"shape": "Quad", "mask": [4, 2, 12, 2, 12, 6, 4, 6], "bgColor": {"a": 127}})");
    // The pass writes to the node: its colour fills the page first, then its alpha is set to 0 and
    // the quad is cut out clear. A caller that needs the colour again has to keep a copy of it.
    BlendHollowOutImage().Blend(ctx, node);
    const Image mask = Composite();
    // The quad covers columns 4 to 11 and rows 2 to 5, so the last two of these pixels are its
    // first and last, and the first two are the corners of the page.
    EXPECT_THAT(mask.At(0, 0), IsColor({0, 0, 0, 127}));
    EXPECT_THAT(mask.At(15, 7), IsColor({0, 0, 0, 127}));
    EXPECT_THAT(mask.At(4, 2), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(mask.At(11, 5), IsColor({0, 0, 0, 0}));
    EXPECT_EQ(node.bgcolor().a(), 0) << "the node's colour is made clear";
}

TEST_F(BlendPipelines, ARenderCapturePlacesTheRenderOnAClearPageDisplayEncoded) {
    SetUpPage({16, 16}, {});
    // A linear 0.2159 is 128 once encoded for a file.
    const Shared<RenderTarget> render =
        RenderTarget::Take({.size = {8, 4}, .format = PixelFormat::Float, .randomWrite = true});
    // Encoding 0.2159 gives 1.055 * 0.2159 ^ (1 / 2.4) - 0.055 = 0.502, and 0.502 * 255 is 128.
    // Without the encoding, the pixel would read about 55.
    Gpu::Blit(MakeShared<Texture2D>(FloatImage(8, 4, Color{0.2159f, 0.2159f, 0.2159f, 1})), render);
    ctx.rtCamera = render;
    pb::KuvoLayer2D node = Node(R"({"shape": "Quad", "mask": [4, 8, 12, 8, 12, 12, 4, 12]})");
    // This pass takes the node of the render's panel itself rather than a whole page, and its
    // result is read from the scratch target.
    BlendShotcutPipeline().Blend(ctx, node);
    const Image shot = ctx.rtTempBlend->Read();
    // The quad is as large as the render, 8 by 4, and covers columns 4 to 11 and rows 8 to 11. Its
    // first and last pixels hold the render, and the pixels beside and above it stay clear.
    EXPECT_THAT(shot.At(4, 8), IsColor({128, 128, 128, 255}));
    EXPECT_THAT(shot.At(11, 11), IsColor({128, 128, 128, 255}));
    EXPECT_THAT(shot.At(3, 8), IsColor({0, 0, 0, 0}));
    EXPECT_THAT(shot.At(4, 12), IsColor({0, 0, 0, 0}));
}

TEST_F(BlendPipelines, AQuadWithTooFewPointsCoversNothing) {
    SetUpPage({8, 8}, {});
    // A quad needs four corners, so eight values; three corners make six. CreateMask then reports
    // one error and leaves the mask clear, so a layer with such an outline shows nowhere.
    const pb::KuvoLayer2D node = Node(R"({"shape": "Quad", "mask": [0, 0, 8, 0, 8, 8]})");
    PipelineBase().CreateMask(ctx, node);
    EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(testing::HasSubstr("has 6 values")));
    EXPECT_THAT(ctx.rtMask->Read().pixels, Each(IsColor({0, 0, 0, 0})));
}

TEST_F(BlendPipelines, APlacedPictureGivenByItsPositionAloneIsLaidLiveAndOnTheFinishedPage) {
    SetUpPage({16, 16}, {{"patch", Solid({4, 4}, {255, 0, 0, 255})}});
    ctx.rtCamera = Render({4, 4}, {0, 0, 0, 0});
    // The placed picture has no shape and only two mask values, read as the position (2, 2). Its
    // size comes from the picture itself, so it covers columns and rows 2 to 5. This is not the
    // error of a quad with too few points, because the node does not call itself a quad.
    pb::KuvoLayer2D root = Node(R"({"nodes": [{"visible": true, "bgColor": {"b": 255, "a": 255}},
        {"visible": true, "opacity": 1, "blendMode": 26, "shape": "Quad", "mask": [0, 0, 8, 0, 8, 8, 0, 8], "nodes": [
            {"visible": true, "path": "patch", "layerType": "QuadStable", "opacity": 1, "mask": [2, 2]}]},
        {"visible": true, "shape": "Quad", "mask": [12, 12, 16, 12, 16, 16, 12, 16],
         "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]})");
    ctx.activeIndex = 2;
    BlendBomPipeline().Blend(ctx, root);
    const Image live = Composite();
    BlendFinPagePipeline().Blend(ctx, root);
    const Image finished = Composite();
    for (const Image* page : {&live, &finished}) {
        EXPECT_THAT(page->At(3, 3), IsColor({255, 0, 0, 255})) << (page == &live ? "live" : "finished");
        // This pixel is inside the panel, which ends at 8, but outside the picture, so it shows
        // that the picture keeps its own size instead of filling the panel.
        EXPECT_THAT(page->At(7, 7), IsColor({0, 0, 255, 255})) << (page == &live ? "live" : "finished");
    }
}

TEST_F(BlendPipelines, APlacedPictureLandsAtItsFirstCornerInEveryPass) {
    // A green 4 by 4 picture placed at (4, 4) on a white page, on its own, in a panel passed through or as the only
    // picture of an isolated group; the render's panel comes last, so that the bottom pass reaches the picture.
    struct PlacedCase {
        std::string_view what;
        bool inPanel;
        bool finished;
        int panelMode = 26;
    };
    constexpr PlacedCase kCases[] = {
        {"the bottom pass, on its own", false, false},
        {"the bottom pass, in a panel", true, false},
        {"the finished page, on its own", false, true},
        {"the finished page, in a panel", true, true},
        {"the finished page, alone in an isolated group", true, true, 0},
    };
    constexpr char kPlaced[] = R"({"visible": true, "layerType": "QuadStable", "path": "patch", "opacity": 1,
                                   "shape": "Quad", "mask": [4, 4, 8, 4, 8, 8, 4, 8]})";
    SetUpPage({16, 16}, {{"patch", Solid({4, 4}, {0, 255, 0, 255})}});
    ctx.rtCamera = Render({2, 2}, {255, 0, 0, 255});
    for (const PlacedCase& c : kCases) {
        pb::KuvoLayer2D root =
            Node(R"({"nodes": [{"visible": true, "bgColor": {"r": 255, "g": 255, "b": 255, "a": 255}},
            {"visible": true, "shape": "Quad", "mask": [14, 14, 16, 14, 16, 16, 14, 16],
             "nodes": [{"visible": true, "layerType": "Render", "opacity": 1}]}]})");
        pb::KuvoLayer2D placed = Node(kPlaced);
        // The picture is either the top-level node itself or the only layer of a panel that is
        // larger than it, so the panel's outline does not cut the picture.
        if (c.inPanel) {
            placed = Node(R"({"visible": true, "opacity": 1, "shape": "Quad", "mask": [0, 0, 16, 0, 16, 12, 0, 12]})");
            placed.set_blendmode(c.panelMode);
            *placed.add_nodes() = Node(kPlaced);
        }
        *root.mutable_nodes()->Add() = placed;
        // The new node was added last. The swap moves it to index 1 and the render's panel to
        // index 2, which activeIndex then names, so the bottom pass lays the picture before it
        // stops.
        root.mutable_nodes()->SwapElements(1, 2);
        ctx.activeIndex = 2;
        c.finished ? BlendFinPagePipeline().Blend(ctx, root) : BlendBomPipeline().Blend(ctx, root);
        const Image page = Composite();
        SavePicture(fmt::format("placed-{}{}{}", c.inPanel ? "panel-" : "", c.panelMode == 26 ? "" : "isolated-",
                                c.finished ? "finished" : "bottom"),
                    page);
        // The picture covers columns and rows 4 to 7. Its first and last pixels must be green, and
        // the pixels just before and just past it white, so a shift by a single pixel in either
        // direction fails.
        EXPECT_THAT(page.At(4, 4), IsColor({0, 255, 0, 255})) << c.what;
        EXPECT_THAT(page.At(7, 7), IsColor({0, 255, 0, 255})) << c.what;
        EXPECT_THAT(page.At(3, 4), IsColor({255, 255, 255, 255})) << c.what;
        EXPECT_THAT(page.At(8, 8), IsColor({255, 255, 255, 255})) << c.what;
    }
}

}  // namespace
}  // namespace Kuvo3::Painting
