/*
 * Builds small canvas scenes, renders them with the GPU enabled and judges the pixels read back. A
 * test adds graphics, labels or cameras, then takes a picture, which first runs frames so that
 * pending changes reach the screen target. Crops, counts of one colour and differences between
 * pictures are then held against sizes worked out by hand or against a reference picture taken
 * earlier in the same test. Where a reference label shares its place with the label under test, it
 * has to be hidden before the second picture is taken.
 */
#include <thread>

#include "canvas_test.h"
#include "platform/base/scoped.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/text_input.h"
#include "platform/canvas/video_player.h"
#include "platform/geometry/primitives.h"
#include "platform/media/mp4_encoder.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/utf8.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

constexpr Color32 kBlackPixel{0, 0, 0, 255}, kRedPixel{255, 0, 0, 255}, kGreenPixel{0, 255, 0, 255};
constexpr Color32 kBluePixel{0, 0, 255, 255}, kWhitePixel{255, 255, 255, 255};

class CanvasDrawing : public CanvasTest {
protected:
    // Runs before the test body, so the scene a test builds is made with the GPU already on.
    CanvasDrawing() { Gpu::SetEnabled(true); }

    // Runs frames before reading, so whatever was changed since the last picture is in this one.
    // Taking a picture therefore also moves the scene on, and two calls in a row are two different
    // moments.
    Image Shot() {
        RunFrames();
        return Gpu::ScreenTarget()->Read();
    }

    static Ref<Camera> AddCamera(Color background) {
        const auto camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        camera->background = Camera::Background::Color;
        camera->backgroundColor = background;
        return camera;
    }

    // The box is measured from the parent's corner when there is a parent: one at {20, 20} in a
    // panel at {100, 100} starts at {120, 120}.
    Ref<Text> Label(std::string content, const Rect& box, int size, Color color, Ref<Component> parent = nullptr) {
        const auto text = Add<Text>(box, parent, color);
        text->fontSize = size;
        text->SetText(std::move(content));
        return text;
    }

    // Does not check bounds: corner plus size must stay within the image.
    static Image Crop(const Image& image, Vec2Int corner, Vec2Int size) {
        Image part(size.x, size.y);
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) part.At(x, y) = image.At(corner.x + x, corner.y + y);
        }
        return part;
    }
};

// SetNativeSize shrinks the 100 by 100 rectangle about its centre at 50, 50, so a 16 by 8 picture
// starts at 50 - 8 = 42 and 50 - 4 = 46, which is where the crop begins. Every pixel has a colour
// of its own, so a mirrored or upside-down picture would not match.
TEST_F(CanvasDrawing, APictureAtItsNativeSizeArrivesUnchangedAndUpright) {
    Image picture(16, 8);
    // There are 16 * 8 = 128 pixels, so the index ends at 127 and its double at 254: no channel
    // wraps round.
    for (uint8_t i = 0; Color32 & pixel : picture.pixels) pixel = {i, uint8_t(255 - i), uint8_t(i * 2), 255}, ++i;
    const auto image = Add({0, 0, 100, 100});
    image->texture = MakeShared<Texture2D>(picture);
    image->SetNativeSize();
    EXPECT_LE(Difference(Crop(Shot(), {42, 46}, {16, 8}), picture), 1);
}

TEST_F(CanvasDrawing, OrderMasksGroupsAndCornersShapeThePicture) {
    const auto window = Add({100, 100, 100, 100}, nullptr, kRed);
    With<RectMask>(window);
    Add({-50, -50, 100, 100}, window, kGreen);
    const auto round = Add({180, 100, 100, 100}, nullptr, kBlue);
    round->cornerRadius = 50;
    const auto faded = With<CanvasGroup>(Add({0, 200, 50, 50}, nullptr, kClear));
    faded->alpha = 0.5f;
    Add({0, 0, 50, 50}, faded);

    Image shot = Shot();
    // The green child covers 50 to 150 on both axes and the mask 100 to 200, which leaves 100 to
    // 150, a square of 50.
    EXPECT_EQ(CountPixels(shot, kGreenPixel), 50 * 50);
    // A radius of half the side turns the square into a disc of about 7854 pixels; the tolerances
    // allow for its softened rim.
    EXPECT_NEAR(CountPixels(shot, kBluePixel, 67), kPi * 50 * 50, 80);
    // The window ends at x 200 and the disc's rectangle starts at 180, so both cover this point,
    // and the later sibling wins. The next point is some 64 from the disc's centre at 230, 150, in
    // the corner that the radius of 50 cuts away, so the window shows through.
    EXPECT_THAT(shot.At(190, 150), IsColor(kBluePixel));
    EXPECT_THAT(shot.At(185, 105), IsColor(kRedPixel));
    // White at half alpha over black, blended in linear light: 0.5 encodes to 188 in sRGB, where
    // blending the stored bytes would give 128.
    EXPECT_THAT(shot.At(25, 225), IsColor({188, 188, 188, 255}, 2));

    // As the first sibling the disc is drawn before the window and so lies under it at the shared
    // point.
    round->GetTransform().SetSiblingIndex(0);
    faded->GetObject().SetActive(false);
    shot = Shot();
    EXPECT_THAT(shot.At(190, 150), IsColor(kRedPixel));
    EXPECT_THAT(shot.At(25, 225), IsColor(kBlackPixel));
}

