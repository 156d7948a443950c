/*
 * Keeps the bars at the sides of the view and the menu's button rows from covering each other. It
 * works both ways: StackRowsBeside pushes rows to the right of a column, while FitBetweenRows
 * raises or folds a bar, asking EdgesAcross for the free band at each width it tries and FoldGrid
 * to lay out the result. All measuring uses the world rectangles of the buttons that show, in
 * pixels, and is divided by a scale before it is written back as a position or inset. The caller
 * keeps the current fold in `bands` between calls.
 */
#include "ui/views/between_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/models/game_model.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

/// The rectangles of a row's buttons and widgets that show.
std::vector<Ref<RectTransform>> RowButtonRects(const ButtonGroup& group) {
    // Both lists may be absent and may hold empty entries, and each case is skipped. The result is
    // empty when nothing in the row shows.
    std::vector<Ref<RectTransform>> rects;
    const auto add = [&rects](const Component& item) {
        // Asks about the whole hierarchy, so a button under a hidden parent does not count either.
        if (!item.GetObject().IsActiveInHierarchy()) return;
        if (const Ref<RectTransform> rect = item.GetComponent<RectTransform>()) rects.push_back(rect);
    };
    if (group.buttonList) {
        for (const Ref<CommonButton>& button : *group.buttonList) {
            if (button) add(*button);
        }
    }
    if (group.combinesList) {
        for (const Ref<BaseButtonCombine>& combine : *group.combinesList) {
            if (combine) add(*combine);
        }
    }
    return rects;
}

}  // namespace

RowEdges EdgesAcross(float left, float right, float margin) {
    // These values are returned unchanged when there is no lab view or nothing crosses. A
    // `floorEnd` equal to `left` then means that no bottom button reaches into the span.
    RowEdges edges{static_cast<float>(Screen::Get().size.y), 0, left};
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (!manager || !manager->_labView) return edges;
    const NewKuvoLabView& rows = *manager->_labView;
    // Both comparisons are strict, so a button that merely touches the span does not cross it: for
    // a span from 0 to 260, one that begins at 260 is left out.
    const auto crosses = [left, right](const Rect& cell) { return cell.x < right && cell.Max().x > left; };
    for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
        for (const bool top : {true, false}) {
            const Ref<ButtonGroup> group = top ? rows.TopRow(row) : rows.BottomRow(row);
            if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
            for (const Ref<RectTransform>& button : RowButtonRects(*group)) {
                const Rect cell = button->WorldRect();
                if (!crosses(cell)) continue;
                if (top) {
                    // The tightest button wins. With a margin of 8, a top button whose lower edge
                    // is at 1000 brings the ceiling to 992, and a bottom button that reaches up to
                    // 120 lifts the floor to 128.
                    edges.ceiling = std::min(edges.ceiling, cell.y - margin);
                } else {
                    edges.floor = std::max(edges.floor, cell.Max().y + margin);
                    // Taken without the margin, unlike the two heights.
                    edges.floorEnd = std::max(edges.floorEnd, cell.Max().x);
                }
            }
        }
    }
    return edges;
}

void StackRowsBeside(std::span<const Rect> column, float gap, bool topRowsToo) {
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (!manager || !manager->_labView) return;
    const NewKuvoLabView& rows = *manager->_labView;
    for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
        for (const bool top : {true, false}) {
            const Ref<ButtonGroup> group = top ? rows.TopRow(row) : rows.BottomRow(row);
            if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
            if (top && !topRowsToo) {
                // Clears an inset left from an earlier call that did include the top rows.
                group->SetInset(0);
                continue;
            }
            // The band that the row's buttons take: cards stand out of the row's own rectangle. It does not change
            // with the inset, so the answer settles at once.
            float bottom = std::numeric_limits<float>::infinity(), ceiling = -bottom;
            // If no button shows, the band stays inverted, from plus to minus infinity. No
            // rectangle overlaps it, and the row goes back to an inset of 0.
            for (const Ref<RectTransform>& button : RowButtonRects(*group)) {
                const Rect cell = button->WorldRect();
                bottom = std::min(bottom, cell.y);
                ceiling = std::max(ceiling, cell.Max().y);
            }
            float begin = 0;
            for (const Rect& beside : column) {
                if (beside.y < ceiling && beside.Max().y > bottom) begin = std::max(begin, beside.Max().x + gap);
            }
            const Ref<Canvas> canvas = Canvas::Of(*group);
            const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
            // Takes the present inset off again to find where the row would begin without it;
            // otherwise each call would build on the last. With scale 2, inset 30 and the row at
            // 80, that is 20, and a `begin` of 120 gives (120 - 20) / 2 = 50.
            const float stacked = group->GetRect().WorldRect().x - group->inset * scale;
            group->SetInset(begin > 0 ? std::max(0.0f, (begin - stacked) / scale) : 0.0f);
        }
    }
}

