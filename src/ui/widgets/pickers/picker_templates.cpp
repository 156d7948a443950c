/*
 * Builds the object trees of the two pop-up lists and the two pickers in code, and registers a
 * builder for each under its view's template path. Shared helpers make the rows, labels and
 * scrolling columns that the builders put together. The child names are a contract: the views and
 * `MakeVerticalItem` look parts up by name or path, such as "panel/actorScroll/actorParent", so a
 * part renamed or moved here must change there too.
 */
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/pickers/object_pickers.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace TemplateParts;

constexpr Vec2 kTopLeft{0, 1}, kCentre{0.5f, 0.5f};
constexpr float kItemHeight = 56;
constexpr float kPad = 16;
constexpr float kPickerHeight = 720;

/// A tappable row: a rounded cell with a button, `width` by one item.
SceneObject& AddRowButton(SceneObject& parent, std::string name, float width) {
    SceneObject& row =
        Style::AddRect(parent, std::move(name), kTopLeft, kTopLeft, kTopLeft, {0, 0}, {width, kItemHeight});
    Style::AddCellBackground(row, ButtonDefines::click1Color);
    row.AddComponent<Button>();
    return row;
}

// The label spans the anchor range of its row, drawn in by `inset` at the left and right.
Text& AddRowLabel(SceneObject& row, std::string name, Vec2 anchorMin, Vec2 anchorMax, float inset, Vec2 alignment) {
    SceneObject& object = Style::AddRect(row, std::move(name), anchorMin, anchorMax, kCentre, {0, 0}, {0, 0});
    RectOf(object).SetOffsets({inset, 0}, {-inset, 0});
    Text& label = Style::AddLabel(object, "", Style::kTextSize, alignment);
    label.wrap = false;
    // Leaves taps to the button beneath the text.
    label.catchesPointer = false;
    return label;
}

/// A column that stacks its rows and grows with them.
SceneObject& AddColumn(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, float width,
                       bool vertical = true) {
    SceneObject& column =
        Style::AddRect(parent, std::move(name), anchor, anchor, pivot, position, {width, kItemHeight});
    const Ref<LinearLayout> layout = column.AddComponent<LinearLayout>();
    layout->direction = vertical ? LinearLayout::Direction::Vertical : LinearLayout::Direction::Horizontal;
    layout->spacing = 6;
    // Three rows of 56 need 6 + 3 * 56 + 2 * 6 + 6 = 192 along a vertical column.
    layout->padding = {6, 6, 6, 6};
    const Ref<SizeFitter> fitter = column.AddComponent<SizeFitter>();
    // Only the stacking direction follows the rows; across it the column keeps the size it was
    // given.
    fitter->fitHeight = vertical;
    fitter->fitWidth = !vertical;
    return column;
}

/// A column of `width` that scrolls up and down inside a masked window of `height`: the window is `scrollName`, the
/// column `columnName` inside it, which rests at the window's top while it is shorter.
SceneObject& AddScrolledColumn(SceneObject& parent, std::string scrollName, std::string columnName, Vec2 anchor,
                               Vec2 position, float width, float height) {
    SceneObject& window =
        Style::AddRect(parent, std::move(scrollName), anchor, anchor, anchor, position, {width, height});
    window.AddComponent<RectMask>();
    // Anchor and pivot are both at the top centre, so added rows extend the column downwards.
    SceneObject& column = AddColumn(window, std::move(columnName), {0.5f, 1}, {0.5f, 1}, {0, 0}, width);
    const Ref<ScrollView> scroll = window.AddComponent<ScrollView>();
    scroll->content = RectOf(column);
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->edges = ScrollView::Edges::Hard;
    return column;
}

template <class View>
void BuildPopupList(SceneObject& root, bool vertical) {
    RectOf(root).Stretch();
    root.AddComponent<View>();
    // Fills the whole root and is made before the list's window, which therefore lies in front of
    // it and leaves it the taps beside the list.
    SceneObject& close = Style::AddFill(root, "closeBtn");
    close.AddComponent<RawImage>()->color = kClear;
    close.AddComponent<Button>();
    // A point without size that carries the window: moving it moves the whole list, whose top
    // centre hangs 15 to the right and 35 below.
    SceneObject& pointer = Style::AddRect(root, "pointer", {0, 0}, {0, 0}, kCentre, {0, 0}, {0, 0});
    SceneObject& window = Style::AddRect(pointer, "window", kCentre, kCentre, {0.5f, 1}, {15, -35}, {280, kItemHeight});
    Style::AddPanelFrame(window);
    window.AddComponent<RectMask>();
    SceneObject& parent = AddColumn(window, "parent", {0.5f, 1}, {0.5f, 1}, {0, 0}, 280, vertical);
    // The window starts one item high and then follows the column. The vertical cap comes to 6 +
    // 10 * 62 = 626, which is exactly ten rows of 56, nine gaps of 6 and the padding of 6 at both
    // ends.
    const Ref<ListWindow> fit = window.AddComponent<ListWindow>();
    fit->content = RectOf(parent);
    fit->vertical = vertical;
    // Ten rows down, or a panel's width across; longer lists scroll.
    fit->maxLength = vertical ? 6 + 10 * (kItemHeight + 6) : 900;
    const Ref<ScrollView> scroll = window.AddComponent<ScrollView>();
    scroll->content = RectOf(parent);
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->edges = ScrollView::Edges::Hard;
    // The width of 268 is the column's 280 less its padding of 6 on either side.
    SceneObject& item = AddRowButton(parent, "child", 268);
    // Added before the label, so that the text stays in front of the highlight.
    SceneObject& selected = Style::AddFill(item, "selectbg");
    Style::AddCellBackground(selected, Style::kAccent);
    // The highlight covers the whole item and would otherwise come between the tap and the item's
    // button.
    selected.GetComponent<Picture>()->catchesPointer = false;
    AddRowLabel(item, "btnTe", {0, 0}, {1, 1}, 14, {0, 0.5f});
}

