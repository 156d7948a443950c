// The templates of the download view, with its server and local tabs, and of the resource lists: a panel of rows, a
// toggled panel of one kind, and one row.

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/panels/download/download_view.h"
#include "ui/panels/download/resource_cell.h"
#include "ui/panels/download/resource_panel.h"
#include "ui/panels/download/resources_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kWidth = 880;
constexpr float kRow = 64;
// The distance from one row's top to the next: 64 + 10 = 74. The lists use the difference, kStep -
// kRow, as their spacing.
constexpr float kStep = kRow + 10;
// Room for six rows with their gaps: 6 * 74 = 444. Longer lists scroll.
constexpr float kListHeight = 6 * kStep;
// Two equal columns with margins of 16 at the left, between them and at the right: (880 - 48) / 2
// = 416. The left one runs from 16 to 432, the right one from 448 to 864.
constexpr float kColumn = (kWidth - 3 * 16) / 2;

/// A tab or a list cell: a rounded cell whose accent shows while its toggle is on, and its label.
Toggle& AddChoice(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(object, ButtonDefines::click1Color);
    SceneObject& mark = Style::AddFill(object, "mark");
    Style::AddCellBackground(mark, Style::kAccent);
    const Ref<RawImage> markImage = mark.GetComponent<RawImage>();
    // The mark covers the whole cell, so it must let the pointer through for the press to reach
    // the Toggle on the cell itself.
    markImage->catchesPointer = false;
    // Shifted by 16 and 32 narrower than the cell, which leaves the text a margin of 16 on both
    // sides.
    SceneObject& caption = Style::AddRect(object, "label", {0, 0}, {1, 1}, {0, 0.5f}, {16, 0}, {-32, 0});
    Style::AddLabel(caption, std::move(label), Style::kTextSize, {0, 0.5f}).catchesPointer = false;
    Toggle& toggle = *object.AddComponent<Toggle>();
    toggle.SetMark(markImage);
    return toggle;
}

/// A scrolling list at `position` (its top left, from the top left of `parent`) of copies of the hidden cell `Cell`;
/// the cells of one list are exclusive choices.
template <class Cell>
RecyclingList& AddList(SceneObject& parent, std::string name, Vec2 position, float width, int cellType = 0) {
    SceneObject& window =
        Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, {width, kListHeight});
    Style::AddCellBackground(window, Style::kBarColor);
    window.AddComponent<RectMask>();
    // Allows a list without any choice, which is the state at the start and after
    // DownloadView::Clear. The group has to exist before the cell below looks for one in its
    // parents.
    window.AddComponent<ToggleGroup>()->allowAllOff = true;
    SceneObject& content = Style::AddRect(window, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    LinearLayout& column = *content.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = kStep - kRow;
    column.fillAcross = true;
    // The content takes its height from its rows, which gives the scroll view its range.
    content.AddComponent<SizeFitter>()->fitHeight = true;
    ScrollView& scroll = *window.AddComponent<ScrollView>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.horizontal = false;
    scroll.edges = ScrollView::Edges::Hard;

    // The cell hangs under the window and not under content, so the column layout does not count
    // it as a row. Its centre lies 32 below the top edge, which puts its top flush with the
    // window's.
    Toggle& toggle = AddChoice(window, "cell", "", {0.5f, 1}, {0, -kRow / 2}, {width, kRow});
    toggle.JoinGroupInParents();
    SceneObject& item = toggle.GetObject();
    const Ref<Cell> cell = item.AddComponent<Cell>();
    // These references are what DownloadCell works with: onUpdateItem listens to the toggle, and
    // ShowItem writes the label.
    cell->toggle = &toggle;
    cell->text = item.GetComponentInChildren<Text>(Inactive::Include);
    // Only a cell class with a `type` member takes the value; for DownloadCell1 and DownloadCell2
    // the line compiles to nothing and cellType is ignored.
    if constexpr (requires { cell->type; }) cell->type = cellType;
    // Hidden because it serves as the pattern for the rows and is not a row itself.
    item.SetActive(false);
    RecyclingList& list = *window.AddComponent<RecyclingList>();
    list.content = content.GetComponent<RectTransform>();
    list.rowTemplate = item;
    return list;
}

