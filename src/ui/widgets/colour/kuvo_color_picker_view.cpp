/*
 * Runs one shared colour pop-up per engine and passes the picker's colours to a callback. SetShow
 * makes the view on first use, shows it and replaces the callback. Enabling subscribes to the
 * picker's event and disabling empties that event, so colours reach the callback while the view is
 * enabled.
 */
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "ui/widgets/colour/kuvo_color_picker.h"

namespace KuvoLab::ColorUiTools {

Ref<KuvoColorPickerView>& KuvoColorPickerView::view() { return EngineLocal<Ref<KuvoColorPickerView>>(); }

Ref<KuvoColorPickerView> KuvoColorPickerView::SetShow(Action _action) {
    if (!view()) view() = CreateView<KuvoColorPickerView>(true, KVUILayer::UI);
    if (!view()) throw Error("The colour picker view could not be made");
    view()->OnShow();
    view()->action = std::move(_action);
    return view();
}

void KuvoColorPickerView::Init() {
    colorPicker = GetObject().GetComponentInChildren<KuvoColorPicker>(Inactive::Include);
}

void KuvoColorPickerView::BindEvent() {
    if (const Ref<Button> close = FindChild<Button>("closeBtn")) close->clicked.Add(this, [this] { OnHide(); });
}

void KuvoColorPickerView::SetColor(Color color) {
    if (colorPicker) colorPicker->SetColor(color);
}

void KuvoColorPickerView::OnEnable() {
    // Covers an enable that comes before Init, when there is no picker yet to listen to.
    if (!colorPicker) Init();
    if (colorPicker) colorPicker->m_onPicker.Add(this, &KuvoColorPickerView::OnPicked);
}

void KuvoColorPickerView::OnDisable() {
    if (colorPicker) colorPicker->m_onPicker.Clear();
}

void KuvoColorPickerView::OnPicked(Color color) {
    if (action) action(color);
}

}  // namespace KuvoLab::ColorUiTools