/// The panel of a picker, with its background that closes it and the row template of its object columns.
SceneObject& BuildPickerFrame(SceneObject& root, Vec2 panelSize) {
    RectOf(root).Stretch();
    SceneObject& bg = Style::AddFill(root, "bgBtn");
    bg.AddComponent<RawImage>()->color = {0, 0, 0, 0.35f};
    bg.AddComponent<Button>();
    SceneObject& panel = Style::AddRect(root, "panel", kCentre, kCentre, kCentre, {0, 0}, panelSize);
    Style::AddPanelFrame(panel);
    // The row template belongs to the panel and not to a column, so it takes no place among the
    // rows; the views hide it in `Init`.
    SceneObject& item = AddRowButton(panel, "itemPrefab", 300);
    AddRowLabel(item, "nameTe", {0, 0}, {0.65f, 1}, 14, {0, 0.5f});
    // The anchors overlap, but the insets keep the texts apart: in a row of 300 the name ends at
    // 195 - 14 = 181 and the index starts at 180 + 12 = 192.
    AddRowLabel(item, "indexTe", {0.6f, 0}, {1, 1}, 12, {1, 0.5f}).color = Style::kDimTextColor;
    return panel;
}

void BuildSelectTransformView(SceneObject& root) {
    SceneObject& panel = BuildPickerFrame(root, {660, kPickerHeight});
    root.AddComponent<SelectTransformView>();
    // Two columns of 312 and a margin of 16 at both sides leave a gap of 4 in the panel's 660; the
    // height is 720 - 2 * 16 = 688.
    AddScrolledColumn(panel, "actorScroll", "actorParent", kTopLeft, {kPad, -kPad}, 312, kPickerHeight - 2 * kPad);
    // The anchor is also the window's pivot, so the negative x measures the margin inwards from
    // the right edge.
    AddScrolledColumn(panel, "propScroll", "propParent", {1, 1}, {-kPad, -kPad}, 312, kPickerHeight - 2 * kPad);
}

void BuildTransformTreeView(SceneObject& root) {
    SceneObject& panel = BuildPickerFrame(root, {660, kPickerHeight});
    root.AddComponent<TransformTreeView>();
    AddScrolledColumn(panel, "actorScroll", "actorParent", kTopLeft, {kPad, -kPad}, 312, kPickerHeight - 2 * kPad);
    AddScrolledColumn(panel, "propScroll", "propParent", {1, 1}, {-kPad, -kPad}, 312, kPickerHeight - 2 * kPad);
    SceneObject& path = Style::AddRect(panel, "pathPrefab", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {300, kItemHeight});
    // The button is a child that fills the row, not a component of the row itself; `FillPaths`
    // relies on this when it finds "sureBtn" and later hides the button's parent.
    SceneObject& sure = Style::AddFill(path, "sureBtn");
    Style::AddCellBackground(sure, ButtonDefines::click1Color);
    sure.AddComponent<Button>();
    AddRowLabel(sure, "pathTe", {0, 0}, {1, 1}, 14, {0, 0.5f});
}

}  // namespace

// Nothing is built here, only the builders are handed over. The lambdas fix the view type and the
// direction, since a builder takes just the root.
void RegisterPickerTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("VerticalLayoutView"),
                                [](SceneObject& root) { BuildPopupList<VerticalLayoutView>(root, true); });
    Resources::RegisterTemplate(BaseView::TemplatePath("HorizontalLayout"),
                                [](SceneObject& root) { BuildPopupList<HorizontalLayout>(root, false); });
    Resources::RegisterTemplate(BaseView::TemplatePath("SelectTransformView"), BuildSelectTransformView);
    Resources::RegisterTemplate(BaseView::TemplatePath("TransformTreeView"), BuildTransformTreeView);
}

}  // namespace KuvoLab
