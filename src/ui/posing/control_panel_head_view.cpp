#include "ui/posing/control_panel_head_view.h"

#include <algorithm>
#include <charconv>

#include "actor/face/actor_face_component.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using ControlPanelTools::FillGrid;
using ControlPanelTools::GridButton;
using ControlPanelTools::kDown;
using ControlPanelTools::kUp;

namespace {

std::optional<int> PointNumber(const std::string& name) {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

template <class Component>
Ref<Component> InSelected() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponentInChildren<Component>(Inactive::Include) : nullptr;
}

const std::string kMain(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT.text);

}  // namespace

ControlPanelFacePointsView::ControlPanelFacePointsView(std::string_view viewKey, std::string_view dragKey, bool head)
    : valueKey(dragKey), isHead(head) {
    eventKey = std::string(viewKey);
}

ControlPanelHeadView::ControlPanelHeadView()
    : ControlPanelFacePointsView("CONTROL_PANEL_HEAD_VIEW_EVENT", "CONTROL_PANEL_HEAD_VIEW_VALUE", true) {}

ControlPanelMouthView::ControlPanelMouthView()
    : ControlPanelFacePointsView("CONTROL_PANEL_MOUTH_VIEW_EVENT", "CONTROL_PANEL_MOUTH_VIEW_VALUE", false) {}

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

void ControlPanelFacePointsView::UpdateBtnState() {
    disableBtnDic.clear();
    const Ref<MorphComponent> morph = InSelected<MorphComponent>();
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

void ControlPanelFacePointsView::OnIKUnSelected(const std::string& name) {
    if (name.empty()) return;
    if (const auto found = buttonDic.find(name); found != buttonDic.end()) {
        found->second->SwitchState(std::ranges::count(disableBtnDic, name) ? ButtonState::Disable
                                                                           : ButtonState::UnSelected);
    }
    curSelectedIKName.clear();
}

void ControlPanelFacePointsView::UpdateButton(bool isOn, float angle) {
    UpdateArrows(isMultiSelect ? multiSelectedList : std::vector{curSelectedIKName}, isOn, angle);
}

void ControlPanelFacePointsView::OnValueChange(const Vec2& delta, const std::any&) {
    // A drag on any picked point moves them all.
    EventManager::Post(MorphComponent::UPDATE_MORPH, delta, multiSelectedList);
}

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
        multiSelectedList.push_back(name);
        OnIKSelected(name);
    } else {
        OnIKUnSelected(name);
    }
}

// ---- The head

void ControlPanelHeadView::Refresh() {
    UpdateBtnState();
    isMultiSelect = World::Com<ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Multi;
    // The disabled points above follow the edit mode of the last refresh or click; the face's own comes now.
    isEdit = false;
    ctrlActive = false;
    if (const Ref<ActorFaceComponent> face = InSelected<ActorFaceComponent>()) {
        isEdit = face->isEdit;
        ctrlActive = face->ctrlActive;
    }
    FillGrids();
    UnSelectedAllBtn();
}

void ControlPanelHeadView::FillGrids() {
    const auto on = [](bool b) { return b ? ButtonState::Selected : ButtonState::UnSelected; };
    FillGrid(rightUpGrid,
             {GridButton("保存默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("读取默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("多选", ButtonType::SingleToggle, on(isMultiSelect), eventKey)},
             kDown);
    FillGrid(leftUpGrid,
             {GridButton("显示控制器", ButtonType::SingleToggle, on(ctrlActive), eventKey),
              GridButton("编辑控制器", ButtonType::SingleToggle, on(isEdit), eventKey),
              GridButton("保存编辑", ButtonType::SingleButton, ButtonState::Enable, eventKey)},
             kDown);
    FillGrid(rightDownGrid, {GridButton("切换口腔控制", ButtonType::SingleButton, ButtonState::Enable, kMain)}, kUp);
    FillGrid(leftDownGrid, {GridButton("切换眼睛控制", ButtonType::SingleButton, ButtonState::Enable, kMain)}, kUp);
}

void ControlPanelHeadView::RefreshSoon() {
    // The face applies the change first.
    const Ref<ControlPanelHeadView> self(*this);
    World::Com<GlobalTimeCom>()->AddTimer(std::string("ControlPanelHeadView OnBtnClick"), 50, 1, [self](int) {
        if (self) self->Refresh();
    });
}

void ControlPanelHeadView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("CONTROL_PANEL_HEAD_VIEW_EVENT:{}:{}", label, isOn ? "True" : "False");
    if (label == "保存编辑") {
        if (!isEdit) return;
        isEdit = false;
        EventManager::Post(ActorFaceComponent::SAVE_CTRL);
        RefreshSoon();
    } else if (label == "读取默认动作") {
        EventManager::Post(MorphComponent::RESTORE_MORPH);
    } else if (label == "保存默认动作") {
        EventManager::Post(MorphComponent::SAVE_MORPH);
    } else if (label == "多选") {
        UnSelectedAllBtn();
        isMultiSelect = isOn;
    } else if (label == "切换口腔控制") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(label));
    } else if (label == "显示控制器") {
        EventManager::Post(ActorFaceComponent::SET_CTRL_ACTIVE, isOn);
    } else if (label == "编辑控制器") {
        isEdit = isOn;
        std::vector<int> points;
        for (const std::string& name : multiSelectedList) {
            if (const std::optional<int> number = PointNumber(name)) points.push_back(*number);
        }
        EventManager::Post(ActorFaceComponent::EDIT_CTRL, isEdit, points);
        RefreshSoon();
    } else if (buttonDic.contains(label)) {
        OnPoint(label, isOn);
    }
}

// ---- The mouth

void ControlPanelMouthView::FillGrids() {
    FillGrid(rightUpGrid,
             {GridButton("保存默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("读取默认动作", ButtonType::SingleButton, ButtonState::Enable, eventKey),
              GridButton("多选", ButtonType::SingleToggle,
                         isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected, eventKey)},
             kDown);
    if (leftUpGrid) leftUpGrid->Clear();
    if (leftDownGrid) leftDownGrid->Clear();
    FillGrid(rightDownGrid, {GridButton("切换至表情", ButtonType::SingleButton, ButtonState::Enable, kMain)}, kUp);
}

void ControlPanelMouthView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("CONTROL_PANEL_MAIN_MOUTH_EVENT:{}:{}", label, isOn ? "True" : "False");
    if (label == "切换至表情") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(label));
    } else if (label == "保存默认动作") {
        EventManager::Post(MorphComponent::SAVE_MORPH);
    } else if (label == "读取默认动作") {
        EventManager::Post(MorphComponent::RESTORE_MORPH);
    } else if (label == "多选") {
        if (!isOn) UnSelectedAllBtn();
        isMultiSelect = isOn;
        pb::IKFKOperation op;
        op.set_opertype(pb::IKFKOperation::MultiSelect);
        op.set_optbool(isMultiSelect);
        ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
    } else if (buttonDic.contains(label)) {
        OnPoint(label, isOn);
    }
}

}  // namespace KuvoLab
