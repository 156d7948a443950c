#include "viewport/grid/view_grid_component.h"

#include "platform/canvas/picture.h"
#include "platform/graphics/texture.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/cameras/view_test.h"

namespace Kuvo3 {
namespace {

constexpr int kInner = 1 << pb::CameraNode::MinBox, kOuter = 1 << pb::CameraNode::MaxBox;
constexpr int kGrid = 1 << pb::CameraNode::Grid;

/// The composition layer of the current view, shown in a camera view of 400 by 200 points.
class CompositionGrid : public ViewTest {
protected:
    explicit CompositionGrid(Drawing drawing = Drawing::Off) : ViewTest(drawing) { ShowView(400, 200); }

    void ShowView(int width, int height) {
        Send<pb::SetViewMode>(
            fmt::format(R"({{"mode": "Camera", "mixedViewSize": {{"width": {}, "height": {}}}}})", width, height)
                .c_str());
    }
    const Image& Pixels() const { return grid.raw->texture.As<Texture2D>()->Pixels(); }
    bool IsPainted(int x, int y) const { return Pixels().At(x, y).a == 255; }
    /// The columns of row `y` whose pixels are opaque.
    std::vector<int> PaintedColumns(int y) const {
        std::vector<int> columns;
        for (int x = 0; x < Pixels().width; ++x) {
            if (IsPainted(x, y)) columns.push_back(x);
        }
        return columns;
    }