TEST_F(CanvasDrawing, AMaskThatLeavesItsSidesCutsOnlyAboveAndBelow) {
    const auto window = Add({100, 100, 100, 100}, nullptr, kClear);
    With<RectMask>(window)->clipsSides = false;
    Add({-50, -50, 200, 200}, window, kGreen);
    // The child spans 50 to 250 across and keeps its full 200, though the window is 100 wide; its
    // height is cut to the window's 100.
    EXPECT_EQ(CountPixels(Shot(), kGreenPixel), 200 * 100);
}

TEST_F(CanvasDrawing, ChineseTextHasGlyphsThatSurviveAFullAtlas) {
    Label("一三", {0, 250, 80, 50}, 40, kWhite);
    const Image first = Crop(Shot(), {0, 250}, {80, 50});
    // Counts the strokes crossed going up one column, as steps from dark to bright. At size 40 the
    // two characters are centred near x 20 and 60, where 一 has one horizontal stroke and 三 has
    // three.
    const auto strokesAt = [&first](int x) {
        int strokes = 0;
        for (int y = 1; y < first.height; ++y) strokes += first.At(x, y).r > 200 && first.At(x, y - 1).r <= 200;
        return strokes;
    };
    EXPECT_EQ(strokesAt(20), 1);
    EXPECT_EQ(strokesAt(60), 3);

    // Two hundred different characters at a large size ask for more room than the atlas has left.
    // The generation is noted before they are added, since its rise is what proves that the atlas
    // was renewed; without that the unchanged first label would prove nothing.
    std::u32string many;
    for (char32_t character = U'丁'; many.size() < 200; ++character) many += character;
    const uint64_t generation = GlyphAtlas::Get().Generation();
    Label(FromCodePoints(many), {0, 0, 400, 200}, 90, kWhite);
    EXPECT_LE(Difference(Crop(Shot(), {0, 250}, {80, 50}), first), 1);
    EXPECT_GT(GlyphAtlas::Get().Generation(), generation);
}

TEST_F(CanvasDrawing, TextOfAnotherFamilyKeepsItsOwnGlyphsInTheAtlas) {
    // U+E161 is a floppy disk in the icon font, and the interface's typeface has no glyph of its own for it.
    const std::string disk = FromCodePoints(U"\ue161");
    Label(disk + "a", {0, 0, 200, 100}, 64, kWhite);
    const Ref<Text> icon = Label(disk + "a", {200, 0, 200, 100}, 64, kWhite);
    // Both labels hold the same string at the same size and are drawn in the same frames, so the
    // family is the one thing that can tell their glyphs apart.
    icon->fontFamily = "Material Icons";
    const Image shot = Shot();
    const int plain = CountPixels(Crop(shot, {0, 0}, {200, 100}), kWhitePixel, 8);
    const int drawn = CountPixels(Crop(shot, {200, 0}, {200, 100}), kWhitePixel, 8);
    EXPECT_GT(drawn, 1500) << "the disk is a large solid shape";
    EXPECT_NE(drawn, plain) << "one font's glyphs were drawn for the other's";
}

