/*
 * Opens the HSV colour board, the simple colour board and the animation layer row on a test
 * canvas, taps at measured places and checks both the boards' own fields and what travels on the
 * colour board event. The fixture listens to that event for the whole life of a test and appends
 * each message to one shared list. Opening a board posts as well, so a test clears the list just
 * before the action whose posts it counts. The same fixture runs on two engine bases; the drawn
 * one is for reading the textures back and comparing them with the colours that picks give.
 */
#include "ui/widgets/colour/hsv_color_board.h"

#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/graphics/render_target.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

/// What the colour board event carried, tag first.
struct BoardPost {
    std::string tag;
    // Empty when the message held a tag alone. A third element of a message is not kept here.
    std::any value;
};

template <class Base>
class BoardTestOf : public WidgetTestOf<Base> {
protected:
    // Members are initialised before this body runs, so the listener is complete when it is
    // registered.
    BoardTestOf() { EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, listener); }
    // The base is destroyed after this body, so the listener is gone before the engine fixture is
    // torn down.
    ~BoardTestOf() override { EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, listener); }

    /// The colours of the posts with that tag, oldest first.
    std::vector<Color> Colours(std::string_view tag) const {
        std::vector<Color> colours;
        for (const BoardPost& post : *posts) {
            // The cast throws for a value of another type, so ask only for tags that carry a
            // Color. "SetH" carries a float and is read from the post itself.
            if (post.tag == tag) colours.push_back(std::any_cast<Color>(post.value));
        }
        return colours;
    }

    /// The screen point at a place of a marker's area, measured from the area's bottom left.
    static Vec2 InArea(const Component& area, Vec2 local) {
        const RectTransform& rect = *area.GetObject().GetComponent<RectTransform>();
        // LocalRect is measured from the pivot, so adding its minimum turns a distance from the
        // corner into a local point. Going through the transform then keeps the point right on a
        // scaled canvas too.
        const Vec2 at = rect.LocalRect().Min() + local;
        const Vec3 screen = rect.GetTransform().TransformPoint({at.x, at.y, 0});
        return {screen.x, screen.y};
    }

    // Shared with the listener's closure, which keeps the list alive as long as the callback
    // exists. It must stay declared before the listener, whose initialiser copies it.
    std::shared_ptr<std::vector<BoardPost>> posts = std::make_shared<std::vector<BoardPost>>();
    EventKey<bool, std::any>::Callback listener{[posts = posts](const bool&, const std::any& message) {
        // The casts throw when the message is no ColorBoardMessage or its tag is no std::string.
        // That is why the tests wrap their tags in std::string: a bare literal would be stored as
        // a const char pointer.
        const auto& elements = std::any_cast<const ColorBoardMessage&>(message);
        posts->push_back({std::any_cast<std::string>(elements.at(0)), elements.size() > 1 ? elements[1] : std::any()});
    }};
};

using Board = BoardTestOf<EngineTest>;

// Alpha counts in the distance. The limit is about half of one byte step, 1 / 255 being roughly
// 0.0039.
MATCHER_P(IsColour, expected, "") { return Distance(arg.RGBA(), expected.RGBA()) < 2e-3f; }

TEST_F(Board, OpeningPostsTheStartColourOpaqueAndPlacesTheMarkers) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), {1, 0, 0, 0.5f}, true);
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(Color{1, 0, 0, 1})));
    // Red has hue 0, the bottom of the strip; the marker stays in the middle of the strip's width.
    EXPECT_THAT(board->colorSelecterH->rect->AnchoredPosition(), IsNear(Vec2{81.3f / 2, 0}));
    // Saturation and value are both 1, which is the top right corner of the field.
    EXPECT_THAT(board->colorSelecterSV->rect->AnchoredPosition(), IsNear(Vec2{699, 499}));
    EXPECT_EQ(board->cancelBtn->view->GetText(), "取消");
    // The panel stands in the middle of the board.
    const Rect main =
        board->GetTransform().Find("ColorBoardMain")->GetObject().GetComponent<RectTransform>()->WorldRect();
    EXPECT_THAT(main.Center(), IsNear(Vec2{800, 500}, 0.5f));
}

