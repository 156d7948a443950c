/*
 * Checks where rectangles end up on a canvas that starts at 400 by 300, with y growing upwards.
 * The first three tests change anchors, offsets, positions and parents and read the results at
 * once, with no frame run between. The scaler and the layout groups are set up first and need
 * RunFrames before the rectangles follow. The last test asks a text for its font size directly.
 */
#include "platform/canvas/layout.h"

#include "canvas_test.h"
#include "platform/canvas/text.h"

namespace platform {
namespace {

using CanvasLayout = CanvasTest;

TEST_F(CanvasLayout, AllValuesOfARectangleFollowAtOnceEvenWhileInactive) {
    RectTransform& panel = Add({100, 50, 200, 100})->GetRect();
    panel.GetObject().SetActive(false);
    RectTransform& child = *RectTransform::Create("Child", panel.GetTransform());
    child.SetAnchors({0, 1}, {1, 1});
    child.SetPivot({0.5f, 1});
    child.SetOffsets({10, -30}, {-20, 0});
    // The panel spans x 100 to 300 and y 50 to 150, and the child hangs from its top edge: x runs
    // from 100 + 10 to 300 - 20, y from 150 - 30 to 150. With its pivot halfway, its anchored x is
    // 10 + 0.5 * -30 = -5.
    EXPECT_THAT(child.WorldRect(), IsNear(Rect{110, 120, 170, 30}));
    EXPECT_EQ(child.SizeDelta(), (Vec2{-30, 30}));
    EXPECT_EQ(child.AnchoredPosition(), (Vec2{-5, 0}));

    // A position written to the transform holds when the parent then changes.
    child.GetTransform().SetPosition({205, 140, 3});
    // The pivot counts from the middle of the panel's top edge at (200, 150).
    EXPECT_EQ(child.AnchoredPosition3D(), (Vec3{5, -10, 3}));
    panel.SetOffsetMax({400, 250});
    // The panel is now 300 by 200: the child is 300 - 30 wide about a pivot at x 250 + 5, and its
    // top is at 250 - 10.
    EXPECT_THAT(child.WorldRect(), IsNear(Rect{120, 210, 270, 30}));

    // A size that is not finite is refused with one logged error, and the old size stays.
    child.SetSizeDelta({kInfinity, 0});
    EXPECT_EQ(log.TakeErrors().size(), 1u);
    EXPECT_EQ(child.Size(), (Vec2{270, 30}));
}

TEST_F(CanvasLayout, APlaceTakenUnderOtherAnchorsSurvivesTheirReturn) {
    RectTransform& rect = *RectTransform::Create("Bar", canvas->GetTransform());
    rect.SetAnchors({1, 0});
    rect.SetAnchoredPosition({-60, 70});
    const Vec3 place = rect.GetTransform().Position();
    rect.SetAnchors({0.5f, 0.5f});
    rect.GetTransform().SetPosition(place);
    // The right-hand anchor at (400, 0) gives this place; counted from the centre (200, 150) it is
    // (140, -80).
    EXPECT_EQ(place, (Vec3{340, 70, 0}));
    EXPECT_EQ(rect.AnchoredPosition(), (Vec2{140, -80}));
}

TEST_F(CanvasLayout, NewParentsAndClonesKeepWhatTheyShould) {
    const auto small = Add({0, 0, 100, 100}), large = Add({200, 100, 200, 200});
    RectTransform& rect = Add({10, 20, 30, 40}, small)->GetRect();
    Add({1, 2, 3, 4}, rect);

    const Ref<SceneObject> clone = rect.GetObject().Clone(large->GetTransform());
    EXPECT_THAT(clone->GetComponent<RectTransform>()->WorldRect(), IsNear(Rect{210, 120, 30, 40}));
    EXPECT_THAT(clone->GetTransform().Child(0).GetComponent<RectTransform>()->WorldRect(),
                IsNear(Rect{211, 122, 3, 4}));

    // Under the large parent the same world place is locally (10 - 200, 20 - 100), which is what
    // the second move carries over to the small parent at the origin.
    rect.GetTransform().SetParent(large->GetTransform(), Keep::World);
    EXPECT_THAT(rect.WorldRect(), IsNear(Rect{10, 20, 30, 40}));
    rect.GetTransform().SetParent(small->GetTransform(), Keep::Local);
    EXPECT_THAT(rect.WorldRect(), IsNear(Rect{-190, -80, 30, 40}));
}

TEST_F(CanvasLayout, TheScalerKeepsWorldPositionsInPixels) {
    RectTransform& corner = Add({0, 0, 100, 100})->GetRect();
    corner.SetAnchors({1, 1});
    corner.SetAnchoredPosition({-50, -50});
    canvas->scaler = {.referenceResolution = {800, 1200}};
    RunFrames();
    // Width decides the scale, 400 / 800 = 0.5, so the canvas is 300 / 0.5 = 600 high.
    EXPECT_EQ(canvas->GetRect().Size(), (Vec2{800, 600}));
    EXPECT_THAT(corner.WorldRect(), IsNear(Rect{350, 250, 50, 50}));

    canvas->scaler->heightWeight = 1;
    Screen::Get().size = {200, 300};
    RunFrames();
    // Height decides now: the scale is 300 / 1200 = 0.25.
    EXPECT_THAT(corner.WorldRect(), IsNear(Rect{175, 275, 25, 25}));

    // With a floor the design keeps its size in pixels, and the canvas holds less of it.
    canvas->scaler->minScale = 0.5f;
    RunFrames();
    EXPECT_EQ(canvas->GetRect().Size(), (Vec2{400, 600}));
    EXPECT_THAT(corner.WorldRect(), IsNear(Rect{150, 250, 50, 50}));
}

TEST_F(CanvasLayout, ARowSharesItsRoomAndFollowsChanges) {
    const auto row = With<LinearLayout>(Add({0, 0, 300, 50}));
    row->padding = {.left = 10, .right = 10, .top = 5};
    row->spacing = 10;
    row->sizeChildren = row->fillAcross = true;
    const auto fixed = Add({0, 0, 60, 1}, row), one = Add({}, row), three = Add({}, row);
    With<LayoutHint>(one)->flex = 1;
    With<LayoutHint>(three)->flex = 3;
    RunFrames();
    // Padding, gaps and the fixed 60 leave 300 - 20 - 20 - 60 = 200, shared 1 to 3.
    EXPECT_THAT(one->GetRect().WorldRect(), IsNear(Rect{80, 0, 50, 45}));
    EXPECT_THAT(three->GetRect().WorldRect(), IsNear(Rect{140, 0, 150, 45}));

    fixed->GetObject().SetActive(false);
    three->GetTransform().SetSiblingIndex(0);
    row->spacing = 0;
    RunFrames();
    // The inactive child takes no room: 280 is shared as 210 and 70, with the larger part first.
    EXPECT_THAT(one->GetRect().WorldRect(), IsNear(Rect{220, 0, 70, 45}));
}

TEST_F(CanvasLayout, AFittedColumnGrowsWithItsTextAndItsGridInOneFrame) {
    const auto column = With<LinearLayout>(Add({0, 0, 100, 10}));
    column->direction = LinearLayout::Direction::Vertical;
    column->sizeChildren = column->fillAcross = true;
    With<SizeFitter>(column)->fitHeight = true;
    const auto text = Add<Text>({}, column);
    text->fontSize = 20;
    const auto grid = With<GridLayout>(Add({}, column));
    grid->cellSize = {30, 20};
    grid->spacing = {5, 5};
    Ref<RawImage> last;
    for (int i = 0; i < 5; ++i) last = Add({}, grid);

    text->SetText("一二三四五六");
    RunFrames();
    // Five glyphs of 20 fill the width, so six take two lines of 25. Three cells fit in a row (3 *
    // 30 + 2 * 5 = 100), so five make two rows, 45 high, and the last is second in the bottom row.
    EXPECT_EQ(column->GetRect().Size(), (Vec2{100, 2 * 25 + 45}));
    EXPECT_THAT(last->GetRect().WorldRect().Min() - column->GetRect().WorldRect().Min(), IsNear(Vec2{35, 0}));
    text->SetText("一");
    RunFrames();
    EXPECT_EQ(column->GetRect().Size().y, 25 + 45);
}

TEST_F(CanvasLayout, BestFitTakesTheLargestSizeThatFits) {
    const auto text = Add<Text>({0, 0, 100, 40});
    text->bestFit = {18, 31};
    // Two glyphs reach the upper limit, four fit the width at 100 / 4 = 25, and twelve do not fit
    // even at the lower limit, which is then used.
    for (const auto& [content, size] : {std::pair{"姿势", 31}, {"姿势动画", 25}, {"姿势动画姿势动画姿势动画", 18}}) {
        text->SetText(content);
        EXPECT_EQ(text->ShownFontSize(), size) << content;
    }
}

}  // namespace
}  // namespace platform