// A name too long for its cell, at the smallest size allowed, spills over its neighbours unless it is shortened: then
// its beginning and an ellipsis stay inside, the whole name stays its text, and a name that fits is drawn as it was.
TEST_F(CanvasDrawing, AShortenedTextKeepsInsideItsRectangleEndingInAnEllipsis) {
    const Rect cell{100, 100, 60, 40};
    // Ink in the whole picture less the ink within the cell. The wide tolerance of 120 also takes
    // in the fainter pixels at the edges of letters.
    const auto pixelsOutside = [&](const Image& shot) {
        return CountPixels(shot, kWhitePixel, 120) - CountPixels(Crop(shot, {100, 100}, {60, 40}), kWhitePixel, 120);
    };
    const std::string longName = "Fujiwara_no_Mokou_full_ver2";
    for (const std::string& name : {longName, std::string("藤原妹紅（東方）Ver1.05")}) {
        const Ref<Text> text = Label(name, cell, 13, kWhite);
        // A range from 13 to 13 leaves best fit no smaller size to escape to, so the name must
        // either spill or be shortened.
        text->bestFit = Text::SizeRange{13, 13};
        EXPECT_GT(pixelsOutside(Shot()), 20) << name << " spills over when it is not shortened";
        text->shortened = true;
        // The label has been drawn once already, so its mesh must be asked for again; the tests
        // that set the flag before the first frame need no such call.
        text->InvalidateMesh();
        const Image shot = Shot();
        EXPECT_EQ(pixelsOutside(shot), 0) << name;
        EXPECT_GT(CountPixels(shot, kWhitePixel, 120), 40) << name << ": its beginning shows";
        EXPECT_EQ(text->GetText(), name);
        // Hidden so that the next name's ink is counted alone.
        text->GetObject().SetActive(false);
    }

    const Ref<Text> fitting = Label("miku", cell, 13, kWhite);
    const Image whole = Shot();
    fitting->shortened = true;
    fitting->InvalidateMesh();
    EXPECT_EQ(Difference(Shot(), whole), 0);
}

// A shortened name that fits once it takes more lines is drawn whole, broken after a part of it, with no ellipsis.
TEST_F(CanvasDrawing, AShortenedNameTakesMoreLinesBeforeItIsCut) {
    const Rect cell{100, 100, 60, 50};
    // The reference has its line break typed in after the underscore; the unbroken name must
    // arrive at the same pixels by itself.
    const Ref<Text> byHand = Label("tokino_\nkakera", cell, 13, kWhite);
    byHand->bestFit = Text::SizeRange{13, 13};
    const Image expected = Crop(Shot(), {100, 100}, {60, 50});
    byHand->GetObject().SetActive(false);

    const Ref<Text> name = Label("tokino_kakera", cell, 13, kWhite);
    name->bestFit = Text::SizeRange{13, 13};
    name->shortened = true;
    EXPECT_EQ(Difference(Crop(Shot(), {100, 100}, {60, 50}), expected), 0);
}

// A short name is not broken to be drawn larger: "mokou_A" as "mokou" over "_A" reads as two names. It takes the
// largest size at which it fits on one line, as a label that never wraps does.
TEST_F(CanvasDrawing, AShortenedNameThatFitsOnOneLineAtSomeSizeIsNotBroken) {
    const Rect cell{100, 100, 60, 50};
    for (const std::string name : {"mokou_A", "miku_v2"}) {
        SCOPED_TRACE(name);
        const Ref<Text> oneLine = Label(name, cell, 24, kWhite);
        oneLine->bestFit = Text::SizeRange{13, 24};
        // Without wrapping, best fit picks the largest size from 13 to 24 at which the name takes
        // one line, which is the picture the shortened label has to match.
        oneLine->wrap = false;
        const Image expected = Crop(Shot(), {100, 100}, {60, 50});
        oneLine->GetObject().SetActive(false);

        const Ref<Text> shortened = Label(name, cell, 24, kWhite);
        shortened->bestFit = Text::SizeRange{13, 24};
        shortened->shortened = true;
        // Equal heights for the first and last caret place mean that no line was started in
        // between.
        EXPECT_EQ(shortened->CaretPlaces().front().y, shortened->CaretPlaces().back().y) << "one line";
        EXPECT_EQ(Difference(Crop(Shot(), {100, 100}, {60, 50}), expected), 0);
        shortened->GetObject().SetActive(false);
    }
}