// Lays the view out from top to bottom and connects it as it goes. Both tab panels take the same
// place under the tabs, and ChangeTab shows one of them at a time. The view component is added
// early, because the button and tab callbacks hold a Ref to it.
void BuildDownloadView(SceneObject& root) {
    // The title, the tabs, the lists, the address, the bar and the buttons.
    const float height = Style::kCell + (kRow + 16) + kListHeight + 1.5f * kStep + kRow + 12 + 24;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({kWidth, height});
    Style::AddPanelFrame(root);
    Style::AddLabel(Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell}), "资源下载",
                    Style::kTitleSize);
    const Ref<DownloadView> view = root.AddComponent<DownloadView>();
    // The position is the button's centre: half its width of 120 plus a margin of 16 from the
    // right edge.
    Button& close =
        TemplateParts::AddPressCell(root, "closeBtn", "关闭", {1, 1}, {-16 - 60, -Style::kCell / 2}, {120, kRow});
    close.clicked.Add([view] { view->OnHide(); });

    // The tabs.
    float y = -Style::kCell - kRow / 2;
    // y is the middle of the tab row here, as the row's pivot is at half its height.
    SceneObject& tabs = Style::AddRect(root, "tabs", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {0, kRow});
    tabs.AddComponent<ToggleGroup>();
    const std::pair<const char*, const char*> tabNames[] = {{"netTab", "服务器资源"}, {"localTab", "本地资源"}};
    for (int i = 0; i < 2; ++i) {
        // The centres come out at 16 + 208 = 224 and 224 + 432 = 656, so each tab stands exactly
        // over one of the two list columns.
        Toggle& tab = AddChoice(tabs, tabNames[i].first, tabNames[i].second, {0, 0.5f},
                                {16 + kColumn / 2 + static_cast<float>(i) * (kColumn + 16), 0}, {kColumn, kRow});
        tab.JoinGroupInParents();
        // The loop index is the tab number that ChangeTab expects, 0 for the server and 1 for the
        // cache. The tab that switches off reports as well and is ignored.
        tab.changed.Add([view, i](bool isOn) {
            if (isOn) view->ChangeTab(i);
        });
        // Silent, because ChangeTab would run before the panels and lists exist. The first state
        // is set by hand instead: curTabIndex starts at 0 and the local panel is hidden below.
        if (i == 0) tab.SetOnSilently(true);
    }
    // Moves from the middle of the tab row to 16 below its lower edge, where the panels, whose
    // pivot is at the top, begin.
    y -= kRow / 2 + 16;

    // The server tab: the kinds, their resources, the address, the bar and the buttons.
    SceneObject& net =
        Style::AddRect(root, "netPanel", {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kListHeight + 3 * kStep});
    // The left list holds the resource types, and choosing one there fills the right list with the
    // resources of that type.
    view->typeScroll = &AddList<DownloadCell1>(net, "typeScroll", {16, 0}, kColumn);
    view->resScroll = &AddList<DownloadCell2>(net, "resScroll", {32 + kColumn, 0}, kColumn);
    float inner = -kListHeight - kStep / 2;
    SceneObject& address = Style::AddRect(net, "urlText", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, inner}, {-32, kRow});
    // Starts empty, and OnClickDownload does nothing until choosing a resource has put an address
    // here.
    view->urlText = &Style::AddLabel(address, "", Style::kSmallTextSize, {0, 0.5f});
    // From the address's centre at -481 down to the bar's at -524. The address ends at -513 and
    // the bar, 12 high, starts at -518.
    inner -= kStep / 2 + 6;
    SceneObject& barObject = Style::AddRect(net, "bar", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, inner}, {-32, 12});
    Style::AddCellBackground(barObject, Style::kRingColor, 6);
    // Starts with no width at the left edge. The ProgressBar gets it as its fill, and the value
    // comes from DownloadView::SetPercent.
    SceneObject& fill = Style::AddRect(barObject, "fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    Style::AddCellBackground(fill, Style::kAccent, 6);
    ProgressBar& bar = *barObject.AddComponent<ProgressBar>();
    bar.fill = fill.GetComponent<RectTransform>();
    view->bar = &bar;
    // Down to the centre of the buttons at -599. They are 64 high and start at -567, clear of the
    // bar's end at -530.
    inner -= kStep / 2 + 6 + kRow / 2;
    Button& down =
        TemplateParts::AddPressCell(net, "downBtn", "下载", {0, 1}, {16 + kColumn / 2, inner}, {kColumn, kRow});
    down.clicked.Add([view] { view->OnClickDownload(); });
    // Kept so that the view can disable the button while a download runs and enable it again in
    // OnCancel.
    view->downBtn = &down;
    Button& cancel =
        TemplateParts::AddPressCell(net, "canBtn", "取消", {0, 1}, {32 + kColumn * 1.5f, inner}, {kColumn, kRow});
    cancel.clicked.Add([view] { view->OnCancel(); });
    view->canBtn = &cancel;
    view->netPanel = net.GetTransform();

    // The local tab: the cache's folders, the files of the chosen one, and what to do with the chosen file.
    SceneObject& local =
        Style::AddRect(root, "localPanel", {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kListHeight + 3 * kStep});
    // The same cell class serves both lists, and the last argument tells them apart: 0 lists the
    // cache's folders, 1 the files of the chosen folder.
    view->typeLocalScroll = &AddList<DownloadCell3>(local, "typeLocalScroll", {16, 0}, kColumn, 0);
    view->resLocalScroll = &AddList<DownloadCell3>(local, "resLocalScroll", {32 + kColumn, 0}, kColumn, 1);
    // Starts again from the top of the panel: the local tab has no address or bar, so its buttons
    // follow the lists directly.
    inner = -kListHeight - kStep / 2;
    // The button deletes the chosen file, although its object and its handler are named after
    // importing.
    Button& remove =
        TemplateParts::AddPressCell(local, "importBtn", "删除", {0, 1}, {16 + kColumn / 2, inner}, {kColumn, kRow});
    remove.clicked.Add([view] { view->OnClickImport(); });
    Button& refresh =
        TemplateParts::AddPressCell(local, "refreshBtn", "刷新", {0, 1}, {32 + kColumn * 1.5f, inner}, {kColumn, kRow});
    refresh.clicked.Add([view] { view->Refresh(); });
    // Matches the server tab being on at the start. It comes after the lists are built, and
    // ChangeTab switches the panel on later.
    local.SetActive(false);
    view->localPanel = local.GetTransform();
}