TEST_F(Board, TapsOnTheStripAndTheFieldPickHueSaturationAndValue) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), {1, 0, 0, 1}, true);
    RunFrames();
    // Drops the start colour that opening has just posted.
    posts->clear();
    Tap(InArea(*board->colorSelecterSV, {352, 252}));
    EXPECT_NEAR(board->s, 0.5f, 1e-4f);
    EXPECT_NEAR(board->v, 0.5f, 1e-4f);
    // The pick is half of 704 across and half of 504 up, so s = v = 0.5. With hue 0 the largest
    // channel is v = 0.5 and the other two are v * (1 - s) = 0.25.
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(Color{0.5f, 0.25f, 0.25f, 1})));

    posts->clear();
    Tap(InArea(*board->colorSelecterH, {40, 249.5f}));
    ASSERT_FALSE(posts->empty());
    // The hue, 249.5 / 499 = 0.5, is posted ahead of the colour that it leads to. That colour
    // keeps the saturation and value of the earlier tap.
    EXPECT_EQ(posts->front().tag, "SetH");
    EXPECT_NEAR(std::any_cast<float>(posts->front().value), 0.5f, 1e-4f);
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(HsvToRgb(0.5f, 0.5f, 0.5f))));

    // The edges are outside: strict bounds.
    posts->clear();
    // x = 0 lies exactly on the left edge.
    Tap(InArea(*board->colorSelecterSV, {0, 100}));
    EXPECT_TRUE(posts->empty());
}

TEST_F(Board, PicksAreMeasuredInTheBoardsOwnUnitsOnTheEditorsScaledCanvas) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(UseEditorLayers(), {1, 0, 0, 1}, true);
    RunFrames();
    const Rect field = board->svImage->GetRect().WorldRect();
    // Guards the test's premise: at one pixel to a unit, a board that measured in pixels would
    // pass as well.
    ASSERT_GT(std::abs(field.width - 699), 1) << "the canvas should not be one pixel to a unit";
    Tap(InArea(*board->colorSelecterSV, {352, 252}));
    EXPECT_NEAR(board->s, 0.5f, 1e-3f);
    EXPECT_NEAR(board->v, 0.5f, 1e-3f);
    Tap(InArea(*board->colorSelecterH, {40, 249.5f}));
    EXPECT_NEAR(board->h, 0.5f, 1e-3f);
}

TEST_F(Board, InMixModeTheChosenMarkerDecidesWhichGradientColourAPickEdits) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), {0, 0, 1, 1}, false);
    // In this mode the opening colour goes out under "color1" instead of "取色".
    EXPECT_THAT(Colours("color1"), testing::ElementsAre(IsColour(Color{0, 0, 1, 1})));
    RunFrames();
    Tap(CentreOf(*board->colorSelecterMix->selecter2));
    // Cleared after the marker is chosen, so that only the pick is counted.
    posts->clear();
    Tap(InArea(*board->colorSelecterSV, {352, 252}));
    EXPECT_THAT(Colours("color2"), testing::SizeIs(1));
    EXPECT_TRUE(Colours("color1").empty());
    EXPECT_THAT(board->mixColor1, IsColour(Color{0, 0, 1, 1}));

    // A colour set from outside changes the gradient and posts nothing.
    posts->clear();
    // The tag's capital letter matters: "Color1" sets a colour from outside, while "color1" is
    // what the board posts. The colour is the third element here, after an empty second one.
    PostColorBoard({std::string("Color1"), std::any(), Color{0, 1, 0, 1}});
    EXPECT_THAT(board->mixColor1, IsColour(Color{0, 1, 0, 1}));
    EXPECT_EQ(posts->size(), 1u);  // Only the post itself.
}

TEST_F(Board, TheModeButtonSwitchesAndRelabelsAndCloseEndsTheBoard) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), {0, 1, 0, 1}, true);
    RunFrames();
    Tap(CentreOf(board->pureColorBtn->GetObject()));
    EXPECT_FALSE(board->isPureColor);
    EXPECT_EQ(board->pureColorBtn->view->GetText(), "混色");
    EXPECT_TRUE(board->colorSelecterMix->selecter1->IsActiveInHierarchy());
    // A message that is no array fails inside the listener, and the board stays.
    EventManager::Post(UIEvent::COLOR_BOARD_OPEARATION, true, std::any(3));
    // Post itself does not throw; the failure is collected as an error. The fixture's own listener
    // casts the same message and fails on it too.
    EXPECT_THAT(TakeErrors(), testing::Not(testing::IsEmpty()));
    Tap(CentreOf(board->closeBtn->GetObject()));
    RunFrames();
    EXPECT_FALSE(board);
}

