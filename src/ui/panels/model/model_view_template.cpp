// The model view's template: a row of tabs over four pages (scene settings, materials, post-processing and
// animation preview), each page hidden until its tab is on.

#include "ui/panels/model/model_view_template.h"

#include <cmath>
#include <string>

#include "common/tools/color_picker.h"
#include "core/events/event_manager.h"
#include "core/events/triggers.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "ui/framework/model_view.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kWidth = 720;
constexpr float kHeight = 860;
constexpr float kRow = 60;
// Rows are placed by their centres one step apart, so rows 60 high leave 8 between them, the same
// gap that `Cell` leaves between columns.
constexpr float kStep = kRow + 8;
// The width between margins of 12 on both sides: 720 - 24 = 696. `AddPage` and the tab row
// subtract the same 24 from the root's width, so the margin has to change in all three places
// together.
constexpr float kInner = kWidth - 2 * 12;
constexpr float kPageTop = -Style::kCell - kStep;  ///< Below the title and the tabs.

// The size of one of `count` equal cells that share `width` with gaps of 8. Two cells in 696 are
// (696 - 8) / 2 = 344 wide, six are about 109. `count` is a divisor and must be at least 1.
Vec2 Cell(int count, float width = kInner) {
    return {(width - static_cast<float>(count - 1) * 8) / static_cast<float>(count), kRow};
}
// The x of a cell's centre, not of its left edge, for rects whose pivot is in the middle. With two
// cells in 696 the centres are 172 and 172 + 344 + 8 = 524, and the second cell ends exactly at
// 696.
float Left(int index, int count, float width = kInner) {
    return Cell(count, width).x / 2 + static_cast<float>(index) * (Cell(count, width).x + 8);
}

/// A page below the tabs, filling the rest of the panel; hidden at first.
SceneObject& AddPage(SceneObject& root, const char* name) {
    // The anchors stretch the page over the root, so its size is given as a difference: 24
    // narrower, and shorter by the title, the tabs and 12. With the pivot on the top edge, the
    // page hangs from `kPageTop` and ends 12 above the root's bottom.
    SceneObject& page = Style::AddRect(root, name, {0, 0}, {1, 1}, {0.5f, 1}, {0, kPageTop}, {-24, kPageTop - 12});
    page.SetActive(false);
    return page;
}

