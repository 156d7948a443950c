// The light panel's template: the list of lights, the buttons that make, copy and delete them, then the light's
// switches and slider rows, each row holding its title, its slider and the value it shows.

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "ui/panels/lab_light/light_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kWidth = 640;
constexpr float kRow = 60;
constexpr float kStep = kRow + 8;
constexpr float kListHeight = 4 * kStep;
// The panel's 640 less a margin of 12 on both sides: 616 for the cells that `Cell` shares out.
constexpr float kInner = kWidth - 2 * 12;

/// Buttons or switches side by side across one row at `y`.
Vec2 Cell(int count) { return {(kInner - static_cast<float>(count - 1) * 8) / static_cast<float>(count), kRow}; }
// Gives the centre of a cell, not its left edge, measured from the panel's left side. Three cells
// are (616 - 16) / 3 = 200 wide with centres at 112, 320 and 528; two are 304 wide with centres at
// 164 and 476.
float Left(int index, int count) { return 12 + Cell(count).x / 2 + static_cast<float>(index) * (Cell(count).x + 8); }

/// A slider row named `name`: its title, its slider "slider" over 0..100 and the value "value" it shows.
void AddSliderRow(SceneObject& column, const char* name, const char* title) {
    // Only the height matters here, as the column's vertical layout places the row. The child
    // names repeat from row to row, so a slider is told apart by the name of its row.
    SceneObject& row = Style::AddRect(column, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRow});
    Style::AddLabel(Style::AddRect(row, "title", {0, 0}, {0.28f, 1}, {0, 0.5f}, {8, 0}, {0, 0}), title,
                    Style::kTextSize, {0, 0.5f});
    TemplateParts::AddSlider(row, "slider", 0.3f, 0.82f, 0, 100);
    Style::AddLabel(Style::AddRect(row, "value", {0.84f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}), "0", Style::kTextSize,
                    {1, 0.5f});
}

