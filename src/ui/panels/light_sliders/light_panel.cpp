/*
 * Lets the user choose a light and edit its rotation, intensity and on/off state, and builds the
 * panel that does so. A toggle named by a number leads through OnToggleLight to OnChangeLight,
 * which makes that light the target; the slider and switch handlers then write straight to the
 * target. UpdateValue goes the other way, copying the light's values into the sliders and
 * attaching their listeners afterwards. Until a target is set, the handlers do nothing.
 */
#include "ui/panels/light_sliders/light_panel.h"

#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "ui/pages/light/light_pages.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace Kuvo3 {

void LightPanel::OnToggleLight(Toggle& toggle) {
    // A toggle also reports being switched off, as when another in its group takes over; only the
    // one coming on selects a light.
    if (!toggle.IsOn()) return;
    // The object's name carries the number, so "2" selects light 2 and a name that is not a number
    // is ignored.
    if (const std::optional<int> number = platform::TryParse<int>(toggle.GetObject().name)) OnChangeLight(*number);
}

void LightPanel::OnChangeLight(int index) {
    // When the number has no light, the method leaves before changing anything, so the previous
    // target and number stay in force.
    const Ref<ArchiveLight> found = KuvoLab::BMLightInfo::LightNumbered(index);
    if (!found || !found->thisLight) return;
    target = found->thisLight;
    currentLight = index;
    // Set silently so that showing the new light's state does not call OpenLight on it.
    if (switchBtn) switchBtn->SetOnSilently(target->IsEnabled());
    UpdateValue();
}

void LightPanel::Listen(bool on) {
    const auto bind = [on](const Ref<Slider>& slider, auto action) {
        if (!slider) return;
        // Clearing first means repeated calls with true never stack up listeners. It drops every
        // listener of the slider, so one added elsewhere would not survive a change of light.
        slider->changed.Clear();
        if (on) slider->changed.Add(action);
    };
    const Ref<LightPanel> self(*this);
    bind(x, [self](float) {
        if (self) self->OnSliderX();
    });
    bind(y, [self](float) {
        if (self) self->OnSliderY();
    });
    bind(indensity, [self](float) {
        if (self && self->indensity) self->OnIndensity(*self->indensity);
    });
}

// The sliders are set with their listeners off, so that showing a light's values never writes them back.
void LightPanel::UpdateValue() {
    if (!target) return;
    Listen(false);
    // The angles are read once, before either slider is set, so both show the same rotation.
    const Vec3 angles = target->GetTransform().LocalEulerAngles();
    if (x) x->SetValue(angles.x);
    if (y) y->SetValue(angles.y);
    if (indensity) indensity->SetValue(target->intensity);
    Listen(true);
}

// Only one angle is replaced: with the light at (30, 90, 0), moving this slider to 45 gives (45,
// 90, 0). OnSliderY does the same for the second angle.
void LightPanel::OnSliderX() {
    if (!target || !x) return;
    const Vec3 angles = target->GetTransform().LocalEulerAngles();
    target->GetTransform().SetLocalEulerAngles({x->Value(), angles.y, angles.z});
}

void LightPanel::OnSliderY() {
    if (!target || !y) return;
    const Vec3 angles = target->GetTransform().LocalEulerAngles();
    target->GetTransform().SetLocalEulerAngles({angles.x, y->Value(), angles.z});
}

void LightPanel::OpenLight(bool isOpen) {
    if (target) target->SetEnabled(isOpen);
}

void LightPanel::OnIndensity(Slider& slider) {
    if (target) target->intensity = slider.Value();
}

// ---- Template