/// A slider from `min` to `max`, the object `sliderName`, in a row `rowName` at `y` from its parent's top, with a
/// title.
Slider& AddSliderRow(SceneObject& parent, const std::string& rowName, const std::string& title,
                     const std::string& sliderName, float min, float max, float y) {
    // The pivot is in the middle, so `y` is the row's centre: a first row at -kStep / 2 = -34
    // starts 4 below its parent's top.
    SceneObject& row = Style::AddRect(parent, rowName, {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {0, kRow});
    Style::AddLabel(Style::AddRect(row, "title", {0, 0}, {0.3f, 1}, {0, 0.5f}, {8, 0}, {0, 0}), title, Style::kTextSize,
                    {0, 0.5f});
    // Title and slider are placed by fractions of the row, the title ending at 0.3 and the slider
    // starting at 0.32, so the split follows whatever width the parent has.
    return TemplateParts::AddSlider(row, sliderName, 0.32f, 0.96f, min, max);
}

/// A titled picture that a tap acts on: the object `name` at `position` from its parent's top-left corner.
template <class Image>
Image& AddSwatch(SceneObject& parent, const std::string& name, const std::string& title, Vec2 position, Vec2 size) {
    SceneObject& cell = Style::AddRect(parent, name + "Cell", {0, 1}, {0, 1}, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    // The picture is a square 48 smaller than the cell's height. For a height of 132 that is 8 of
    // space, 84 of picture, a gap of 4 and a title of 28, which leaves 8 below.
    SceneObject& swatch =
        Style::AddRect(cell, name, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {size.y - 48, size.y - 48});
    // `Image` is the template parameter here, the picture component to add, and hides the pixel
    // type of that name which `MakeSpectrum` uses. The component must have a `cornerRadius`.
    Image& image = *swatch.AddComponent<Image>();
    image.cornerRadius = 8;
    // Below the picture, inside the cell: the title names what a tap on the picture acts on.
    Style::AddLabel(Style::AddRect(swatch, "title", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -4}, {size.x, 28}), title,
                    Style::kSmallTextSize)
        .catchesPointer = false;
    return image;
}

/// A tab: a cell filled with the accent while it is on.
Toggle& AddTab(SceneObject& parent, const char* name, const char* label, Vec2 position, Vec2 size) {
    SceneObject& cell = Style::AddRect(parent, name, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    Toggle& tab = *cell.AddComponent<Toggle>();
    SceneObject& mark = Style::AddFill(cell, "mark");
    Style::AddCellBackground(mark, Style::kAccent);
    // The mark and the label each cover the whole cell, so both must let the pointer through for a
    // tap to reach the toggle.
    mark.GetComponent<Picture>()->catchesPointer = false;
    tab.SetMark(mark.GetComponent<Picture>());
    Style::AddLabel(Style::AddFill(cell, "label"), label).catchesPointer = false;
    return tab;
}

/// Hue across and brightness up, to pick a colour from.
Shared<Sprite> MakeSpectrum() {
    // The texture is 64 by 32. Hue is x / 64 and ends at 63 / 64, so the last column does not
    // repeat the red of hue 0.
    constexpr int kSide = 64;
    const Shared<Texture2D> texture = MakeShared<Texture2D>(Image(kSide, kSide / 2));
    for (int y = 0; y < kSide / 2; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Dividing by 31, the index of the last row, makes `value` run from exactly 0 to
            // exactly 1. Row 0 has saturation 1 and brightness 0.3, row 31 has saturation 0.5 and
            // brightness 1, so the colours grow paler as they grow brighter.
            const float value = static_cast<float>(y) / (kSide / 2 - 1);
            texture->SetPixel(x, y,
                              Color::FromHsv({static_cast<float>(x) / kSide, 1 - value * 0.5f, 0.3f + value * 0.7f}));
        }
    }
    return MakeShared<Sprite>(texture);
}

/// A colour window `name` over the bottom of `parent`: a spectrum "picker" to tap and the "ok" and "cancel" buttons.
struct ColourWindow {
    Ref<Transform> window;
    Ref<ColorPicker> picker;
    Ref<Button> ok, cancel;
};
// Builds the window hidden and without handlers. The caller connects the picker through
// `ForwardPicks` and adds its own handlers to `ok` and `cancel`, because the scene page answers
// through the view and the material page through its panel.
ColourWindow AddColourWindow(SceneObject& parent, const char* name, const char* pickerName) {
    SceneObject& window = Style::AddRect(parent, name, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 360});
    Style::AddPanelFrame(window);
    // The spectrum starts 16 below the window's top and takes 240 of its 360, which leaves 104 for
    // the buttons.
    SceneObject& area = Style::AddRect(window, pickerName, {0, 1}, {1, 1}, {0, 1}, {16, -16}, {-32, 240});
    SpriteImage& spectrum = *area.AddComponent<SpriteImage>();
    spectrum.sprite = MakeSpectrum();
    const Ref<ColorPicker> picker = area.AddComponent<ColorPicker>();
    ColourWindow made{window.GetTransform(), picker, nullptr, nullptr};
    made.ok =
        &TemplateParts::AddPressCell(window, "ok", "确定", {0, 0}, {Left(0, 2, kInner) + 12, 48}, Cell(2, kInner - 24));
    made.cancel = &TemplateParts::AddPressCell(window, "cancel", "取消", {0, 0}, {Left(1, 2, kInner) + 12, 48},
                                               Cell(2, kInner - 24));
    window.SetActive(false);
    return made;
}

// Puts a button on the picker's own object, so that a tap on the spectrum reaches the picker and
// then `picked`.
void ForwardPicks(const Ref<ColorPicker>& picker, std::function<void()> picked) {
    SceneObject& area = picker->GetObject();
    const Ref<Button> tap = area.AddComponent<Button>();
    // The handler keeps its own copies of the reference and the callback, since both parameters
    // end with this call. `picked` runs last, when the picker has already handled the tap.
    tap->clicked.Add([picker, picked = std::move(picked)] {
        if (!picker) return;
        picker->OnEnter();
        picker->OnClick();
        picked();
    });
}

