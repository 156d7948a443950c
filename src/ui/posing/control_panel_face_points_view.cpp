/*
 * Lets the user pick numbered points on a face picture and drag them to move the selected figure's
 * morphs. `Refresh` works out which points the rig can move and then resets the buttons. `OnPoint`
 * records the picks in `multiSelectedList`, in single mode too, and a drag posts its delta with
 * that list to the morph component. One flag separates the head's points, which also announce the
 * picked number, from the mouth's.
 */
#include "ui/posing/control_panel_face_points_view.h"

#include <algorithm>

#include "actor/face/actor_face_component.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

// Searches the entity's children, inactive ones included, so a morph component on a hidden part is
// still found.
Ref<MorphComponent> SelectedMorph() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponentInChildren<MorphComponent>(Inactive::Include) : nullptr;
}

}  // namespace

// Empty for a name that is not a number; such a button never counts as live and posts no number.
std::optional<int> ControlPanelFacePointsView::PointNumber(const std::string& name) {
    return platform::TryParse<int>(name);
}

ControlPanelFacePointsView::ControlPanelFacePointsView(std::string_view viewKey, std::string_view dragKey, bool head)
    : valueKey(dragKey), isHead(head) {
    eventKey = std::string(viewKey);
}

// The buttons must be in `buttonDic` before the loop gives them their drag event, so the loop
// stays after the base's `OnCreate`. Buttons of another type than `ControlPanelQuadButton` get no
// drag event.
void ControlPanelFacePointsView::OnCreate() {
    EventManager::AddEventListener(EventKey<Vec2, std::any>{valueKey}, this,
                                   &ControlPanelFacePointsView::OnValueChange);
    ControlPanelBaseView::OnCreate();
    for (const auto& [name, button] : buttonDic) {
        if (const Ref<ControlPanelQuadButton> quad = button.template As<ControlPanelQuadButton>()) {
            quad->SetDragEvent(std::string(valueKey));
            // The head's points drag silently; the mouth's also move the controls that the main view picks.
            if (isHead) quad->dragBeginEvent.clear();
        }
    }
}

void ControlPanelFacePointsView::OnDestroy() {
    ControlPanelBaseView::OnDestroy();
    EventManager::RemoveEventListener(EventKey<Vec2, std::any>{valueKey}, this,
                                      &ControlPanelFacePointsView::OnValueChange);
}

// Names count from 1 and the points from 0: with ten points, "10" reads `points[9]`, while "0" and
// "11" are out of range. The range test comes first and guards the index. A point is live if it
// has shapes on either axis. Without a morph or its points the list stays empty, so no button is
// disabled.
void ControlPanelFacePointsView::UpdateBtnState() {
    disableBtnDic.clear();
    const Ref<MorphComponent> morph = SelectedMorph();
    if (!morph || !morph->GetShapeConfig() || morph->GetShapeConfig()->points.empty()) return;
    const std::vector<ShapePoint>& points = morph->GetShapeConfig()->points;
    for (const auto& [name, button] : buttonDic) {
        const std::optional<int> number = PointNumber(name);
        const bool live =
            number && *number >= 1 && *number <= static_cast<int>(points.size()) &&
            (!points[*number - 1].horizontalShapes.empty() || !points[*number - 1].verticalShapes.empty());
        if (!live && !AllEnabled()) disableBtnDic.push_back(name);
    }
}

// The disabled names are worked out first, because the final reset reads them to choose between
// `Disable` and `UnSelected` for each button.
void ControlPanelFacePointsView::Refresh() {
    UpdateBtnState();
    isMultiSelect = World::Com<ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Multi;
    FillGrids();
    UnSelectedAllBtn();
}

void ControlPanelFacePointsView::UnSelectedAllBtn() {
    multiSelectedList.clear();
    curSelectedIKName.clear();
    for (const auto& [name, button] : buttonDic) OnIKUnSelected(name);
}

// A disabled point keeps its disabled look but still becomes the current one.
void ControlPanelFacePointsView::OnIKSelected(const std::string& name) {
    if (name.empty()) return;
    if (const auto found = buttonDic.find(name); found != buttonDic.end()) {
        found->second->SwitchState(std::ranges::count(disableBtnDic, name) ? ButtonState::Disable
                                                                           : ButtonState::Selected);
    }
    curSelectedIKName = name;
    if (isHead) {
        if (const std::optional<int> number = PointNumber(name)) {
            EventManager::Post(ActorFaceComponent::SELECT_CTRL, *number);
        }
    }
}

// Clears the current name whichever point is passed in, so a change of pick has to unselect the
// old point before it selects the new one.
void ControlPanelFacePointsView::OnIKUnSelected(const std::string& name) {
    if (name.empty()) return;
    if (const auto found = buttonDic.find(name); found != buttonDic.end()) {
        found->second->SwitchState(std::ranges::count(disableBtnDic, name) ? ButtonState::Disable
                                                                           : ButtonState::UnSelected);
    }
    curSelectedIKName.clear();
}

void ControlPanelFacePointsView::UpdateButton(bool isOn, float angle) {
    // In single mode the list always has one entry, which is an empty name while nothing is
    // picked.
    UpdateArrows(isMultiSelect ? multiSelectedList : std::vector{curSelectedIKName}, isOn, angle);
}

void ControlPanelFacePointsView::OnValueChange(const Vec2& delta, const std::any&) {
    // A drag on any picked point moves them all.
    EventManager::Post(MorphComponent::UPDATE_MORPH, delta, multiSelectedList);
}

// In single mode the old pick is reset before the new one is set. The head resets its whole
// picture, the mouth just the previous point if it differs.
void ControlPanelFacePointsView::OnPoint(const std::string& name, bool isOn) {
    if (isMultiSelect) {
        PickInList(multiSelectedList, name, isOn);
        return;
    }
    if (isHead) {
        UnSelectedAllBtn();
    } else if (curSelectedIKName != name) {
        OnIKUnSelected(curSelectedIKName);
    }
    multiSelectedList.clear();
    if (isOn) {
        // The single pick goes into the list as well, since `OnValueChange` sends that list;
        // without it a drag would name no point.
        multiSelectedList.push_back(name);
        OnIKSelected(name);
    } else {
        OnIKUnSelected(name);
    }
}

}  // namespace KuvoLab