/// Shows its text twice, by changing it while the mesh is built.
class Echo : public Text {
public:
    // Tells a rebuilt mesh from a mere redraw: recolouring or moving the label draws a new picture
    // but must leave this count alone.
    int builds = 0;

private:
    // Doubles the text for the base class to build from, then puts it back. The scoped flag is
    // declared first and so lasts past both SetText calls; otherwise their invalidations would
    // mark the label as changed during its own build, and it would never come to rest.
    void BuildMesh(GraphicMesh& mesh) override {
        const ScopedValue quiet(quiet_, true);
        const std::string kept = GetText();
        SetText(kept + kept);
        Text::BuildMesh(mesh);
        SetText(kept);
        ++builds;
    }
    void InvalidateLayout() override { quiet_ ? void() : Text::InvalidateLayout(); }
    void InvalidateMesh() override { quiet_ ? void() : Text::InvalidateMesh(); }
    void InvalidateMaterial() override { quiet_ ? void() : Text::InvalidateMaterial(); }

    // True while the mesh is built; the three overrides above then drop the invalidation instead
    // of passing it on.
    bool quiet_ = false;
};

TEST_F(CanvasDrawing, OnlyAChangeIsBuiltOrDrawnAgain) {
    AddCamera(kBlack);
    const auto echo = Add<Echo>({0, 0, 200, 50});
    echo->SetText("回声");
    const auto live = RenderTarget::Take({.size = {4, 4}});
    const auto image = Add({300, 0, 50, 50});
    image->texture = live;
    // Lets the first build and drawing pass, so that the counts below start from a scene at rest.
    RunFrames();

    // Returns how many pictures a change costs over three frames. An answer of 1 means that it was
    // drawn once and that the other frames reused it.
    const auto picturesAfter = [this](const std::function<void()>& change) {
        const int64_t before = Pipeline::Get().PicturesDrawn();
        change();
        RunFrames(3);
        return Pipeline::Get().PicturesDrawn() - before;
    };
    EXPECT_EQ(picturesAfter([] {}), 0);
    EXPECT_EQ(picturesAfter([] { SceneObject::Create()->AddComponent<ToggleGroup>(); }), 0);
    EXPECT_EQ(picturesAfter([&] { echo->color = kRed; }), 1);
    EXPECT_EQ(picturesAfter([&] { echo->GetTransform().Translate(kRight); }), 1);
    // Nothing on the canvas itself is touched here: new contents in a render target that a graphic
    // shows must be enough to have it drawn again.
    EXPECT_EQ(picturesAfter([&] { Gpu::Blit(MakeShared<Texture2D>(Image(1, 1, kGreenPixel)), live); }), 1);
    EXPECT_THAT(Shot().At(320, 20), IsColor(kGreenPixel));
    EXPECT_EQ(echo->builds, 1);
    EXPECT_EQ(picturesAfter([&] { echo->SetText("回"); }), 1);
    EXPECT_EQ(echo->builds, 2);
}

// While a view moves under them, the canvases that stand still are laid from pictures of their own, which round
// within a level of their graphics drawn in turn; a change shows at once, and the still screen is drawn as before.
TEST_F(CanvasDrawing, OverAMovingViewAStillCanvasIsLaidWithinALevelAndAtRestAsBefore) {
    const auto camera = AddCamera(Color{0.2f, 0.4f, 0.6f, 1});
    Add({20, 20, 200, 150}, nullptr, Color{1, 0, 0, 0.5f});
    Add({100, 80, 200, 150}, nullptr, Color{0, 1, 0, 0.3f});
    Label("层次 Levels", {40, 200, 300, 60}, 32, Color{1, 1, 1, 0.8f});
    const auto marker = Add({360, 10, 20, 20}, nullptr, kBlue);
    // Taken before drafts are enabled, so this is the canvas with its graphics drawn in turn. The
    // translucent rectangles overlap, which is where rounding can show.
    const Image full = Shot();

    Drafts().enabled = true;
    DraftWhileMoving(*camera);
    // The view's picture, a plain colour, is the same in a draft; only the canvas can differ.
    const auto moved = [&](float x) {
        camera->GetTransform().SetPosition({x, 0, 0});
        return Shot();
    };
    for (const float x : {0.01f, 0.02f, 0.03f, 0.04f}) {
        const Image moving = moved(x);
        // Proves that the draft path was in use; without it the comparison would pass even if
        // nothing had been drafted.
        EXPECT_FALSE(Drafts().drafted.empty());
        EXPECT_LE(Difference(moving, full), 1) << x;
    }
    marker->color = kRed;
    EXPECT_THAT(moved(0.05f).At(370, 20), IsColor(kRedPixel));
    marker->color = kBlue;
    // Blue is asked for twice: once in the picture that follows the change, and once more as the
    // view moves on with the canvas unchanged.
    EXPECT_THAT(moved(0.06f).At(370, 20), IsColor(kBluePixel));
    EXPECT_THAT(moved(0.07f).At(370, 20), IsColor(kBluePixel));

    // The camera is left where it is for these frames, after which the picture must equal the
    // first exactly, not within a level.
    RunFrames(30);
    EXPECT_TRUE(Drafts().drafted.empty()) << "the view stands";
    EXPECT_EQ(Shot(), full);
}

