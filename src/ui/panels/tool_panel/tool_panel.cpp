/*
 * Turns pointer events over a set of items into one remembered number, and hiding the panel into
 * an event for that number. `Init` wires the triggers on each child of `upperContent`; from then
 * on `OnEnter` and `OnExit` keep `selected` and the item's tint in step. `OnHide` reads
 * `selected`, so whatever clears it beforehand also cancels the action.
 */
#include "ui/panels/tool_panel/tool_panel.h"

#include <optional>

#include "core/events/event_manager.h"
#include "core/events/triggers.h"
#include "platform/base/text.h"
#include "platform/canvas/picture.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

namespace {

/// The item's number from its name; none for a name that is no decimal number.
std::optional<int> NumberOf(const Transform& item) { return platform::TryParse<int>(item.GetObject().name); }

}  // namespace

void ToolPanel::Init() {
    BaseView::Init();
    if (!upperContent) return;
    for (const Ref<Transform>& item : upperContent->Children()) {
        EventManager::AddTrigger(TriggerType::PointerEnter, item, [this, item](const UiEvent&) {
            if (item) OnEnter(*item);
        });
        EventManager::AddTrigger(TriggerType::PointerUp, item, [this, item](const UiEvent&) {
            if (item) OnExit(*item);
        });
    }
    Reset();
}

void ToolPanel::Tint(Transform& item, Color color) {
    // `Child(0)` needs a child to exist, so an item without one is left as it is.
    if (item.ChildCount() == 0) return;
    if (const Ref<Picture> image = item.Child(0).GetObject().GetComponent<Picture>()) image->color = color;
}

void ToolPanel::Reset() {
    if (upperContent) {
        for (const Ref<Transform>& item : upperContent->Children()) Tint(*item, kRestColor);
    }
    selected = -1;
}

void ToolPanel::OnEnter(Transform& item) {
    Tint(item, kChosenColor);
    // An item that is not numbered chooses nothing.
    selected = NumberOf(item).value_or(-1);
    Log("选择快捷面板{}", selected);
}

void ToolPanel::OnExit(Transform& item) {
    Tint(item, kRestColor);
    selected = -1;
    Log("离开快捷面板");
}

void ToolPanel::OnShow(float x, float y) {
    BaseView::OnShow();
    GetTransform().SetPosition({x, y, 0});
    // `OnHide` clears only the number, so a tint left from the last showing is taken off here.
    Reset();
}

void ToolPanel::OnHide() {
    BaseView::OnHide();
    Log("快捷菜单:{}", selected);
    // Items 1 and 2 post an event; -1 or another number, such as 5, posts nothing.
    if (selected == 2) EventManager::Post(MODEL_EVENT::IK_LOCK);
    if (selected == 1) EventManager::Post(MODEL_EVENT::IK_RESET);
    // Cleared after the posts, so hiding twice in a row cannot post the same choice again.
    selected = -1;
}

}  // namespace KuvoLab