// What was edited is put back as the opener had it, in the mode that the board opened in; with no edit, nothing.
TEST_F(Board, CancelPutsBackTheOpeningColoursAndCloses) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    // Not const, because three boards are opened in turn: one edited in pure mode, one edited in
    // mix mode and one left alone.
    Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), red, true);
    RunFrames();
    Tap(InArea(*board->colorSelecterSV, {352, 252}));
    Tap(InArea(*board->colorSelecterH, {40, 249.5f}));
    // Two edits were made, yet the cancel below posts the start colour just once.
    posts->clear();
    Tap(CentreOf(board->cancelBtn->GetObject()));
    RunFrames();
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(red)));
    ASSERT_FALSE(posts->empty());
    EXPECT_EQ(posts->back().tag, "关闭") << "the opener stops listening as after the close button";
    EXPECT_FALSE(board);

    board = HSVColorBoard::Create(canvas->GetTransform(), blue, false);
    // Sent before any edit, so green counts as part of what the opener had, and cancelling returns
    // to it.
    PostColorBoard({std::string("Color2"), std::any(), green});
    RunFrames();
    Tap(CentreOf(*board->colorSelecterMix->selecter2));
    Tap(InArea(*board->colorSelecterSV, {352, 252}));
    posts->clear();
    Tap(CentreOf(board->cancelBtn->GetObject()));
    RunFrames();
    // Both gradient colours are posted again, although only the second was edited.
    EXPECT_THAT(Colours("color1"), testing::ElementsAre(IsColour(blue)));
    EXPECT_THAT(Colours("color2"), testing::ElementsAre(IsColour(green)));
    EXPECT_FALSE(board);

    board = HSVColorBoard::Create(canvas->GetTransform(), green, true);
    RunFrames();
    posts->clear();
    Tap(CentreOf(board->cancelBtn->GetObject()));
    RunFrames();
    // Even the unedited start colour is not posted again.
    EXPECT_THAT(Colours("取色"), testing::IsEmpty());
    EXPECT_FALSE(board);
}

TEST_F(Board, ALayerColourIsEditedOnTheBoardAndReportedWhenItCloses) {
    pb::AnimationLayerData layer;
    layer.set_name("层1");
    layer.set_isactive(true);
    layer.mutable_color()->set_r(255);
    layer.mutable_color()->set_a(128);
    const Ref<AnimationLayerButton> row = AnimationLayerButton::Create(canvas->GetTransform(), layer);
    const Recorder<pb::AnimationLayerData> changes(AnimationLayerEvents::colorEvent);
    RunFrames();
    EXPECT_EQ(row->activeText->GetText(), "激活");

    Tap(CentreOf(row->colorTex->GetObject()));
    const auto boards = SceneObject::FindAll<HSVColorBoard>();
    ASSERT_EQ(boards.size(), 1u);
    // The row listens while its board is open, so the opening post has already replaced the
    // layer's alpha of 128.
    EXPECT_EQ(row->curData.color().a(), 255);  // The board's start colour is opaque.
    EXPECT_EQ(row->curData.color().r(), 255);
    RunFrames();
    Tap(InArea(*boards[0]->colorSelecterSV, {352, 252}));
    // The pick gives 0.5, 0.25, 0.25. Times 255 that is 127.5 and 63.75, and the fractions are
    // dropped.
    EXPECT_EQ(row->curData.color().r(), 127);
    EXPECT_EQ(row->curData.color().g(), 63);
    EXPECT_EQ(row->curData.color().b(), 63);
    // The row's own data follows each pick, but the layer event waits for the board to close.
    EXPECT_TRUE(changes.posts->empty());
    Tap(CentreOf(boards[0]->closeBtn->GetObject()));
    ASSERT_EQ(changes.posts->size(), 1u);
    EXPECT_EQ(std::get<0>(changes.posts->front()).color().r(), 127);
    EXPECT_EQ(std::get<0>(changes.posts->front()).color().a(), 255);
}

TEST_F(Board, TheSimpleBoardPicksFromItsFullOrPureField) {
    const Ref<ColorBoard> board = ColorBoard::Create(canvas->GetTransform());
    // Across, the field runs through the hues; half way up they are pure, and they turn to white
    // at the top and black at the bottom.
    EXPECT_THAT(board->ColorAt({0, 183.5f}), IsColour(Color{1, 0, 0, 1}));
    EXPECT_THAT(board->ColorAt({0, 367}), IsColour(Color{1, 1, 1, 1}));
    EXPECT_THAT(board->ColorAt({364, 0}), IsColour(Color{0, 0, 0, 1}));
    RunFrames();
    posts->clear();
    Tap(InArea(*board->image, {364, 183.5f}));
    // 364 across is hue 0.5 and 182 is 0.25, so the full hue circle takes 728 units.
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(HsvToRgb(0.5f, 1, 1))));

    // Its mode toggle shows only the pure hues, whatever the height of the pick.
    Tap(CentreOf(board->pureColorBtn->GetObject()));
    EXPECT_TRUE(board->isPureColor);
    posts->clear();
    // In the full field a pick this low would be nearly black.
    Tap(InArea(*board->image, {182, 20}));
    EXPECT_THAT(Colours("取色"), testing::ElementsAre(IsColour(HsvToRgb(0.25f, 1, 1))));
}

