// The templates of the mini view's frame, the statistics panel and the debug board.

#include "ui/views/lab_view_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/window_drag.h"
#include "ui/views/debug_view.h"
#include "ui/views/mini_view.h"
#include "ui/views/statistics_view.h"
#include "ui/views/version_viewer.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using TemplateParts::RectOf;

// Anchors are fractions of the parent with y pointing up, so {0, 1} is the top-left corner.
constexpr Vec2 kCentre{0.5f, 0.5f}, kTopLeft{0, 1};
constexpr float kRowHeight = 52;
constexpr float kPad = 12;
constexpr float kHeader = 64;

/// A square cell with an icon that is a plain button.
Ref<Button> AddIconButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, std::string_view icon,
                          float size = kHeader - 8) {
    // One value serves as both anchor corners and as the pivot: a cell anchored at {1, 0.5} keeps
    // to the right edge and is placed by its own right side.
    SceneObject& cell = Style::AddRect(parent, std::move(name), anchor, anchor, anchor, position, {size, size});
    Style::AddCellBackground(cell, ButtonDefines::unSelectAColor);
    SceneObject& glyph = Style::AddFill(cell, "icon");
    // The glyph covers the whole cell, so it has to let the pointer through for the press to reach
    // the button.
    Style::AddIcon(glyph, icon).catchesPointer = false;
    return cell.AddComponent<Button>();
}

/// A label that fills its object, inset at the sides.
Text& AddInsetLabel(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, std::string text,
                    Vec2 alignment, int size = Style::kTextSize) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchorMin, anchorMax, kCentre, {0, 0}, {0, 0});
    // With anchors that span a 240 wide row, the insets of 12 leave 216 for the text.
    RectOf(object).SetOffsets({kPad, 0}, {-kPad, 0});
    Text& label = Style::AddLabel(object, std::move(text), size, alignment);
    label.catchesPointer = false;
    label.wrap = false;
    return label;
}

/// The title strip of a panel, with its close button at the right.
Ref<Button> AddTitle(SceneObject& panel, std::string title) {
    SceneObject& header = Style::AddRect(panel, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeader});
    AddInsetLabel(header, "titleTe", {0, 0}, {1, 1}, std::move(title), {0, 0.5f}, Style::kTitleSize);
    // The strip is 64 high and the button 56, which leaves 4 above and below it.
    return AddIconButton(header, "closeBtn", {1, 0.5f}, {-kHeader / 2, 0}, "close");
}

/// A column that stacks its children from the top and grows with them.
SceneObject& AddColumn(SceneObject& parent, std::string name, Vec2 position, float width) {
    // The height of one row is only a start: the fitter below sets it from the children, while the
    // width stays as passed.
    SceneObject& column =
        Style::AddRect(parent, std::move(name), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, position, {width, kRowHeight});
    const Ref<LinearLayout> layout = column.AddComponent<LinearLayout>();
    layout->direction = LinearLayout::Direction::Vertical;
    layout->spacing = 4;
    const Ref<SizeFitter> fitter = column.AddComponent<SizeFitter>();
    fitter->fitHeight = true;
    return column;
}

/// A toggle on a cell that the accent marks while it is on.
Ref<Toggle> AddMarkedToggle(SceneObject& cell) {
    SceneObject& on = Style::AddFill(cell, "on");
    on.GetTransform().SetSiblingIndex(1);
    const Ref<RawImage> mark = on.AddComponent<RawImage>();
    // The alpha of 0.55 lets the cell's own background show through the mark.
    mark->color = Color{Style::kAccent.r, Style::kAccent.g, Style::kAccent.b, 0.55f};
    mark->cornerRadius = Style::kCellRadius;
    mark->catchesPointer = false;
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    // The toggle itself shows and hides the mark from now on, so callers only switch the toggle.
    toggle->SetMark(mark);
    return toggle;
}