// Fills the scene page and hands the view the parts it works with. As on the other pages, the
// handlers hold a `Ref` and test it before the call, so an event that finds the view gone does
// nothing.
void BuildScenePage(SceneObject& root, ModelView& view) {
    SceneObject& page = AddPage(root, "scenePanel");
    view.scenePanel = page.GetTransform();
    const Ref<ModelView> self = &view;
    float y = -kStep / 2;
    Toggle& bg = TemplateParts::AddSwitch(page, "bgToggle", "渐变背景", {0, 1}, {Left(0, 2), y}, Cell(2));
    Toggle& grid = TemplateParts::AddSwitch(page, "gridToggle", "网格", {0, 1}, {Left(1, 2), y}, Cell(2), true);
    // `bg` is itself a reference, so the capture leads to the toggle in the page and not to a
    // local of this function. The new state is ignored because the view is given the toggle and
    // can ask it.
    bg.changed.Add([self, &bg](bool) {
        if (self) self->SwitchBackground(&bg);
    });
    grid.changed.Add([self, &grid](bool) {
        if (self) self->SwitchGridLine(&grid);
    });
    y -= kStep;
    // The two colour cells reach the view through its fields and get no handler here, unlike the
    // switches around them.
    view.bgUpBtn = &TemplateParts::AddPressCell(page, "bgUpBtn", "天空色", {0, 1}, {Left(0, 2), y}, Cell(2));
    view.bgGroundBtn = &TemplateParts::AddPressCell(page, "bgGroundBtn", "地面色", {0, 1}, {Left(1, 2), y}, Cell(2));
    y -= kStep;
    Toggle& sample = TemplateParts::AddSwitch(page, "cc3Toggle", "示例模型", {0, 1}, {Left(0, 2), y}, Cell(2));
    Toggle& floating = TemplateParts::AddSwitch(page, "floatToggle", "浮动窗口", {0, 1}, {Left(1, 2), y}, Cell(2));
    sample.changed.Add([self, &sample](bool) {
        if (self) self->ShowCC3(&sample);
    });
    floating.changed.Add([self, &floating](bool) {
        if (self) self->ShowFloatWindow(&floating);
    });

    const ColourWindow colours = AddColourWindow(page, "ColorWindow", "ColorPicker");
    view.ColorWindow = colours.window;
    view.ColorPicker = colours.picker;
    // The picker is read from the view's field when the tap comes, so the field has to be set, as
    // above; `colours` is a local and ends with this function.
    ForwardPicks(colours.picker, [self] {
        if (self) self->OnOpenBGColorPicker(self->ColorPicker);
    });
    // Both buttons end in the same method: true stands for the ok button, false for cancel.
    colours.ok->clicked.Add([self] {
        if (self) self->OnChangeBgColor(true);
    });
    colours.cancel->clicked.Add([self] {
        if (self) self->OnChangeBgColor(false);
    });
}