/// With drawing on: the kernels draw what the picks read.
using DrawnBoard = BoardTestOf<DrawingEngineTest>;

TEST_F(DrawnBoard, TheFieldShowsTheColoursThatItsPicksGive) {
    const Ref<HSVColorBoard> board = HSVColorBoard::Create(canvas->GetTransform(), HsvToRgb(0.6f, 0.8f, 0.7f), true);
    RunFrames();
    const Image field = board->svTex->Read();
    for (const Vec2Int texel : {Vec2Int{352, 252}, Vec2Int{600, 100}, Vec2Int{50, 450}}) {
        // The divisors are those by which a pick is read, so the texel at 352, 252 must show s = v
        // = 0.5.
        const Color32 expected = ToColor32(HsvToRgb(0.6f, texel.x / 704.0f, texel.y / 504.0f));
        const Color32 shown = field.At(texel.x, texel.y);
        EXPECT_NEAR(shown.r, expected.r, 2);
        EXPECT_NEAR(shown.g, expected.g, 2);
        EXPECT_NEAR(shown.b, expected.b, 2);
    }
    const Image hue = board->hTex->Read();
    const Color32 half = hue.At(40, 249), expectedHalf = ToColor32(HsvToRgb(249 / 499.0f, 1, 1));
    EXPECT_NEAR(half.g, expectedHalf.g, 2);
    EXPECT_NEAR(half.b, expectedHalf.b, 2);
    // The strip is opaque to its last column and its top row.
    const int right = HSVColorBoard::kHTexWidth - 1, top = HSVColorBoard::kHTexHeight - 1;
    for (const Vec2Int texel : {Vec2Int{right, 100}, Vec2Int{40, top}, Vec2Int{right, top}, Vec2Int{0, top - 2}}) {
        const Color32 shown = hue.At(texel.x, texel.y), expected = ToColor32(HsvToRgb(texel.y / 499.0f, 1, 1));
        EXPECT_EQ(shown.a, 255) << texel.x << ", " << texel.y;
        // Row 100 has hue 100 / 499, about 0.2, where red has fallen to about 0.8, or 203 of 255.
        EXPECT_NEAR(shown.r, expected.r, 2) << texel.x << ", " << texel.y;
    }
}

TEST_F(Board, ALayerRowKeepsItsLayerAndForgetsABoardClosedByTheCode) {
    // Held by pointer so that the source messages can be destroyed while the row still exists.
    auto layers = std::make_unique<std::vector<pb::AnimationLayerData>>(1);
    layers->front().set_name("层1");
    const Ref<AnimationLayerButton> row = AnimationLayerButton::Create(canvas->GetTransform(), layers->front());
    // The list rebuilds its messages while the row stays.
    layers.reset();
    const Recorder<pb::AnimationLayerData> changes(AnimationLayerEvents::colorEvent);
    RunFrames();
    // Posts what a board would post, without a tap, to reach whoever is listening.
    const auto pick = [](Color color) {
        EventManager::Post(UIEvent::COLOR_BOARD_OPEARATION, true,
                           std::any(ColorBoardMessage{std::string("取色"), color}));
    };

    Tap(CentreOf(row->colorTex->GetObject()));
    const auto boards = SceneObject::FindAll<HSVColorBoard>();
    ASSERT_EQ(boards.size(), 1u);
    pick({0, 1, 0, 1});
    EXPECT_EQ(row->curData.color().g(), 255);
    // The source message is gone by now, so the name can only come from the row's own copy.
    EXPECT_EQ(row->curData.name(), "层1");

    // Closing by code must report the colour just as the close button does.
    boards[0]->CloseView();
    ASSERT_EQ(changes.posts->size(), 1u);
    EXPECT_EQ(std::get<0>(changes.posts->front()).color().g(), 255);
    RunFrames();
    // A board opened by someone else later does not recolour the layer.
    const Ref<HSVColorBoard> other = HSVColorBoard::Create(canvas->GetTransform(), kWhite, true);
    pick({0, 0, 1, 1});
    EXPECT_EQ(row->curData.color().g(), 255);
    EXPECT_EQ(row->curData.color().b(), 0);
    other->CloseView();
    EXPECT_EQ(changes.posts->size(), 1u);
}

}  // namespace
}  // namespace KuvoLab