// An empty column as large as one list of the download view. The layout stacks whatever rows are
// put in it, 10 apart and as wide as the column.
void BuildResourcePanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({kColumn, kListHeight});
    LinearLayout& column = *root.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = kStep - kRow;
    column.fillAcross = true;
    root.AddComponent<ResourcePanel>();
}

// One row, with the Button on the root so that the whole cell can be pressed; the label therefore
// lets the pointer through. The cell's btn and text are set here.
void BuildResourceCell(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({kColumn, kRow});
    Style::AddCellBackground(root, ButtonDefines::click1Color);
    const Ref<ResourceCell> cell = root.AddComponent<ResourceCell>();
    cell->btn = root.AddComponent<Button>();
    cell->text = &Style::AddLabel(Style::AddRect(root, "text", {0, 0}, {1, 1}, {0, 0.5f}, {16, 0}, {-32, 0}), "",
                                  Style::kTextSize, {0, 0.5f});
    cell->text->catchesPointer = false;
}

// A list-sized background with an inner area that clips what lies outside it. That area's
// transform goes to the panel as vScrollView.
void BuildResourcesPanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({kColumn, kListHeight});
    Style::AddCellBackground(root, Style::kBarColor);
    SceneObject& scroll = Style::AddFill(root, "vScrollView", 8);
    scroll.AddComponent<RectMask>();
    root.AddComponent<ResourcesPanel>()->vScrollView = scroll.GetTransform();
}

}  // namespace

// Ties each template path to its builder. The names are the keys by which the templates are found,
// so changing one means changing it wherever that template is requested.
void RegisterDownloadViewTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("DownloadView"), BuildDownloadView);
    Resources::RegisterTemplate(BaseView::TemplatePath("ResourcePanel"), BuildResourcePanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("ResourcesPanel"), BuildResourcesPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("ResourceCell"), BuildResourceCell);
}

}  // namespace KuvoLab