void FitBetweenRows(RectTransform& bar, float restHeight, const BarGrid& grid, int& bands) {
    // Without rows there is nothing to fold, and a width of zero would make the scale below a
    // division by zero.
    if (grid.rows <= 0 || bar.Size().x <= 0) return;
    const Rect shown = bar.WorldRect();
    const float scale = shown.width / bar.Size().x;
    if (scale <= 0) return;
    // Where the bar's top stands at rest, in pixels from the bottom of the screen, and the screen point from which it
    // grows sideways as it folds.
    const float restTop = shown.Max().y + (restHeight - bar.AnchoredPosition().y) * scale;
    // The pivot stays in place while the width changes, so each candidate's left edge can be
    // worked out before anything is moved.
    const float pivotX = shown.x + shown.width * bar.Pivot().x;
    const float screenWidth = static_cast<float>(Screen::Get().size.x);
    // The first shape that fits wins: the full grid at rest, then raised, then folded once more each time.
    int chosen = 0;
    float top = restTop;
    for (int count = 1, rowsBefore = 0; count <= grid.rows; ++count) {
        const int rowsEach = (grid.rows + count - 1) / count;
        // Skips counts that make the bar wider without making it lower. Six rows give 6, 3, 2 and
        // 1 rows for 1, 2, 3 and 6 blocks; 4 and 5 blocks would again need 2 rows.
        if (rowsEach == rowsBefore) continue;
        rowsBefore = rowsEach;
        const float width = (grid.gap + grid.pitch * static_cast<float>(grid.columns * count)) * scale;
        const float height = (grid.gap + grid.pitch * static_cast<float>(rowsEach)) * scale;
        const float left = pivotX - width * bar.Pivot().x;
        // The first shape is accepted whatever its width, so there is always a result. A later one
        // that leaves the screen by more than half a pixel ends the search and the previous shape
        // stays.
        if (chosen && (left < -0.5f || left + width > screenWidth + 0.5f)) break;
        RowEdges edges = EdgesAcross(left, left + width, Style::kGap * scale);
        // Where no top row crosses, the bar may rise as far as the screen's edge, and keeps a gap to it.
        edges.ceiling = std::min(edges.ceiling, static_cast<float>(Screen::Get().size.y) - Style::kGap * scale);
        const float resting = std::min(restTop, edges.ceiling);
        chosen = count;
        top = resting;
        if (resting - height >= edges.floor) break;
        // Raised all the way to the ceiling and not just far enough. If no shape fits, the last
        // one tried stays there, so any overlap is with the bottom rows.
        top = edges.ceiling;
        if (edges.ceiling - height >= edges.floor) break;
    }
    if (chosen != bands) FoldGrid(bar, grid, chosen);
    bands = std::max(chosen, 1);
    // Turns the chosen top back into canvas units. With a rest height of -100, `restTop` 700,
    // `top` 800 and scale 2, the result is -100 + 50 = -50.
    const float height = restHeight - (restTop - top) / scale;
    // Differences under half a unit are ignored, so rounding does not move the bar on every call.
    if (std::abs(height - bar.AnchoredPosition().y) >= 0.5f)
        bar.SetAnchoredPosition({bar.AnchoredPosition().x, height});
}

// `grid.rows` must be positive when the grid has cells, because `rowsEach` is used as a divisor;
// FitBetweenRows returns early otherwise.
void FoldGrid(RectTransform& bar, const BarGrid& grid, int count) {
    const int bands = std::max(count, 1);
    const int rowsEach = (grid.rows + bands - 1) / bands;
    const auto corner = [&grid](int column, int row) {
        return Vec2{grid.gap + grid.pitch * static_cast<float>(column),
                    -grid.gap - grid.pitch * static_cast<float>(row)};
    };
    for (const BarGrid::Cell& cell : grid.cells) {
        if (cell.rect) {
            // Cuts the rows into blocks and sets each block to the right of the one before. With 6
            // rows of 3 columns in 2 blocks, the cell at column 1, row 4 moves to column 4, row 1.
            cell.rect->SetAnchoredPosition(
                corner(cell.column + grid.columns * (cell.row / rowsEach), cell.row % rowsEach));
        }
    }
    for (const BarGrid::Cell& popOut : grid.popOuts) {
        // Just the height follows the opener's new row; the distance from the bar's edge is kept.
        if (popOut.rect)
            popOut.rect->SetAnchoredPosition({popOut.rect->AnchoredPosition().x, corner(0, popOut.row % rowsEach).y});
    }
    bar.SetSizeDelta({grid.gap + grid.pitch * static_cast<float>(grid.columns * bands),
                      grid.gap + grid.pitch * static_cast<float>(rowsEach)});
}

}  // namespace KuvoLab
