/*
 * Connects the panel's buttons, toggles and swatches to handlers that open pop-up lists or the
 * colour picker, and carries the sky's colours between the controls and the scene. The sky is not
 * kept in the panel: it lives in the start and end colours of the `SceneLine` objects, and two
 * equal colours stand for the flat mode. Enabling the panel reads them into the controls; picks
 * and mode changes write them back. The swatches remember the colours of the mode not in use, and
 * a mode change takes its colours from them.
 */
#include "ui/panels/lab_panels/assist_panel.h"

#include <functional>
#include <vector>

#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/grid/scene_line.h"

namespace KuvoLab {

namespace {

// Turns a member function into a callable for an event. It holds its own `Ref` to the view, so it
// does not depend on the locals of the function that adds it.
template <class View, class... Args>
auto Bound(View* view, void (View::*handler)(Args...)) {
    return [view = Ref<View>(view), handler](Args... args) { ((*view).*handler)(args...); };
}

}  // namespace

namespace {

/// The grid objects of the scene, in the order the ring visits them.
std::vector<Ref<SceneLine>> SceneLines() {
    // The objects are gathered first and changed afterwards, so callers loop over a list of their
    // own and not inside the ring's visit.
    std::vector<Ref<SceneLine>> lines;
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) { lines.emplace_back(&line); });
    return lines;
}

void SetSky(Color start, Color end) {
    for (const Ref<SceneLine>& line : SceneLines()) {
        line->skStartColor = start;
        line->skEndColor = end;
    }
}

// A missing picture counts as opaque white, so a mode change still has a colour to write.
Color ColorOf(const Ref<Picture>& picture) { return picture ? picture->color : Color{1, 1, 1, 1}; }

void SetColorOf(const Ref<Picture>& picture, Color color) {
    if (picture) picture->color = color;
}

/// Opens the shared pop-up list upward from the button's centre; a pick does what `onPick` says with its label.
void OpenList(const Ref<Button>& button, const char* tip, std::vector<std::string> items,
              std::function<void(const std::string&)> onPick) {
    // The tip is shown even when there is no button to open the list from.
    EventManager::Tips(tip, true);
    if (!button) return;
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(
        KuvoUtils::GetRectWordPos(*button->GetObject().GetComponent<RectTransform>()), false);
    if (!list) return;
    // The labels are copied into the action because a pick arrives after this function has
    // returned. An index outside them, such as -1 or 5 for five labels, is ignored, and so is a
    // pick when `onPick` is empty.
    list->SetStrArr(items).SetAction([items, onPick = std::move(onPick)](int picked) {
        if (picked >= 0 && static_cast<std::size_t>(picked) < items.size() && onPick) {
            onPick(items[static_cast<std::size_t>(picked)]);
        }
    });
}

void TipOf(const std::string& label) { EventManager::Tips(label, true); }

}  // namespace

void AssistPanel::OnCreate() {
    const auto click = [this](const Ref<Button>& button, void (AssistPanel::*handler)()) {
        if (button) button->clicked.Add(Bound(this, handler));
    };
    click(angleBtn, &AssistPanel::OnAngleBtnClick);
    click(assistBtn, &AssistPanel::OnAssistBtnClick);
    click(locationBtn, &AssistPanel::OnLocationBtnClick);
    click(importImgBtn, &AssistPanel::OnImportImgBtnClick);
    if (gradientTog) gradientTog->changed.Add(Bound(this, &AssistPanel::OnGradientTogValueChange));
    if (fillTog) fillTog->changed.Add(Bound(this, &AssistPanel::OnFillTogValueChange));
    // The button is looked for on the picture's own object; a swatch without one just shows its
    // colour.
    const auto swatch = [&](const Ref<Picture>& picture, void (AssistPanel::*handler)()) {
        if (!picture) return;
        if (const Ref<Button> button = picture->GetObject().GetComponent<Button>()) click(button, handler);
    };
    swatch(gradientImg1, &AssistPanel::OnGradient1BtnClick);
    swatch(gradientImg2, &AssistPanel::OnGradient2BtnClick);
    swatch(fillImg, &AssistPanel::OnFillBtnClick);
    BaseSimpleView::OnCreate();
}

