// The float window: the type list on the left, the filter bar and the sliders of the chosen type on the right.

#include "ui/panels/float_window/float_window_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "ui/framework/float_view.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr Vec2 kSize{860, 900};
constexpr float kPad = 16, kRow = 64, kTypeWidth = 220, kTitle = 72, kFilterHeight = 64;

using TemplateParts::RectOf;

Text& AddText(SceneObject& object, std::string text, Vec2 alignment = {0.5f, 0.5f}) {
    Text& label = Style::AddLabel(object, std::move(text), Style::kTextSize, alignment);
    // Labels lie on top of buttons and toggles, so they let the pointer through to the control
    // beneath.
    label.catchesPointer = false;
    label.wrap = false;
    return label;
}

// Adds a row as wide as its parent and `kRow` high, hanging from the top edge. It stays inactive,
// since it is only the pattern a list takes its rows from and must not show up as a row itself.
SceneObject& AddRowTemplate(SceneObject& window, std::string name) {
    SceneObject& row = Style::AddRect(window, std::move(name), {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kRow});
    row.SetActive(false);
    return row;
}

// The row's parts are stored in its `FloatViewCellType`, so that code filling a row reaches the
// toggle and the label without searching for them by name.
void BuildTypeRow(SceneObject& window, RecyclingList& list) {
    SceneObject& row = AddRowTemplate(window, "typeRow");
    Style::AddCellBackground(row, ButtonDefines::click1Color);
    SceneObject& on = Style::AddFill(row, "on");
    Style::AddCellBackground(on, Style::kAccent);
    // The highlight covers the whole row; if it caught the pointer, it would stand between a press
    // and the row's toggle.
    on.GetComponent<Picture>()->catchesPointer = false;
    FloatViewCellType& cell = *row.AddComponent<FloatViewCellType>();
    const Ref<Toggle> toggle = row.AddComponent<Toggle>();
    toggle->SetMark(on.GetComponent<Picture>());
    cell.toggle = toggle;
    SceneObject& label = Style::AddFill(row, "text", 14);
    cell.text = AddText(label, "");
    list.rowTemplate = row;
}

// Splits the row by fractions of its width: the label takes the left 34% and the slider runs from
// 36% to 97%, so both follow the list's width.
void BuildSliderRow(SceneObject& window, RecyclingList& list) {
    SceneObject& row = AddRowTemplate(window, "sliderRow");
    FloatViewCellType2& cell = *row.AddComponent<FloatViewCellType2>();
    SceneObject& label = Style::AddRect(row, "text", {0, 0}, {0.34f, 1}, {0.5f, 0.5f}, {}, {});
    cell.text = AddText(label, "", {0.05f, 0.5f});
    // The track, its filled part and the knob; a shape's weight runs from 0 to 100.
    cell.slider = TemplateParts::AddSlider(row, "slider", 0.36f, 0.97f, 0, 100);
    list.rowTemplate = row;
}

// Builds the window from the top down: title bar, type list, filter bar, slider list. The offsets
// of the lower parts are derived from `kTitle` and `kFilterHeight`, so a change to either height
// moves everything beneath it.
void BuildFloatView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    // Anchor and pivot both sit at the middle of the right edge, so the window keeps its gap of 16
    // to that edge at any screen width.
    rect->SetAnchors({1, 0.5f});
    rect->SetPivot({1, 0.5f});
    rect->SetAnchoredPosition({-16, 0});
    rect->SetSizeDelta(kSize);
    Style::AddPanelFrame(root);
    FloatView& view = *root.AddComponent<FloatView>();

    SceneObject& title = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kTitle});
    Style::AddLabel(title, "形态键", Style::kTitleSize).catchesPointer = false;
    // `x` is the button's right edge, measured from the title's right edge. With a width of 112,
    // the first button covers -128 to -16 and the second, at -140, covers -252 to -140, which
    // leaves a gap of 12.
    const auto titleButton = [&](const char* name, const char* label, float x) {
        SceneObject& cell = Style::AddRect(title, name, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {x, 0}, {112, 56});
        Style::AddCellBackground(cell, ButtonDefines::click1Color);
        AddText(Style::AddFill(cell, "label"), label);
        return cell.AddComponent<Button>();
    };
    const Ref<FloatView> self = view;
    titleButton("clearBtn", "清空", -kPad)->clicked.Add([self] {
        if (self) self->ClearAllShape();
    });
    titleButton("filterBtn", "筛选", -kPad - 124)->clicked.Add([self] {
        if (self) self->H();
    });

    // The list spans 16 to 236 from the left, and from 16 above the bottom up to the title.
    RecyclingList& types = TemplateParts::AddRecyclingList(root, "typeScrollView", {0, 0}, {0, 1}, {kPad, kPad},
                                                           {kPad + kTypeWidth, -kTitle});
    BuildTypeRow(types.GetObject(), types);
    view.typeScrollView = types;

    // The filter bar above the sliders: one toggle per kind of the chosen type, at most one on.
    const float left = 2 * kPad + kTypeWidth;
    SceneObject& filterBar = Style::AddRect(root, "filterBar", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kFilterHeight});
    // Replaces the size given just above: the bar now lies between 72 and 136 below the window's
    // top.
    RectOf(filterBar).SetOffsets({left, -kTitle - kFilterHeight}, {-kPad, -kTitle});
    SceneObject& topBar = Style::AddFill(filterBar, "topBar");
    const Ref<LinearLayout> row = topBar.AddComponent<LinearLayout>();
    row->spacing = 8;
    const Ref<ToggleGroup> group = topBar.AddComponent<ToggleGroup>();
    group->allowAllOff = true;
    view.topBar = topBar.GetTransform();
    view.toggleGroup = group;
    // The pattern for a filter toggle sits beside `topBar`, not inside it, so the layout there
    // does not reserve a place for it.
    SceneObject& kind = Style::AddRect(filterBar, "topBarChild", {0, 1}, {0, 1}, {0, 1}, {}, {120, 56});
    Style::AddCellBackground(kind, ButtonDefines::click1Color);
    SceneObject& kindOn = Style::AddFill(kind, "on");
    Style::AddCellBackground(kindOn, Style::kAccent);
    kindOn.GetComponent<Picture>()->catchesPointer = false;
    kind.AddComponent<Toggle>()->SetMark(kindOn.GetComponent<Picture>());
    AddText(Style::AddFill(kind, "text"), "");
    kind.SetActive(false);
    view.topBarChild = kind.GetTransform();

    // Its top is at -144, which is 8 below the filter bar.
    RecyclingList& sliders = TemplateParts::AddRecyclingList(root, "sliderScrollView", {0, 0}, {1, 1}, {left, kPad},
                                                             {-kPad, -kTitle - kFilterHeight - 8});
    BuildSliderRow(sliders.GetObject(), sliders);
    view.sliderScrollView = sliders;

    // An unreadable file gives an empty JSON object, so `config` still holds valid JSON.
    view.config = Resources::Read("config/FloatView/bs_config.json").value_or("{}");
}

}  // namespace

// Only the window is registered under a path; the row patterns are built inside each window as
// inactive children of its lists.
void RegisterFloatWindowTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("FloatView"), BuildFloatView);
}

}  // namespace KuvoLab