    ViewGridComponent& grid = *World::Com<LayerCom>()->layers->curView->gridLayer;
};

TEST_F(CompositionGrid, PaintsCellsDiagonalsAndBothSafeBoxes) {
    ShowView(1000, 500);  // One texture pixel to one of the screen.
    grid.SetShowState(kGrid | kOuter | kInner);
    ASSERT_EQ(grid.raw->texture->Size(), (Vec2Int{1000, 500}));
    EXPECT_EQ(grid.wArr, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(grid.hArr, (std::vector<int>{50, 100, 150, 200, 250, 300, 350, 400, 450}));
    EXPECT_EQ(grid.maxBoxRect, (Rect{100, 50, 800, 400}));
    EXPECT_EQ(grid.minBoxRect, (Rect{200, 100, 600, 300}));

    // Row 20 lies below both boxes: grid columns, and the two diagonals at 2 x 20 and 1000 - 2 x 20.
    EXPECT_EQ(PaintedColumns(20), (std::vector<int>{40, 100, 200, 300, 400, 500, 600, 700, 800, 900, 960}));
    // Across the line, at 1 / sqrt(5) and 3 / sqrt(5) of a pixel from it: partly covered, and clear.
    EXPECT_THAT(Pixels().At(41, 20), IsColor({255, 255, 255, 140}, 2));
    EXPECT_THAT(Pixels().At(43, 20), IsColor({255, 255, 255, 0}));
    // Row 75 crosses the outer box's sides and the inner one's nothing.
    const std::vector<int> row75 = PaintedColumns(75);
    EXPECT_EQ(row75, (std::vector<int>{100, 150, 200, 300, 400, 500, 600, 700, 800, 850, 900}));
    // The inner box's bottom runs from 200 to 800, its top just above row 400.
    for (const int x : {200, 333, 800}) EXPECT_TRUE(IsPainted(x, 100) && IsPainted(x, 400)) << x;
    EXPECT_FALSE(IsPainted(199, 101) || IsPainted(333, 401));
}

// A diagonal is as wide across itself in a wide view as in a tall one: the pixels beside it fade by their distance from
// it, 1 / sqrt(1 + slope^2) of a pixel for each column of a row, and those a pixel or more away stay clear.
TEST_F(CompositionGrid, DiagonalsAreAsWideAcrossInViewsOfEveryShape) {
    const struct {
        Vec2Int view;
        int row;                  // Where the diagonal from the bottom left crosses column 40.
        std::vector<int> alphas;  // Of columns 40, 41, ... up to the first clear one.
    } cases[] = {
        {{1000, 250}, 10, {255, 193, 131, 69, 7, 0}},  // A slope of 4.
        {{1000, 1000}, 40, {255, 74, 0}},
        {{250, 1000}, 160, {255, 7, 0}},  // A slope of 1/4.
    };
    for (const auto& [view, row, alphas] : cases) {
        ShowView(view.x, view.y);
        grid.SetShowState(0);
        grid.SetShowState(kGrid);
        for (size_t i = 0; i < alphas.size(); ++i) {
            EXPECT_NEAR(Pixels().At(40 + static_cast<int>(i), row).a, alphas[i], 2)
                << view.x << "x" << view.y << " +" << i;
        }
    }
}

TEST_F(CompositionGrid, EachBitShowsItsOwnAid) {
    const struct {
        int state;
        bool cells, outer, inner;
    } cases[] = {
        {0, false, false, false},     {kGrid, true, false, false},          {kOuter, false, true, false},
        {kInner, false, false, true}, {kOuter | kInner, false, true, true},
    };
    for (const auto& [state, cells, outer, inner] : cases) {
        grid.SetShowState(state);
        EXPECT_EQ(grid.raw->IsEnabled(), state != 0) << "an empty composition is not laid over the view";
        EXPECT_EQ(IsPainted(300, 20), cells) << state;
        EXPECT_EQ(IsPainted(40, 20), cells) << state;  // A diagonal.
        // The boxes lie on grid lines: the bottom of the outer one, and of the inner one.
        EXPECT_EQ(IsPainted(333, 50), outer || cells) << state;
        EXPECT_EQ(IsPainted(333, 100), inner || cells) << state;
    }
}

TEST_F(CompositionGrid, RepaintsOnlyWhenTheStateChanges) {
    grid.SetShowState(kGrid);
    const uint64_t painted = grid.raw->texture->Version();
    grid.SetShowState(kGrid);
    EXPECT_EQ(grid.raw->texture->Version(), painted);
    grid.SetShowState(kOuter);
    EXPECT_NE(grid.raw->texture->Version(), painted);
}

// A picture put into the layer from elsewhere, of any size, gives way to the composition laid out for the view when the
// aids change, and is itself left as it was.
TEST_F(CompositionGrid, APictureFromElsewhereGivesWayToTheCompositionOfTheView) {
    grid.SetShowState(kGrid);
    const auto picture = MakeShared<Texture2D>(Image(64, 48, {10, 20, 30, 255}));
    World::Com<LayerCom>()->SetGridLayerTexure(picture);
    ASSERT_EQ(grid.raw->texture, picture);

    grid.SetShowState(kOuter);
    ASSERT_EQ(grid.raw->texture->Size(), (Vec2Int{1000, 500}));
    EXPECT_TRUE(IsPainted(333, 50) && IsPainted(100, 250) && IsPainted(900, 250)) << "the outer box of the view";
    EXPECT_FALSE(IsPainted(300, 20)) << "and nothing of the grid";
    EXPECT_TRUE(std::ranges::all_of(picture->Pixels().pixels, [](Color32 p) {
        return p == Color32{10, 20, 30, 255};
    })) << "the picture is not painted over";
}

TEST_F(CompositionGrid, ThickLinesGrowRightAndUp) {
    grid.lineSize = 3;
    grid.UpdateSize();
    grid.SetShowState(kGrid | kOuter);
    EXPECT_EQ(PaintedColumns(20),
              (std::vector<int>{40,  100, 101, 102, 200, 201, 202, 300, 301, 302, 400, 401, 402, 500, 501,
                                502, 600, 601, 602, 700, 701, 702, 800, 801, 802, 900, 901, 902, 960}));
    for (const int y : {50, 51, 52, 450, 451, 452}) EXPECT_TRUE(IsPainted(333, y)) << y;
    EXPECT_FALSE(IsPainted(333, 53) || IsPainted(333, 449) || IsPainted(333, 453));
}

TEST_F(CompositionGrid, NoLineRunsAlongTheFarEdges) {
    // Sides of 666 pixels make cells of 66.6, nine of which add up to just under the whole side.
    grid.SetShowState(kGrid);
    ShowView(900, 600);
    ASSERT_EQ(grid.raw->texture->Size(), (Vec2Int{1000, 666}));
    EXPECT_TRUE(IsPainted(333, 66) && IsPainted(333, 599));
    EXPECT_FALSE(IsPainted(333, 665)) << "The top row of the view";
    ShowView(600, 900);
    EXPECT_TRUE(IsPainted(66, 333) && IsPainted(599, 333));
    EXPECT_FALSE(IsPainted(665, 333)) << "The right column of the view";
}

TEST_F(CompositionGrid, TallViewsAreAThousandPixelsHigh) {
    ShowView(200, 400);
    EXPECT_EQ(grid.raw->texture->Size(), (Vec2Int{500, 1000}));
    ShowView(300, 300);
    EXPECT_EQ(grid.raw->texture->Size(), (Vec2Int{1000, 1000}));
}

TEST_F(CompositionGrid, AViewWithoutAreaWaitsForOneWithArea) {
    ShowView(400, 0);
    EXPECT_FALSE(grid.raw->texture);
    grid.SetShowState(kOuter);
    EXPECT_FALSE(grid.raw->texture);
    ShowView(400, 200);
    EXPECT_TRUE(IsPainted(333, 50));
    // A sliver keeps a side of one pixel.
    ShowView(4000, 1);
    EXPECT_EQ(grid.raw->texture->Size(), (Vec2Int{1000, 1}));
}

class CompositionGridOnScreen : public CompositionGrid {
protected:
    CompositionGridOnScreen() : CompositionGrid(Drawing::WhenRead) {}
};

TEST_F(CompositionGridOnScreen, EveryLineShowsInAViewSmallerThanTheTexture) {
    // 300 by 180 pixels show a texture of 1000 by 600: a line one texture pixel thin falls between the screen's pixels.
    ShowView(300, 180);
    const Image before = ReadScreen();
    grid.SetShowState(kGrid);
    const Image after = ReadScreen();
    const auto brightened = [&](int x, int y) {
        return Brightness(after.At(x, y)) - Brightness(before.At(x, y)) > 100;
    };
    // Row 175 lies in the top row of cells, column 45 in the second column, away from both diagonals and from the
    // orientation cube in the corner.
    for (int line = 1; line < 10; ++line) {
        const int x = 30 * line, y = 18 * line;
        EXPECT_TRUE(brightened(x - 1, 175) || brightened(x, 175) || brightened(x + 1, 175)) << "column " << x;
        EXPECT_TRUE(brightened(45, y - 1) || brightened(45, y) || brightened(45, y + 1)) << "row " << y;
    }
    EXPECT_FALSE(brightened(45, 175) || brightened(45, 45)) << "the middle of a cell";
}

}  // namespace
}  // namespace Kuvo3