// The page itself is not stored in the view. `BuildModelView` finds it again as the parent of
// `matList`, so the list must stay a direct child of the page.
void BuildMaterialPage(SceneObject& root, ModelView& view) {
    SceneObject& page = AddPage(root, "matPage");
    // The list of materials down the left, the panel of the chosen one on the right.
    constexpr float kListWidth = 220;
    SceneObject& list = Style::AddRect(page, "matList", {0, 0}, {0, 1}, {0, 1}, {0, 0}, {kListWidth, 0});
    LinearLayout& rows = *list.AddComponent<LinearLayout>();
    rows.direction = LinearLayout::Direction::Vertical;
    rows.spacing = 8;
    rows.fillAcross = true;
    // The list starts with one hidden row, named "0", that has a toggle, its mark and an empty
    // name label.
    SceneObject& row = Style::AddRect(list, "0", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRow});
    SceneObject& pick = Style::AddFill(row, "toggle");
    Style::AddCellBackground(pick, ButtonDefines::click1Color);
    Toggle& toggle = *pick.AddComponent<Toggle>();
    SceneObject& mark = Style::AddFill(pick, "mark");
    Style::AddCellBackground(mark, Style::kAccent);
    mark.GetComponent<Picture>()->catchesPointer = false;
    toggle.SetMark(mark.GetComponent<Picture>());
    Style::AddLabel(Style::AddRect(pick, "name", {0, 0}, {1, 1}, {0, 0.5f}, {12, 0}, {-24, 0}), "", Style::kTextSize,
                    {0, 0.5f})
        .catchesPointer = false;
    row.SetActive(false);
    // `allowAllOff` lets the list stand with no material chosen, which is how it starts.
    ToggleGroup& group = *list.AddComponent<ToggleGroup>();
    group.allowAllOff = true;
    view.matList = list.GetTransform();

    constexpr float kPanelWidth = kInner - kListWidth - 12;
    SceneObject& panelRoot = Style::AddRect(page, "matPanel", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {kPanelWidth, 0});
    MatPanel& panel = *panelRoot.AddComponent<MatPanel>();
    view.matPanel = &panel;
    // Four swatches with three gaps of 8 fill the panel: 696 - 220 - 12 = 464, and (464 - 24) / 4
    // = 110 for each.
    const Vec2 swatch{(kPanelWidth - 3 * 8) / 4, 132};
    // The centre of column `index`: 55, 173, 291 and 409, the last column ending at 464. `y` is a
    // parameter of its own here and hides nothing, as the running `y` is declared after it.
    const auto at = [&](int index, float y) {
        return Vec2{swatch.x / 2 + static_cast<float>(index) * (swatch.x + 8), y};
    };
    float y = -swatch.y / 2;
    panel._baseMap = &AddSwatch<RawImage>(panelRoot, "_baseMap", "基础贴图", at(0, y), swatch);
    panel._metalicMap = &AddSwatch<RawImage>(panelRoot, "_metalicMap", "金属贴图", at(1, y), swatch);
    panel._normalMap = &AddSwatch<RawImage>(panelRoot, "_normalMap", "法线贴图", at(2, y), swatch);
    panel._emissionMap = &AddSwatch<RawImage>(panelRoot, "_emissionMap", "自发光图", at(3, y), swatch);
    // From the first row's centre at -66 down to -206: a swatch's height of 132 and a gap of 8.
    y -= swatch.y + 8;
    panel._baseColor = &AddSwatch<RawImage>(panelRoot, "_baseColor", "基础颜色", at(0, y), swatch);
    // A `Button` goes on the two colour swatches only; the four map swatches get none here.
    panel._baseColor->GetObject().AddComponent<Button>();
    panel._emissionColor = &AddSwatch<RawImage>(panelRoot, "_emissionColor", "自发光色", at(1, y), swatch);
    panel._emissionColor->GetObject().AddComponent<Button>();
    const float wide = 2 * swatch.x + 8;
    // The switch spans the third and fourth columns: it is 2 * 110 + 8 = 228 wide and centred on
    // the gap between them, at 291 + 55 + 4 = 350, so it runs from 236 to 464.
    panel._emissionToggle = &TemplateParts::AddSwitch(panelRoot, "_emissionToggle", "自发光", {0, 1},
                                                      {at(2, y).x + swatch.x / 2 + 4, y}, {wide, kRow});
    // Half a swatch and half a step lead from a swatch's centre to a slider row's: -206 - 66 - 34
    // = -306, which leaves 4 between them.
    y -= swatch.y / 2 + kStep / 2;
    panel._metalValue = &AddSliderRow(panelRoot, "metallic", "金属度", "_metalValue", 0, 1, y);
    y -= kStep;
    panel._smoothValue = &AddSliderRow(panelRoot, "smoothness", "光滑度", "_smoothValue", 0, 1, y);
    y -= kStep;
    panel._normalScale = &AddSliderRow(panelRoot, "normal", "法线强度", "_normalScale", 0, 2, y);
    y -= kStep;
    // The one slider in this template whose range goes below zero; its middle is 0.
    panel._hdrSlider = &AddSliderRow(panelRoot, "hdr", "HDR", "_hdrSlider", -4, 4, y);

    const ColourWindow colours = AddColourWindow(panelRoot, "_colorWindow", "picker");
    panel._colorWindow = colours.window;
    panel.picker = colours.picker;
    const Ref<MatPanel> edited = &panel;
    ForwardPicks(colours.picker, [edited] {
        if (edited) edited->OnPickColor();
    });
    colours.ok->clicked.Add([edited] {
        if (edited) edited->OnConfirmColor();
    });
    colours.cancel->clicked.Add([edited] {
        if (edited) edited->OnCloseColor();
    });
}

