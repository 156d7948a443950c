/*
 * Switches panels on and off without destroying them, reports each change to the top row's toggle,
 * and fits panels with a button column into a low window. `Show` activates the panel before it
 * calls `Refresh`, so a refresh works on an active object, and the report comes last.
 */
#include "ui/panels/floating_panel.h"

#include <algorithm>

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

void FloatingPanel::Show() {
    GetObject().SetActive(true);
    Refresh();
    ReportShown(true);
}

void FloatingPanel::Hide() {
    GetObject().SetActive(false);
    ReportShown(false);
}

// False also while a parent is inactive, even if `Show` was the last call.
bool FloatingPanel::IsShowing() const { return GetObject().IsActiveInHierarchy(); }

void FloatingPanel::ReportShown(bool shown) const {
    if (TopLabel().empty()) return;
    ButtonParams state;
    state.beginState = shown ? ButtonState::Selected : ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string(TopLabel()), state);
}

void FitColumnPanel(const ColumnPanel& parts, std::span<const Ref<CommonButton>> buttons, float room) {
    constexpr float kStep = Style::kCell + Style::kGap;
    constexpr float kTop = Style::kGap + kStep;  // The top row, above the column and the list.
    const int count = static_cast<int>(std::ranges::count_if(buttons, [](const auto& button) { return bool(button); }));
    // The lower bound leaves space for one button under the top row, so a very small `room` is
    // exceeded rather than obeyed.
    const float height = std::min(parts.drawnSize.y, std::max(room, kTop + kStep + Style::kGap));
    // With 5 buttons to a column, 12 buttons need (12 + 4) / 5 = 3 columns, so `extra` is two
    // steps. The lower bounds of 1 prevent a division by zero and keep one column when there are
    // no buttons.
    const int perColumn = std::max(1, static_cast<int>((height - kTop) / kStep));
    const int columns = std::max(1, (count + perColumn - 1) / perColumn);
    const float extra = kStep * static_cast<float>(columns - 1);
    parts.panel.SetSizeDelta({parts.drawnSize.x + extra, height});
    parts.column.SetSizeDelta({Style::kCell + extra, kStep * static_cast<float>(std::min(count, perColumn))});
    parts.window.SetOffsets({Style::kGap + kStep + extra, Style::kGap}, {-Style::kGap, -kTop});
    int at = 0;
    for (const Ref<CommonButton>& button : buttons) {
        if (!button) continue;
        RectTransform& rect = *button->GetRect();
        rect.SetAnchors({0, 1});
        rect.SetPivot({0, 1});
        // Button 7 at 5 per column lands in column 1, row 2; y is negative because the anchor is
        // the column's top. Null buttons do not advance `at`, so they leave no hole.
        rect.SetAnchoredPosition(
            {kStep * static_cast<float>(at / perColumn), -kStep * static_cast<float>(at % perColumn)});
        ++at;
    }
}

void Discard(SceneObject& object) {
    object.SetActive(false);
    object.Destroy();
}

Ref<SceneObject> InstantiatePanelTemplate(std::string_view path, Ref<Transform> parent) {
    return Resources::Instantiate(path, std::move(parent));
}

}  // namespace KuvoLab
