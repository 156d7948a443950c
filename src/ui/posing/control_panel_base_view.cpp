/*
 * Spaces buttons along a grid's direction and wires a view's template buttons to a single event.
 * On creation a view looks up its parts by child name, registers its listener and then initialises
 * the buttons it has collected; destruction takes the listener away again. The event key ties
 * these steps together: it has to be set before creation and stay the same until destruction,
 * because both ends build their key from it. A part that is not found stays null.
 */
#include "ui/posing/control_panel_base_view.h"

#include <algorithm>

#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "ui/posing/control_panel_widgets.h"

namespace KuvoLab {

// ---- Grid

void ControlPanelButtonGrid::AddButton(Ref<ControlPanelBaseButton> button) { buttons.push_back(std::move(button)); }

// The comparisons are exact, so `dir` has to be a unit vector along one axis. (0, -1) gives the
// top-left corner and (-1, 0) the bottom-right; a direction that matches nothing falls back to the
// bottom-left.
Vec2 ControlPanelButtonGrid::GetPivot(Vec2 dir) const {
    if (dir.x == 1) return {0, 0};
    if (dir.x == -1) return {1, 0};
    if (dir.y == -1) return {0, 1};
    return {0, 0};
}

void ControlPanelButtonGrid::Resize(Vec2 dir) {
    const Vec2 pivot = GetPivot(dir);
    if (const Ref<RectTransform> own = GetComponent<RectTransform>()) own->SetPivot(pivot);
    // The distance starts with one gap and grows by a button's size plus a gap. Along (0, -1),
    // with buttons 80 high and a gap of 2.71, they land at y -2.71 and -85.42. A null entry is
    // skipped before the distance grows, so it leaves no hole.
    float distance = buttonSpace;
    for (const Ref<ControlPanelBaseButton>& button : buttons) {
        if (!button) continue;
        RectTransform& rect = *button->GetComponent<RectTransform>();
        // A button sits at its distance from the grid's own pivot, which is where its anchors go.
        rect.SetAnchors(pivot);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition({dir.x * distance, dir.y * distance});
        distance += button->GetSize(dir.x != 0) + buttonSpace;
    }
}

void ControlPanelButtonGrid::Clear() {
    for (const Ref<ControlPanelBaseButton>& button : buttons) {
        if (button) button->GetObject().Destroy();
    }
    buttons.clear();
}

// ---- Base view

void ControlPanelBaseView::OnCreate() {
    const auto part = [&](std::string_view name) -> Ref<RectTransform> {
        const Ref<Transform> child = GetTransform().Find(name);
        return child ? child->GetObject().GetComponent<RectTransform>() : nullptr;
    };
    if (!round) round = part("round");
    if (!center) center = part("center");
    if (round) {
        const auto grid = [&](std::string_view name) -> Ref<ControlPanelButtonGrid> {
            const Ref<Transform> child = round->GetTransform().Find(name);
            return child ? child->GetObject().GetComponent<ControlPanelButtonGrid>() : nullptr;
        };
        leftUpGrid = grid("leftup");
        leftDownGrid = grid("leftdown");
        rightUpGrid = grid("rightup");
        rightDownGrid = grid("rightdown");
    }
    // This comes before the return for a missing centre, so a view without template buttons still
    // hears its key. `OnBtnClick` is virtual, so the call reaches a derived view's override.
    if (!eventKey.empty())
        EventManager::AddEventListener(EventKey<bool, std::any>{eventKey}, this, &ControlPanelBaseView::OnBtnClick);
    if (!center) return;
    for (const Ref<ControlPanelBaseButton>& button :
         center->GetObject().GetComponentsInChildren<ControlPanelBaseButton>()) {
        // A button that is inactive at this moment is not collected, so the initialisation below
        // passes it by.
        if (!button->GetObject().IsActive()) continue;
        if (!buttonDic.contains(button->GetObject().name)) buttonDic[button->GetObject().name] = button;
    }
    ButtonParams parms;
    parms.newEvent = eventKey;
    parms.beginState = ButtonState::UnSelected;
    for (const auto& [name, button] : buttonDic) button->Init(parms);
}

void ControlPanelBaseView::UpdateArrows(const std::vector<std::string>& names, bool isOn, float angle) {
    for (const std::string& name : names) {
        if (const auto found = buttonDic.find(name); found != buttonDic.end()) found->second->UpdateArrow(isOn, angle);
    }
}

void PickInList(std::vector<std::string>& picked, const std::string& name, bool isOn) {
    if (isOn) {
        picked.push_back(name);
    } else if (const auto found = std::ranges::find(picked, name); found != picked.end()) {
        picked.erase(found);
    }
}

void ControlPanelBaseView::OnDestroy() {
    if (!eventKey.empty())
        EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey}, this, &ControlPanelBaseView::OnBtnClick);
}

void ControlPanelBaseView::Show() { GetObject().SetActive(true); }

void ControlPanelBaseView::Hide() { GetObject().SetActive(false); }

}  // namespace KuvoLab