void BuildVolumePage(SceneObject& root, ModelView& view) {
    SceneObject& page = AddPage(root, "volumePanel");
    page.AddComponent<RectMask>();
    const Ref<ScrollView> scroll = page.AddComponent<ScrollView>();
    scroll->horizontal = false;
    view.volumePanel = scroll;
    // The content is as high as its rows, 9 * 68 = 612. The 9 is the length of `sliders` below and
    // must change with it, or the scrolling range no longer fits the rows.
    SceneObject& content = Style::AddRect(page, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 9 * kStep});
    scroll->content = content.GetComponent<RectTransform>();
    const Ref<ModelView> self = &view;
    // One slider of the page: its row, its title, its object's name, its upper limit (the lower
    // one is 0) and the view's method that its changes go to.
    struct Row {
        const char* row;
        const char* title;
        const char* number;
        float max;
        void (ModelView::*post)(const Ref<Slider>&);
    };
    // Sliders that share a method are told apart by their object names, "0", "1" and "2", since
    // the method receives only the slider. Numbers may repeat between methods but not within one.
    const Row sliders[] = {{"grain", "颗粒", "0", 1, &ModelView::SetGrain},
                           {"chromatic", "色差", "0", 1, &ModelView::SetCa},
                           {"vigIntensity", "暗角强度", "0", 100, &ModelView::SetVa},
                           {"vigSmooth", "暗角柔和", "1", 100, &ModelView::SetVa},
                           {"bloomIntensity", "泛光强度", "0", 100, &ModelView::SetBloom},
                           {"bloomThreshold", "泛光阈值", "1", 100, &ModelView::SetBloom},
                           {"bloomScatter", "泛光散射", "2", 100, &ModelView::SetBloom},
                           {"exposure", "曝光", "0", 1, &ModelView::SetColor},
                           {"focus", "景深距离", "0", 10, &ModelView::SetDof}};
    float y = -kStep / 2;
    for (const Row& row : sliders) {
        Slider& slider = AddSliderRow(content, row.row, row.title, row.number, 0, row.max, y);
        const Ref<Slider> control = &slider;
        // `control` and `post` are captured by value because the table and the loop's variables
        // end with this function, while the handler stays with the slider.
        slider.changed.Add([self, control, post = row.post](float) {
            if (self) ((*self).*post)(control);
        });
        // A drag on a slider moves the slider, not the page.
        EventManager::AddTrigger(TriggerType::PointerDown, control->GetTransform(), [self, scroll](const UiEvent&) {
            if (self) self->OnDisableScroll(scroll);
        });
        // The release gives back the scrolling that the press took away; without this trigger the
        // page would stay still after the first touch of a slider.
        EventManager::AddTrigger(TriggerType::PointerUp, control->GetTransform(), [self, scroll](const UiEvent&) {
            if (self) self->OnEnableScroll(scroll);
        });
        y -= kStep;
    }
}