namespace {

constexpr float kPad = 16, kRow = 64, kWidth = 560;
constexpr int kToggles = 4;

Text& Caption(SceneObject& parent, std::string text) {
    Text& label = Style::AddLabel(parent, std::move(text), Style::kTextSize, {0, 0.5f});
    // The caption lets the pointer through to whatever lies beneath it.
    label.catchesPointer = false;
    return label;
}

Ref<Slider> AddSliderRow(SceneObject& root, std::string name, std::string caption, float top, float min, float max) {
    SceneObject& row = Style::AddRect(root, name + "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * kPad, kRow});
    Caption(Style::AddRect(row, "caption", {0, 0}, {0.25f, 1}, {0.5f, 0.5f}, {}, {}), std::move(caption));
    // The caption takes the left quarter of the row, and the track runs from 28% to the right
    // edge.
    SceneObject& track = Style::AddRect(row, name, {0.28f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 12});
    Style::AddCellBackground(track, ButtonDefines::click1Color, 6);
    SceneObject& fill = Style::AddRect(track, "fill", {0, 0}, {0, 1}, {0, 0.5f}, {}, {});
    Style::AddCellBackground(fill, Style::kAccent, 6);
    // The fill covers part of the track, which carries the Slider, so it must not take the pointer
    // from it.
    fill.GetComponent<Picture>()->catchesPointer = false;
    SceneObject& knob = Style::AddRect(track, "handle", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {44, 44});
    Style::AddCellBackground(knob, Style::kTextColor, 22);
    const Ref<Slider> slider = track.AddComponent<Slider>();
    slider->fill = fill.GetComponent<RectTransform>();
    slider->handle = knob.GetComponent<RectTransform>();
    slider->SetRange(min, max);
    return slider;
}

Ref<Toggle> AddToggle(SceneObject& parent, std::string name, std::string label, Vec2 position, float width) {
    SceneObject& cell = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, {width, kRow});
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    SceneObject& on = Style::AddFill(cell, "on");
    Style::AddCellBackground(on, Style::kAccent);
    on.GetComponent<Picture>()->catchesPointer = false;
    Style::AddLabel(Style::AddFill(cell, "label"), std::move(label)).catchesPointer = false;
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    // The accent picture is the toggle's mark; like the label, it ignores the pointer so that
    // presses reach the cell.
    toggle->SetMark(on.GetComponent<Picture>());
    return toggle;
}

void BuildLightPanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Five rows of 64 with six gaps of 16 make 416: the light toggles, three sliders and the
    // switch.
    rect->SetSizeDelta({kWidth, 5 * (kRow + kPad) + kPad});
    Style::AddPanelFrame(root);
    // The component is added before its controls exist, because its fields are filled in as they
    // are built below.
    LightPanel& panel = *root.AddComponent<LightPanel>();
    const Ref<LightPanel> self(panel);

    // One toggle per light, named by the light's number; only one is on at a time.
    SceneObject& lights = Style::AddRect(root, "lights", {0, 1}, {1, 1}, {0.5f, 1}, {0, -kPad}, {-2 * kPad, kRow});
    const Ref<ToggleGroup> group = lights.AddComponent<ToggleGroup>();
    // Four toggles and three gaps of 8 share 560 - 32 = 528, so each is (528 - 24) / 4 = 126 wide
    // and they start at 0, 134, 268 and 402.
    const float width = (kWidth - 2 * kPad - (kToggles - 1) * 8) / kToggles;
    for (int i = 0; i < kToggles; ++i) {
        const Ref<Toggle> toggle =
            AddToggle(lights, std::to_string(i), "灯光" + std::to_string(i), {i * (width + 8), 0}, width);
        toggle->SetGroup(group);
        // The listener belongs to this same toggle, so the plain pointer is used only while the
        // toggle is there to report a change.
        Toggle* raw = toggle.Get();
        toggle->changed.Add([self, raw](bool) {
            if (self) self->OnToggleLight(*raw);
        });
    }
    // No slider listeners are attached here; that is left to UpdateValue, once a light has been
    // chosen.
    panel.x = AddSliderRow(root, "x", "X", kRow + 2 * kPad, 0, 360);
    panel.y = AddSliderRow(root, "y", "Y", 2 * (kRow + kPad) + kPad, 0, 360);
    panel.indensity = AddSliderRow(root, "indensity", "强度", 3 * (kRow + kPad) + kPad, 0, 8);
    panel.switchBtn = AddToggle(root, "switch", "开关", {kPad, -(4 * (kRow + kPad) + kPad)}, 200);
    panel.switchBtn->changed.Add([self](bool on) {
        if (self) self->OpenLight(on);
    });
}

}  // namespace

void RegisterLightSliderPanelTemplate() { Resources::RegisterTemplate(LightPanel::templatePath, BuildLightPanel); }

}  // namespace Kuvo3
