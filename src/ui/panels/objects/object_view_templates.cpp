// The templates of the render settings view and of the property views of a locator, an effect, a group, a 3D note,
// an image quad and a scene model.

#include "ui/panels/objects/object_view_templates.h"

#include <utility>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/panels/objects/kuvo_note3d_view.h"
#include "ui/panels/objects/object_property_view.h"
#include "ui/panels/objects/volume_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

// The frame and the cell widths from Half and Whole both derive from this, so a change here keeps
// the two columns inside the frame.
constexpr float kWidth = 600;
constexpr float kRow = 64;
// Distance between the centres of neighbouring rows: 64 for the row plus 10 of space makes 74.
constexpr float kStep = kRow + 10;

/// The frame and title of a view; returns the top of its content, from the top edge.
float Frame(SceneObject& root, float height, std::string title) {
    TemplateParts::AddSidePanel(root, {kWidth, height}, std::move(title));
    // Heights below the top edge are negative. After one Style::kCell for the title, half a row
    // more gives the centre line of the first row, because rows are placed by their middle.
    return -Style::kCell - kRow / 2;
}

/// A titled slider row, its slider in the child "slider": a track with a fill and a round handle.
void AddSliderRow(SceneObject& root, std::string name, std::string label, float y, float min, float max) {
    // Anchored to both sides of the root, so the width here is a difference: the row is two gaps
    // narrower than the root, one on each side.
    SceneObject& row =
        Style::AddRect(root, std::move(name), {0, 1}, {1, 1}, {0.5f, 0.5f}, {0, y}, {-2 * Style::kGap, kRow});
    // The caption ends at 35% of the row and the slider starts at 38%, which keeps a long label
    // and the track apart.
    SceneObject& caption = Style::AddRect(row, "label", {0, 0}, {0.35f, 1}, {0, 0.5f}, {8, 0}, {0, 0});
    Style::AddLabel(caption, std::move(label), Style::kTextSize, {0, 0.5f});
    // Clear of the row's right edge by the width of a handle.
    Slider& slider = TemplateParts::AddSlider(row, "slider", 0.38f, 1, min, max);
    TemplateParts::RectOf(slider.GetObject()).SetOffsets({-12, -6}, {-36, 6});
}

// Two halves and three gaps (left, middle, right) add up to kWidth: 2 * (300 - 1.5 * gap) + 3 *
// gap = 600.
Vec2 Half() { return {kWidth / 2 - 1.5f * Style::kGap, kRow}; }
Vec2 Whole() { return {kWidth - 2 * Style::kGap, kRow}; }

// The child names are a contract with VolumePanel::OnCreate, which finds its controls by them, the
// sliders as "slider1/slider" and "slider2/slider". Renaming one here leaves that control unbound
// there.
void BuildVolumePanel(SceneObject& root) {
    // An entry's place becomes the name of its switch, and VolumePanel casts that number to a
    // RENDER_TYPE. The labels must therefore follow the enum's values: one inserted in the middle
    // would shift the meaning of those after it.
    constexpr const char* kEffects[] = {"景深",     "暗角", "色彩平衡", "泛光",     "色差",
                                        "动态模糊", "光晕", "色彩调整", "色调映射", "白平衡"};
    // The ten steps are two rows of buttons, the global switch, two sliders and five rows of
    // effect switches. A row added below must be counted here too.
    const float height = Style::kCell + 10 * kStep + Style::kGap;
    float y = Frame(root, height, "渲染设置");
    const std::pair<const char*, const char*> pops[] = {
        {"styleBtn", "风格"}, {"matBtn", "材质"}, {"filterBtn", "滤镜"}, {"renderBtn", "渲染"}};
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row: i = 3 lands in the right
        // column, one step below the first row.
        const float left = Style::kGap + Half().x / 2 + static_cast<float>(i % 2) * (Half().x + Style::kGap);
        TemplateParts::AddPressCell(root, pops[i].first, pops[i].second, {0, 1},
                                    {left, y - static_cast<float>(i / 2) * kStep}, Half());
    }
    y -= 2 * kStep;
    TemplateParts::AddSwitch(root, "effectTog", "全局效果", {0.5f, 1}, {0, y}, Whole());
    y -= kStep;
    AddSliderRow(root, "slider1", "天空亮度", y, 0, 8);
    y -= kStep;
    AddSliderRow(root, "slider2", "天空旋转", y, 0, 360);
    // From the last slider's centre to the top edge of the next block, whose pivot is at its top:
    // 37 down, which is 5 below the slider row's lower edge.
    y -= kStep / 2;
    SceneObject& effects =
        Style::AddRect(root, "effects", {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-2 * Style::kGap, 5 * kStep});
    for (int i = 0; i < 10; ++i) {
        // No leading gap here, unlike the buttons above, because the "effects" block is already
        // inset by one. Switch 7 sits in the right column at -32 - 3 * 74 = -254.
        const float left = Half().x / 2 + static_cast<float>(i % 2) * (Half().x + Style::kGap);
        TemplateParts::AddSwitch(effects, std::to_string(i), kEffects[i], {0, 1},
                                 {left, -kRow / 2 - static_cast<float>(i / 2) * kStep}, Half());
    }
    // Added once the children stand, so that OnCreate finds them whenever it runs.
    root.AddComponent<VolumePanel>();
}