void BuildAnimationPage(SceneObject& root, ModelView& view) {
    SceneObject& page = AddPage(root, "animPanel");
    view.animPanel = page.GetTransform();
    const Ref<ModelView> self = &view;
    float y = -kStep / 2;
    SceneObject& row = Style::AddRect(page, "selector", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {0, kRow});
    HorizontalSelector& selector = *row.AddComponent<HorizontalSelector>();
    selector.previous =
        &TemplateParts::AddPressCell(row, "previous", "<", {0, 0.5f}, {kRow / 2 + 12, 0}, {kRow + 24, kRow});
    selector.next = &TemplateParts::AddPressCell(row, "next", ">", {1, 0.5f}, {-kRow / 2 - 12, 0}, {kRow + 24, kRow});
    // The title gives up 2 * 60 + 64 = 184 of the row's width: 84 for the button at each end and 8
    // of space beside each.
    selector.title =
        &Style::AddLabel(Style::AddRect(row, "title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kRow - 64, 0}), "");
    selector.changed.Add([self](int) {
        if (self) self->OnChangeAnimation();
    });
    view.selector = &selector;
    y -= kStep;
    Slider& time = AddSliderRow(page, "time", "时间", "animSlider", 0, 1, y);
    time.changed.Add([self](float) {
        if (self) self->OnAnimSlider();
    });
    view.animSlider = &time;
    y -= kStep;
    Toggle& play = TemplateParts::AddSwitch(page, "playToggle", "播放动画", {0, 1}, {Left(0, 2), y}, Cell(2));
    play.changed.Add([self, &play](bool) {
        if (self) self->OnPlayerAnim(&play);
    });
}

// The order matters: the view must exist before the pages fill its fields, and the code after the
// tabs reads `matList` and `matPanel`, set by the material page, and `btn_mat`, set by the tab
// loop.
void BuildModelView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({kWidth, kHeight});
    Style::AddPanelFrame(root);
    Style::AddLabel(Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell}), "模型",
                    Style::kTitleSize);
    ModelView& view = *root.AddComponent<ModelView>();
    BuildScenePage(root, view);
    BuildMaterialPage(root, view);
    BuildVolumePage(root, view);
    BuildAnimationPage(root, view);

    // The tabs: each shows its page while it is on, one at a time.
    SceneObject& tabs =
        Style::AddRect(root, "tabs", {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, -Style::kCell - kStep / 2}, {-24, kRow});
    ToggleGroup& group = *tabs.AddComponent<ToggleGroup>();
    // All tabs may be off at once, which matches the pages, all hidden when built.
    group.allowAllOff = true;
    const Ref<ModelView> self = &view;
    struct Tab {
        const char* name;
        const char* label;
        Ref<Transform> ModelView::*field;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // view and the toggle come as arguments.
        void (*changed)(ModelView&, const Ref<Toggle>&);
    };
    const Tab list[] = {
        {"btn_open", "导入", &ModelView::btn_open, [](ModelView& v, const Ref<Toggle>& t) { v.OpenImporter(t); }},
        {"btn_scene", "场景", &ModelView::btn_scene, [](ModelView& v, const Ref<Toggle>& t) { v.OpenSceneSetting(t); }},
        {"btn_light", "灯光", &ModelView::btn_light, [](ModelView& v, const Ref<Toggle>& t) { v.OpenLightSetting(t); }},
        {"btn_mat", "材质", &ModelView::btn_mat, [](ModelView& v, const Ref<Toggle>& t) { v.OpenMatSetting(t); }},
        {"btn_volume", "后期", &ModelView::btn_volume,
         [](ModelView& v, const Ref<Toggle>& t) {
             // `OpenVolumeSetting` is not given the toggle, so the page is shown and hidden here,
             // through the scroll view that sits on it.
             v.OpenVolumeSetting();
             if (v.volumePanel) v.volumePanel->GetObject().SetActive(t->IsOn());
         }},
        {"btn_anim", "动画", &ModelView::btn_anim, [](ModelView& v, const Ref<Toggle>& t) { v.OpenAminSetting(t); }},
    };
    // The 6 is the length of `list` and also sets the tabs' width and places; a new tab has to
    // change all three uses.
    for (int i = 0; i < 6; ++i) {
        Toggle& tab = AddTab(tabs, list[i].name, list[i].label, {Left(i, 6), 0}, Cell(6));
        tab.SetGroup(&group);
        // Indexing and member access bind tighter than `.*`, so this sets the view's field that
        // the table entry points to.
        view.*list[i].field = tab.GetTransform();
        const Ref<Toggle> control = &tab;
        tab.changed.Add([self, control, changed = list[i].changed](bool) {
            if (self) changed(*self, control);
        });
    }
    // The material page holds both the list and the panel; the material tab shows it with the panel.
    const Ref<Transform> matPage = view.matList->Parent();
    view.matPanel->GetObject().SetActive(false);
    const Ref<Toggle> matTab = view.btn_mat->GetObject().GetComponent<Toggle>();
    matTab->changed.Add([matPage, matTab](bool) {
        if (matPage) matPage->GetObject().SetActive(matTab->IsOn());
    });
}

}  // namespace

// Registers the building function under the view's path; no panel is built by this call.
void RegisterModelViewTemplate() { Resources::RegisterTemplate(BaseView::TemplatePath("ModelView"), BuildModelView); }

}  // namespace KuvoLab