void AssistPanel::OnEnable() { UpdateSky(); }

// The pop-up list is shared and not the panel's own, so it is closed explicitly.
void AssistPanel::OnDisable() { VerticalLayoutView::SetHide(); }

// With several grid objects the last one visited decides what is shown; with none the controls
// stay as they are. Only the swatches of the mode found are changed.
void AssistPanel::UpdateSky() {
    for (const Ref<SceneLine>& line : SceneLines()) {
        const Color start = line->skStartColor, end = line->skEndColor;
        const float dr = end.r - start.r, dg = end.g - start.g, db = end.b - start.b, da = end.a - start.a;
        const float distance = dr * dr + dg * dg + db * db + da * da;
        // The distance is squared, so the limit of about 1e-10 means a difference of about 0.00001
        // in one channel. Red of 0.50 against 0.51 gives 0.0001 and counts as a gradient.
        const bool flat = distance < 9.9999994e-11f;
        // Set silently, since the change handlers would write the swatches' colours, not yet
        // brought up to date here, over the sky being read.
        if (fillTog) fillTog->SetOnSilently(flat);
        if (gradientTog) gradientTog->SetOnSilently(!flat);
        if (flat) {
            SetColorOf(fillImg, end);
        } else {
            SetColorOf(gradientImg1, start);
            SetColorOf(gradientImg2, end);
        }
    }
}

void AssistPanel::OnAngleBtnClick() {
    // No action is passed, so a pick from this list does nothing further.
    OpenList(angleBtn, "角度", {"前\n视图", "后\n视图", "顶\n视图", "左\n视图", "右\n视图"}, {});
}

void AssistPanel::OnAssistBtnClick() {
    OpenList(assistBtn, "辅助", {"轴向网格", "轴向立方", "安全框", "镜头遮罩", "磁力控制"}, TipOf);
}

void AssistPanel::OnLocationBtnClick() { OpenList(locationBtn, "定位器", {"新建", "删除", "注解", "切换"}, TipOf); }

void AssistPanel::OnImportImgBtnClick() { Log("导入图片"); }

void AssistPanel::OnFillBtnClick() {
    if (!fillTog || !fillTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = fillImg](Color color) {
        // Both ends get the same colour, which is what `UpdateSky` later recognises as the flat
        // mode.
        SetSky(color, color);
        SetColorOf(image, color);
    });
}

void AssistPanel::OnGradient1BtnClick() {
    if (!gradientTog || !gradientTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = gradientImg1](Color color) {
        // Only the start is written and the end keeps its colour. Picking the end's own colour
        // makes the two equal, and the next `UpdateSky` then shows the flat mode.
        for (const Ref<SceneLine>& line : SceneLines()) line->skStartColor = color;
        SetColorOf(image, color);
    });
}

void AssistPanel::OnGradient2BtnClick() {
    if (!gradientTog || !gradientTog->IsOn()) return;
    ColorUiTools::KuvoColorPickerView::SetShow([image = gradientImg2](Color color) {
        for (const Ref<SceneLine>& line : SceneLines()) line->skEndColor = color;
        SetColorOf(image, color);
    });
}

// The sky is taken from the swatch, not from the scene: with a green `fillImg` both ends of the
// grid objects turn green.
void AssistPanel::OnFillTogValueChange(bool /*isOn*/) { SetSky(ColorOf(fillImg), ColorOf(fillImg)); }

void AssistPanel::OnGradientTogValueChange(bool /*isOn*/) { SetSky(ColorOf(gradientImg1), ColorOf(gradientImg2)); }

}  // namespace KuvoLab