/// A property view: its tool switches and buttons, each bound to its handler, in rows of two.
template <class View>
struct Control {
    const char* name;
    const char* label;
    // Tested first, so a control with this set becomes a switch and its onClick is ignored.
    void (View::*onToggle)(bool) = nullptr;
    // Must be set when onToggle is null, since the click handler calls through it without a test.
    void (View::*onClick)() = nullptr;
};

// Lays the controls out left to right, then down, in the order of the list. The frame's height
// follows from their number, so adding a control needs no other change.
template <class View>
void BuildObjectView(SceneObject& root, std::string title, std::initializer_list<Control<View>> controls) {
    // Integer division after adding one rounds up: five controls give three rows, eight give four.
    const float rows = static_cast<float>((controls.size() + 1) / 2);
    const float top = Frame(root, Style::kCell + rows * kStep + Style::kGap, std::move(title));
    // Created before the controls because each handler captures it.
    const Ref<View> view = root.AddComponent<View>();
    int i = 0;
    for (const Control<View>& control : controls) {
        const float left = Style::kGap + Half().x / 2 + static_cast<float>(i % 2) * (Half().x + Style::kGap);
        const Vec2 at{left, top - static_cast<float>(i / 2) * kStep};
        if (control.onToggle) {
            // The member pointer is copied into the handler. The control itself belongs to the
            // caller's initializer list, which is gone by the time the switch changes.
            TemplateParts::AddSwitch(root, control.name, control.label, {0, 1}, at, Half())
                .changed.Add([view, handler = control.onToggle](bool isOn) { ((*view).*handler)(isOn); });
        } else {
            TemplateParts::AddPressCell(root, control.name, control.label, {0, 1}, at, Half())
                .clicked.Add([view, handler = control.onClick] { ((*view).*handler)(); });
        }
        ++i;
    }
}

// Handlers inherited from the base views fit here because a pointer to a base member converts to
// one of the derived view. The nullptr skips onToggle to reach onClick.
void BuildLocatorView(SceneObject& root) {
    using V = KuvoLocatorView;
    BuildObjectView<V>(root, "定位器",
                       {{"relationTog", "关系", &V::OnRelationTogChange},
                        {"positionTog", "位置", &V::OnPositionTogChange},
                        {"btnShowHide", "显隐", nullptr, &V::BtnShowHide},
                        {"btnDel", "删除", nullptr, &V::BtnDel}});
}

// OnAdjustBtnClick takes a bool, so it is bound as a switch in spite of its name.
void BuildEffectView(SceneObject& root) {
    using V = KuvoEffectView;
    BuildObjectView<V>(root, "特效",
                       {{"relationTog", "关系", &V::OnRelationTogChange},
                        {"positionTog", "位置", &V::OnPositionTogChange},
                        {"adjustTog", "调整", &V::OnAdjustBtnClick},
                        {"btnShowHide", "显隐", nullptr, &V::BtnShowHide},
                        {"btnDel", "删除", nullptr, &V::BtnDel}});
}