void BuildLightPanel(SceneObject& root) {
    // Eleven steps lie under the list: four rows of buttons and switches, six slider rows and the
    // cookie picture. At 68 each they take 748, beside the list's 272, the title's cell and 12 at
    // the bottom. A further row needs this count raised.
    const float height = Style::kCell + kListHeight + 11 * kStep + 12;
    TemplateParts::AddSidePanel(root, {kWidth, height}, "灯光");

    // The list: one entry per light, the current one marked with the accent.
    SceneObject& list =
        Style::AddRect(root, "lightLayout", {0, 1}, {1, 1}, {0.5f, 1}, {0, -Style::kCell}, {-24, kListHeight});
    // Entries are 60 high with gaps of 4, so four take 252 of the list's 272 and a fifth starts at
    // 256; the mask cuts off what reaches past the edge.
    list.AddComponent<RectMask>();
    SceneObject& column = Style::AddRect(list, "btnParent", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kListHeight});
    LinearLayout& layout = *column.AddComponent<LinearLayout>();
    layout.direction = LinearLayout::Direction::Vertical;
    layout.spacing = 4;
    layout.fillAcross = true;
    SceneObject& item = Style::AddRect(column, "btnItem", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRow});
    Style::AddCellBackground(item, ButtonDefines::click1Color);
    item.AddComponent<Button>();
    SceneObject& selected = Style::AddFill(item, "selectbg");
    Style::AddCellBackground(selected, Style::kAccent);
    // The mark fills the entry, so it is kept out of pointer hits, which belong to the entry's
    // button.
    selected.GetComponent<Picture>()->catchesPointer = false;
    Style::AddLabel(Style::AddRect(item, "btnTe", {0, 0}, {1, 1}, {0, 0.5f}, {16, 0}, {-32, 0}), "", Style::kTextSize,
                    {0, 0.5f})
        .catchesPointer = false;
    // `btnItem` is the pattern handed to the layout below, so it is switched off and does not show
    // as an entry itself.
    item.SetActive(false);
    const Ref<DynamicLayout> lights = list.AddComponent<DynamicLayout>();
    lights->btnParent = column.GetTransform();
    lights->btnItem = item;

    // `y` is the centre of a row, not its top: it starts half a step under the list and goes down
    // by one step per row.
    float y = -Style::kCell - kListHeight - kStep / 2;
    const std::pair<const char*, const char*> make[] = {
        {"newBtn1", "新建聚光"}, {"newBtn2", "新建平行光"}, {"newBtn3", "新建点光"}};
    for (int i = 0; i < 3; ++i)
        TemplateParts::AddPressCell(root, make[i].first, make[i].second, {0, 1}, {Left(i, 3), y}, Cell(3));
    y -= kStep;
    TemplateParts::AddPressCell(root, "copyBtn", "复制", {0, 1}, {Left(0, 3), y}, Cell(3));
    TemplateParts::AddPressCell(root, "deleteBtn", "删除", {0, 1}, {Left(1, 3), y}, Cell(3));
    SceneObject& color =
        TemplateParts::AddPressCell(root, "colorBtn", "颜色", {0, 1}, {Left(2, 3), y}, Cell(3)).GetObject();
    SceneObject& swatch = Style::AddRect(color, "colorImg", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {32, 32});
    Style::AddCellBackground(swatch, {1, 1, 1, 1}, 16);
    swatch.GetComponent<Picture>()->catchesPointer = false;
    y -= kStep;
    TemplateParts::AddSwitch(root, "activeTog", "开启", {0, 1}, {Left(0, 2), y}, Cell(2));
    TemplateParts::AddSwitch(root, "cookieTog", "光照贴图", {0, 1}, {Left(1, 2), y}, Cell(2));
    y -= kStep;
    // The row spans the panel's full width, so the offsets from `Left` hold inside it as they do
    // on the root. `y` is its middle, hence the 0 given to the switches.
    SceneObject& shadows = Style::AddRect(root, "shadows", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {0, kRow});
    const std::pair<const char*, const char*> kinds[] = {
        {"shadowTog1", "无阴影"}, {"shadowTog2", "硬阴影"}, {"shadowTog3", "软阴影"}};
    for (int i = 0; i < 3; ++i) {
        TemplateParts::AddSwitch(shadows, kinds[i].first, kinds[i].second, {0, 0.5f}, {Left(i, 3), 0}, Cell(3));
    }
    y -= kStep;
    const std::pair<const char*, const char*> sliders[] = {{"intensity", "强度"},    {"range", "范围"},
                                                           {"angleMin", "内角"},     {"angleMax", "外角"},
                                                           {"strength", "阴影强度"}, {"cookie", "贴图大小"}};
    // The rows that a light lacks are hidden, and the others close up.
    SceneObject& sliderColumn =
        Style::AddRect(root, "sliders", {0, 1}, {1, 1}, {0.5f, 1}, {0, y + kStep / 2}, {-24, 6 * kStep});
    LinearLayout& rows = *sliderColumn.AddComponent<LinearLayout>();
    rows.direction = LinearLayout::Direction::Vertical;
    // The gap of 8 and the row's 60 make the same step of 68 as above, so the column's six steps
    // hold all six rows.
    rows.spacing = kStep - kRow;
    rows.fillAcross = true;
    for (const auto& [name, title] : sliders) AddSliderRow(sliderColumn, name, title);
    // Steps past all six rows whether shown or hidden, so the picture below keeps its place when
    // rows close up.
    y -= 6 * kStep;
    SceneObject& cookie = Style::AddRect(root, "cookieRaw", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, y}, {kRow, kRow});
    const Ref<RawImage> offered = cookie.AddComponent<RawImage>();
    offered->catchesPointer = false;
    offered->color = Style::kRingColor;
    // None of the panel's fields is assigned here. The buttons, switches and pictures above carry
    // the names of its fields, while a slider row carries only the stem, as `intensity` does for
    // `intensitySlider` and `intensityTe`.
    root.AddComponent<LightPanel>();
}

}  // namespace

void RegisterLightPanelTemplate() {
    Resources::RegisterTemplate(BaseView::TemplatePath("LightPanel"), BuildLightPanel);
}

}  // namespace KuvoLab