/// A thin line along each edge of `object`, which leaves its inside clear.
void AddOutline(SceneObject& object, Color color, float width) {
    struct Edge {
        const char* name;
        Vec2 anchorMin, anchorMax, size;
    };
    // Each edge stretches along one axis through its anchors, so its size there is 0 and adds
    // nothing; the other axis takes the line's width. The top line, for example, spans x from 0 to
    // 1 and is `width` high.
    const Edge edges[] = {{"top", {0, 1}, {1, 1}, {0, width}},
                          {"bottom", {0, 0}, {1, 0}, {0, width}},
                          {"left", {0, 0}, {0, 1}, {width, 0}},
                          {"right", {1, 0}, {1, 1}, {width, 0}}};
    for (const Edge& edge : edges) {
        // The midpoint of the anchors is the pivot, which keeps the line inside the object: the
        // top one gets {0.5, 1} and hangs down from the edge.
        SceneObject& line = Style::AddRect(object, edge.name, edge.anchorMin, edge.anchorMax,
                                           (edge.anchorMin + edge.anchorMax) / 2.0f, {0, 0}, edge.size);
        const Ref<RawImage> image = line.AddComponent<RawImage>();
        image->color = color;
        // The lines lie over a frame that is dragged and pressed, so they must not take the
        // pointer from it.
        image->catchesPointer = false;
    }
}