// The align entries are plain buttons: they act once per click and hold no state.
void BuildGroupView(SceneObject& root) {
    using V = KuvoGroupView;
    BuildObjectView<V>(root, "组",
                       {{"relationTog", "关系", &V::OnRelationTogChange},
                        {"positionTog", "位置", &V::OnPositionTogChange},
                        {"alignCenterBtn", "轴心居中", nullptr, &V::OnAlignCenterBtnClick},
                        {"alignXBtn", "X轴对齐", nullptr, &V::OnAlignXBtnClick},
                        {"alignYBtn", "Y轴对齐", nullptr, &V::OnAlignYBtnClick},
                        {"alignZBtn", "Z轴对齐", nullptr, &V::OnAlignZBtnClick},
                        {"btnShowHide", "显隐", nullptr, &V::BtnShowHide},
                        {"btnDel", "删除", nullptr, &V::BtnDel}});
}

void BuildQuadView(SceneObject& root) {
    using V = KuvoQuadView;
    BuildObjectView<V>(root, "图片",
                       {{"relationTog", "关系", &V::OnRelationTogChange},
                        {"positionTog", "位置", &V::OnPositionTogChange},
                        {"mapsTog", "贴图", &V::OnMapsBtnClick},
                        {"matsTog", "材质", &V::OnMatsBtnClick},
                        {"btnShowHide", "显隐", nullptr, &V::BtnShowHide},
                        {"btnDel", "删除", nullptr, &V::BtnDel}});
}

// Nine controls make five rows, with the delete button alone in the last one.
void BuildSceneView(SceneObject& root) {
    using V = KuvoSceneView;
    BuildObjectView<V>(root, "场景",
                       {{"relationTog", "关系", &V::OnRelationTogChange},
                        {"positionTog", "位置", &V::OnPositionTogChange},
                        {"actsTog", "动作库", &V::OnActsBtnClick},
                        {"animsTog", "动画库", &V::OnAnimsBtnClick},
                        {"matsTog", "材质库", &V::OnMatsBtnClick},
                        {"botanyTog", "植物", &V::OnBotanyTogChange},
                        {"terrainTog", "地编", &V::OnTerrainTogChange},
                        {"btnShowHide", "显隐", nullptr, &V::BtnShowHide},
                        {"btnDel", "删除", nullptr, &V::BtnDel}});
}

/// A one-line input that shows what it is for while it is empty.
void AddHintedInput(SceneObject& root, std::string name, std::string hint, float y) {
    TextInput& input = TemplateParts::AddInput(root, std::move(name), {0.5f, 1}, {0.5f, 0.5f}, {0, y}, Whole());
    SceneObject& shown = Style::AddFill(input.GetObject(), "hint", 8);
    Text& text = Style::AddLabel(shown, std::move(hint), Style::kTextSize, {0, 0.5f});
    text.color = Style::kDimTextColor;
    // The hint lies over the field, so it must let presses through to the input beneath.
    text.catchesPointer = false;
    input.placeholder = &text;
}

// The note's edit fields, then its buttons; the view finds them by name.
void BuildNote3DView(SceneObject& root) {
    // Five steps: the edit switch, the title, the text, the confirm button and the last pair of
    // buttons.
    float y = Frame(root, Style::kCell + 5 * kStep + Style::kGap, "3D笔记");
    TemplateParts::AddSwitch(root, "editTog", "编辑", {0.5f, 1}, {0, y}, Whole());
    y -= kStep;
    AddHintedInput(root, "editOrderInput", "标题", y);
    y -= kStep;
    AddHintedInput(root, "editDesInput", "内容", y);
    y -= kStep;
    TemplateParts::AddPressCell(root, "editSureBtn", "确定", {0.5f, 1}, {0, y}, Whole());
    y -= kStep;
    // Centre of the left column; the right one lies half a cell row plus a gap, Half().x +
    // Style::kGap, further on.
    const float left = Style::kGap + Half().x / 2;
    TemplateParts::AddPressCell(root, "showOrHideBtn", "显隐", {0, 1}, {left, y}, Half());
    TemplateParts::AddPressCell(root, "deleteBtn", "删除", {0, 1}, {left + Half().x + Style::kGap, y}, Half());
    root.AddComponent<KuvoNote3DView>();
}

}  // namespace

// Each key is built from the view's class name, so a renamed view needs its key changed with it.
void RegisterObjectViewTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("VolumePanel"), BuildVolumePanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoLocatorView"), BuildLocatorView);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoEffectView"), BuildEffectView);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoGroupView"), BuildGroupView);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoQuadView"), BuildQuadView);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoSceneView"), BuildSceneView);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoNote3DView"), BuildNote3DView);
}

}  // namespace KuvoLab