TEST_F(CanvasDrawing, ACameraTakesItsCanvasIntoATexture) {
    canvas->mode = Canvas::Mode::Camera;
    canvas->camera = AddCamera(kBlue);
    Add({}, nullptr, kRed)->GetRect().Stretch({10, 10});
    // A margin of 10 on each side of the 400 by 300 screen leaves 380 by 280.
    EXPECT_EQ(CountPixels(Shot(), kRedPixel), 380 * 280);

    // The second camera fills the screen with green, while the canvas follows its own camera into
    // the texture and is laid out anew for it: 64 - 20 = 44 by 32 - 20 = 12.
    AddCamera(kGreen);
    canvas->camera->target = RenderTarget::Take({.size = {64, 32}});
    EXPECT_EQ(CountPixels(Shot(), kGreenPixel), 400 * 300);
    EXPECT_EQ(CountPixels(canvas->camera->target->Read(), kRedPixel), 44 * 12);
}

TEST_F(CanvasDrawing, AWorldCanvasStandsAmongTheObjectsAndTakesClicks) {
    canvas->mode = Canvas::Mode::World;
    canvas->camera = AddCamera(kBlue);
    // At a hundredth of its size the 400 by 300 canvas is 4 by 3 units, five units before the
    // camera. The cube at 4 is nearer, so it hides the middle of the canvas.
    canvas->GetTransform().SetLocal({{0, 0, 5}, {}, kOne * 0.01f});
    int clicks = 0;
    With<Button>(Add({0, 0, 400, 300}, nullptr, kRed))->clicked.Add([&] { ++clicks; });
    const auto blocker = SceneObject::Create("Blocker")->AddComponent<MeshRenderer>();
    blocker->mesh = MakeCubeMesh();
    blocker->materials = {MakeShared<Material>("Kuvo/Unlit")};
    blocker->GetTransform().SetPosition({0, 0, 4});

    const Image shot = Shot();
    EXPECT_THAT(shot.At(200, 150), IsColor(kWhitePixel));
    EXPECT_THAT(shot.At(295, 150), IsColor(kRedPixel));
    EXPECT_THAT(shot.At(315, 150), IsColor(kBluePixel));
    // The red edge falls between x 295 and 315, so the first tap meets the button and the second
    // misses it: one click, where the picture shows the button.
    Tap({295, 150});
    Tap({315, 150});
    EXPECT_EQ(clicks, 1);

    // With the mask narrowed to the default layer the canvas is no longer drawn by its camera.
    canvas->camera->cullingMask = MaskOf(kDefaultLayer);
    EXPECT_EQ(CountPixels(Shot(), kRedPixel), 0);
}

TEST_F(CanvasDrawing, AWorldCanvasLettersItsTextBeforeTheCamera) {
    // A letter a few centimetres tall, half a metre before the camera, as a label beside a handle in the scene is.
    canvas->mode = Canvas::Mode::World;
    canvas->camera = AddCamera(kBlue);
    canvas->GetTransform().SetLocal({{0, 0, 0.5f}, {}, kOne * 0.001f});
    canvas->GetRect().SetSize({100, 100});
    const auto letter = Label("L", {0, 0, 100, 100}, 32, kWhite);
    letter->alignment = {0.5f, 0.5f};

    const Image shot = Shot();
    SavePicture("world_letter", shot);
    const int inked = CountPixels(shot, kWhitePixel, 60);
    // The bounds catch a letter that vanished as well as one blown up across the view; the empty
    // left part of the picture shows that it stays near the middle.
    EXPECT_GT(inked, 20);
    EXPECT_LT(inked, 2000);
    EXPECT_EQ(CountPixels(Crop(shot, {0, 0}, {150, 300}), kWhitePixel, 60), 0);
}