// The frame is as large as the render that it carries, a 16:9 picture, and is held by its body to be dragged. Its
// header lies across the picture's top: the chosen view, which opens the list, and the buttons.
void BuildMiniView(SceneObject& root) {
    // The root fills its parent, because MiniView clamps and places the frame within the root's
    // rectangle.
    RectOf(root).Stretch();
    const Ref<MiniView> view = root.AddComponent<MiniView>();

    // 432 by 243 is 16:9 and only the starting size; MiniView::ResetUIRect later takes the size
    // from the render.
    SceneObject& frame = Style::AddRect(root, "miniRect", kCentre, kCentre, kCentre, {0, 0}, {432, 243});
    const Ref<RawImage> body = frame.AddComponent<RawImage>();
    // An alpha of 0 lets the render show through. Unlike the outline, this image is not told to
    // let the pointer pass, so it gives the drag a surface as large as the frame.
    body->color = {0, 0, 0, 0};
    view->miniRect = RectOf(frame);
    view->wDrad = frame.AddComponent<WindowDrag>();
    // The drag moves the frame itself, the same rectangle whose corner
    // MiniView::SyncMiniTexturePos reads after each drag. MiniView::Init throws if this or another
    // of the parts assigned here is left unset.
    view->wDrad->window = view->miniRect;

    SceneObject& header = Style::AddRect(frame, "header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeader});
    Style::AddCellBackground(header, Style::kBarColor, 0);
    SceneObject& chooser =
        Style::AddRect(header, "openViewTog", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {240, kHeader - 8});
    Style::AddCellBackground(chooser, ButtonDefines::unSelectAColor);
    view->openViewTog = AddMarkedToggle(chooser);
    // The label has the left 80 percent of the chooser, 192 of 240, and the arrow the remaining
    // 48.
    view->viewDesTe = AddInsetLabel(chooser, "viewDesTe", {0, 0}, {0.8f, 1}, "", {0, 0.5f});
    SceneObject& arrow = Style::AddRect(chooser, "arrow", {0.8f, 0}, {1, 1}, kCentre, {0, 0}, {0, 0});
    Style::AddIcon(arrow, "arrow_drop_down").catchesPointer = false;
    // The two buttons are 56 wide and their positions lie 64 apart, so a gap of 8 remains between
    // them.
    view->fakeBtn = AddIconButton(header, "fakeBtn", {1, 0.5f}, {-kHeader * 1.5f, 0}, "bug_report");
    view->closeBtn = AddIconButton(header, "closeBtn", {1, 0.5f}, {-kHeader / 2, 0}, "close");

    AddOutline(frame, {1, 1, 1, 0.6f}, 2);

    // The list's place when neither side of the frame has room for it: under the chooser, over the picture.
    SceneObject& list = Style::AddRect(frame, "viewLayout", kTopLeft, kTopLeft, kTopLeft, {4, -kHeader - 4}, {240, 0});
    SceneObject& column = AddColumn(list, "btnParent", {0, 0}, 240);
    RectOf(column).SetAnchors({0.5f, 1});
    Style::AddCellBackground(column, Style::kPanelColor);
    // This row is the pattern handed to the list as `btnItem`; its text starts empty.
    SceneObject& item = Style::AddRect(column, "btnItem", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {240, kRowHeight});
    Style::AddCellBackground(item, ButtonDefines::click1Color);
    item.AddComponent<Button>();
    SceneObject& selected = Style::AddFill(item, "selectbg");
    Style::AddCellBackground(selected, Style::kAccent);
    // The marking fills the row above its button, so it would swallow the press if it caught the
    // pointer.
    selected.GetComponent<Picture>()->catchesPointer = false;
    AddInsetLabel(item, "btnTe", {0, 0}, {1, 1}, "", {0, 0.5f});
    const Ref<DynamicLayout> layout = list.AddComponent<DynamicLayout>();
    layout->btnParent = column.GetTransform();
    layout->btnItem = item;
    view->viewLayout = layout;
}

// Fourteen rows of a label and its count, on a panel at the right edge.
void BuildStatisticsView(SceneObject& root) {
    constexpr float kWidth = 340;
    // With 14 types this is 64 + 14 * (39 + 4) + 24 = 690: the title, the rows with their spacing
    // of 4, and the padding. A new type makes the panel grow by 43.
    const float height = kHeader + StatisticsView::kTypes * (kRowHeight * 0.75f + 4) + 2 * kPad;
    RectTransform& rect = RectOf(root);
    rect.SetAnchors(kCentre);
    rect.SetPivot(kCentre);
    rect.SetSizeDelta({kWidth, height});
    Style::AddPanelFrame(root);
    const Ref<StatisticsView> view = root.AddComponent<StatisticsView>();
    view->closeBtn = AddTitle(root, "统计");

    SceneObject& column = AddColumn(root, "list", {0, -kHeader - kPad / 2}, kWidth - 2 * kPad);
    SceneObject& row = Style::AddRect(column, "itemPrefab", kTopLeft, kTopLeft, kTopLeft, {0, 0},
                                      {kWidth - 2 * kPad, kRowHeight * 0.75f});
    Style::AddCellBackground(row, ButtonDefines::unSelectAColor, 6);
    // StatisticsView::InitShow finds the two labels by the names "desTe" and "numTe" and throws
    // when one is missing, so the names must stay in step.
    AddInsetLabel(row, "desTe", {0, 0}, {0.6f, 1}, "", {0, 0.5f});
    // The number's area begins at 0.5 and overlaps the label's, which ends at 0.6; opposite
    // alignments keep short texts apart.
    AddInsetLabel(row, "numTe", {0.5f, 0}, {1, 1}, "", {1, 0.5f}).color = Style::kAccent;
    view->itemPrefab = row;
}

// A grid of the selection kinds, three across, the orientation button after the last of them, and the version.
void BuildDebugView(SceneObject& root) {
    constexpr float kWidth = 600;
    constexpr Vec2 kCell{180, 96};
    // DebugView makes twelve toggles, and the orientation button is the thirteenth cell, so three
    // columns need five rows. A sixteenth cell would need a sixth row.
    constexpr int kRows = 5;
    // This comes to 64 + 5 * 104 + 52 + 36 = 672: title, grid, version strip and padding.
    const float height = kHeader + kRows * (kCell.y + 8) + kRowHeight + 3 * kPad;
    RectTransform& rect = RectOf(root);
    rect.SetAnchors(kCentre);
    rect.SetPivot(kCentre);
    rect.SetSizeDelta({kWidth, height});
    Style::AddPanelFrame(root);
    const Ref<DebugView> view = root.AddComponent<DebugView>();
    view->closeBtn = AddTitle(root, "调试");

    // The width is three cells and the two gaps of 8 between them, 3 * 180 + 16 = 556, which fits
    // the panel's 600.
    SceneObject& grid = Style::AddRect(root, "types", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kHeader - kPad / 2},
                                       {3 * kCell.x + 16, kRows * (kCell.y + 8)});
    const Ref<GridLayout> layout = grid.AddComponent<GridLayout>();
    layout->cellSize = kCell;
    layout->spacing = {8, 8};
    layout->columns = 3;
    const Ref<ToggleGroup> group = grid.AddComponent<ToggleGroup>();

    SceneObject& toggle = Style::AddRect(grid, "togPrefab", kTopLeft, kTopLeft, kTopLeft, {0, 0}, kCell);
    Style::AddCellBackground(toggle, ButtonDefines::unSelectAColor);
    AddMarkedToggle(toggle)->SetGroup(group);
    SceneObject& label = Style::AddFill(toggle, "desTe", 6);
    Style::AddLabel(label, "", Style::kTextSize).catchesPointer = false;
    // DebugView::Init hides this toggle and copies it for each kind, filling the copy's "desTe".
    view->togPrefab = toggle;

    // The button is a child of the grid like the toggles, so its place follows the order of
    // siblings; DebugView::Init moves it behind the copies.
    SceneObject& turn = Style::AddRect(grid, "changeOriBtn", kTopLeft, kTopLeft, kTopLeft, {0, 0}, kCell);
    Style::AddCellBackground(turn, ButtonDefines::click1Color);
    // The icon takes the upper 55 percent of the cell and the label the lower 45, so they do not
    // overlap.
    SceneObject& turnIcon = Style::AddRect(turn, "icon", {0, 0.45f}, {1, 1}, kCentre, {0, 0}, {0, 0});
    Style::AddIcon(turnIcon, "screen_rotation").catchesPointer = false;
    SceneObject& turnLabel = Style::AddRect(turn, "label", {0, 0}, {1, 0.45f}, kCentre, {0, 0}, {0, 0});
    Style::AddLabel(turnLabel, "横竖屏", Style::kSmallTextSize).catchesPointer = false;
    view->changeOriBtn = turn.AddComponent<Button>();

    // The anchors span the panel's width and the size is added to it: 600 - 24 leaves a strip of
    // 576, raised 12 from the bottom.
    SceneObject& version =
        Style::AddRect(root, "version", {0, 0}, {1, 0}, {0.5f, 0}, {0, kPad}, {-2 * kPad, kRowHeight});
    Style::AddCellBackground(version, Style::kBarColor, 6);
    const Ref<VersionViewer> viewer = version.AddComponent<VersionViewer>();
    viewer->text = AddInsetLabel(version, "versionTe", {0, 0}, {1, 1}, "", {0, 0.5f}, Style::kSmallTextSize);
    viewer->text->color = Style::kDimTextColor;
    // The handle is tested at the press, since the callback may outlive the viewer.
    // ShowDebugPannel counts the presses and acts only once its count has run out.
    version.AddComponent<Button>()->clicked.Add([viewer] {
        if (viewer) viewer->ShowDebugPannel();
    });
}

}  // namespace

// The paths come from BaseView::TemplatePath with the names that the views use in their own error
// messages, so a renamed view has to be renamed in both places.
void RegisterLabViewTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("MiniView"), BuildMiniView);
    Resources::RegisterTemplate(BaseView::TemplatePath("StatisticsView"), BuildStatisticsView);
    Resources::RegisterTemplate(BaseView::TemplatePath("DebugView"), BuildDebugView);
}

}  // namespace KuvoLab