TEST_F(CanvasDrawing, AVideoPlaysIntoItsTargetAndLoops) {
    const TemporaryFolder folder;
    Mp4Encoder encoder(folder / "clip.mp4", {.width = 32, .height = 32, .frameRate = 2});
    encoder.AddFrame(Image(32, 32, kRedPixel), 0);
    // Times are in nanoseconds: at two frames a second red holds the first half second and blue
    // the second.
    encoder.AddFrame(Image(32, 32, kBluePixel), 500'000'000);
    // Keeps running frames while the file is being finished, and yields so that other threads can
    // get on with it.
    for (const auto written = encoder.Finish(); !written.IsDone(); RunFrames()) std::this_thread::yield();

    const auto image = Add({0, 0, 100, 100});
    const auto player = With<VideoPlayer>(image);
    image->texture = player->target = RenderTarget::Take({.size = {256, 256}});
    player->url = "file:///" + (folder / "clip.mp4").string();
    player->Play();
    // The third colour is red again, which the clip can show only by starting over.
    for (const Color32 expected : {kRedPixel, kBluePixel, kRedPixel}) {
        EXPECT_THAT(Shot().At(50, 50), IsColor(expected, 8));
        RunFrames(35);
    }
    player->looping = false;
    RunFrames(60);
    EXPECT_FALSE(player->IsPlaying());

    player->url = folder / "absent.mp4";
    EXPECT_THROW(player->Play(), Error);
}

TEST_F(CanvasDrawing, LetteringLooksTheSameWhereverItsPanelStands) {
    Screen::Get().size = {540, 400};
    canvas->scaler = {.referenceResolution = {1125, 2436}};
    const auto panel = Add({20, 20, 1085, 790}, nullptr, {0.16f, 0.16f, 0.19f});
    panel->cornerRadius = 36;
    Label("灯光设置 Light Settings", {40, 690, 1000, 70}, 48, kWhite, panel);
    const auto row = With<LinearLayout>(Add({40, 530, 1005, 140}, panel, kClear));
    row->spacing = 16;
    for (const char* name : {"姿势", "快捷\n显示", "摄像机跟随", "IK / FK", "0.75", "删除关键帧动画"}) {
        const auto button = Add({0, 0, 140, 140}, row, {0.42f, 0.33f, 0.86f});
        button->cornerRadius = 24;
        const auto label = Label(name, {8, 8, 124, 124}, 31, kWhite, button);
        label->bestFit = {18, 31};
        label->alignment = {0.5f, 0.5f};
    }
    const std::string prose =
        "拖动手柄调整人物的姿势，双击（或长按）可以复位。The quick brown fox jumps over 12 lazy dogs.";
    Label(prose, {40, 400, 1005, 110}, 31, kWhite, panel);
    const auto paper = Add({40, 130, 1005, 260}, panel);
    Label(prose, {20, 130, 965, 110}, 31, kBlack, paper);
    Label(prose, {20, 20, 965, 100}, 24, {0.3f, 0.3f, 0.3f}, paper);
    const auto input = With<TextInput>(Add({40, 40, 500, 64}, panel, {0.3f, 0.3f, 0.34f}));
    input->label = Label("", {16, 0, 468, 64}, 31, kWhite, input);
    input->label->alignment = {0, 0.5f};
    input->SetText("场景 Scene 01");
    RunFrames();
    input->BeginEdit();

    const Image shot = Shot();
    // The paper's lettering is compared, on a crop clear of the paper's edges. By width the scale
    // is 540 / 1125 = 0.48, so the paper covers about 29 to 511 across and 72 to 197 up, around
    // the crop's 35 to 495 and 80 to 190. The field being edited ends near 60, so its caret stays
    // out of the comparison.
    SavePicture("canvas_panel", shot);
    // A shift far below one pixel must not change how any letter is rasterised, hence a difference
    // of exactly 0.
    paper->GetTransform().Translate({0.01f, 0.01f, 0});
    EXPECT_EQ(Difference(Crop(Shot(), {35, 80}, {460, 110}), Crop(shot, {35, 80}, {460, 110})), 0);
}

}  // namespace
}  // namespace platform
