/*
 * Turns the head view's buttons into events for the selected figure's face and its shapes, and
 * redraws the buttons from the state the face reports. OnBtnClick posts the event; for edits of
 * the markers, RefreshSoon then reads the result back through Refresh. The flags isEdit and
 * ctrlActive are thus copies of the face's own, replaced at each Refresh.
 */
#include "ui/posing/control_panel_head_view.h"

#include "actor/face/actor_face_component.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using ControlPanelTools::FillGrid;
using ControlPanelTools::GridButton;
using ControlPanelTools::kDown;
using ControlPanelTools::kMainViewKey;
using ControlPanelTools::kUp;

namespace {

// Gives null when nothing is selected. The search includes inactive objects, so a face that is
// switched off is still found.
Ref<ActorFaceComponent> SelectedFace() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponentInChildren<ActorFaceComponent>(Inactive::Include) : nullptr;
}

}  // namespace

ControlPanelHeadView::ControlPanelHeadView()
    : ControlPanelFacePointsView("CONTROL_PANEL_HEAD_VIEW_EVENT", "CONTROL_PANEL_HEAD_VIEW_VALUE", true) {}

void ControlPanelHeadView::Refresh() {
    // The face's own edit mode decides which points are enabled: an edit it refused (its markers hidden) leaves the
    // points without shapes disabled, as "编辑控制器" then shows off.
    isEdit = false;
    // Without a selected face both flags stay false and their toggles show off.
    ctrlActive = false;
    if (const Ref<ActorFaceComponent> face = SelectedFace()) {
        isEdit = face->isEdit;
        ctrlActive = face->ctrlActive;
    }
    // The flags must be up to date before this call and before FillGrids, which draws its toggles
    // from them and from isMultiSelect.
    UpdateBtnState();
    isMultiSelect = World::Com<ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Multi;
    FillGrids();
    UnSelectedAllBtn();
}

void ControlPanelHeadView::FillGrids() {
    const auto on = [](bool b) { return b ? ButtonState::Selected : ButtonState::UnSelected; };
    // The labels double as the texts that OnBtnClick compares, so a label and its branch must
    // change together.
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
    FillGrid(rightDownGrid, {GridButton("切换口腔控制", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey)},
             kUp);
    FillGrid(leftDownGrid, {GridButton("切换眼睛控制", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey)},
             kUp);
}

void ControlPanelHeadView::RefreshSoon() {
    // The face applies the change first.
    const Ref<ControlPanelHeadView> self(*this);
    // Both callers have just posted an event to the face, and an immediate Refresh could still
    // read its old state. The callback tests the captured reference before using it, as the view
    // may be gone by then.
    World::Com<GlobalTimeCom>()->AddTimer(std::string("ControlPanelHeadView OnBtnClick"), 50, 1, [self](int) {
        if (self) self->Refresh();
    });
}

void ControlPanelHeadView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("CONTROL_PANEL_HEAD_VIEW_EVENT:{}:{}", label, isOn ? "True" : "False");
    if (label == "保存编辑") {
        // Saving means something only during an edit; otherwise the click is ignored.
        if (!isEdit) return;
        isEdit = false;
        EventManager::Post(ActorFaceComponent::SAVE_CTRL);
        RefreshSoon();
    } else if (label == "读取默认动作") {
        EventManager::Post(MorphComponent::RESTORE_MORPH);
    } else if (label == "保存默认动作") {
        EventManager::Post(MorphComponent::SAVE_MORPH);
    } else if (label == "多选") {
        // The marks are cleared on switching either way, so picks from one mode do not carry over
        // into the other.
        UnSelectedAllBtn();
        isMultiSelect = isOn;
    } else if (label == "切换口腔控制") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(label));
    } else if (label == "显示控制器") {
        EventManager::Post(ActorFaceComponent::SET_CTRL_ACTIVE, isOn);
    } else if (label == "编辑控制器") {
        // Provisional: the delayed Refresh replaces it with the face's own flag, which stays off
        // if the edit was refused.
        isEdit = isOn;
        std::vector<int> points;
        // The picked buttons' names become point numbers, so picks "3" and "12" are sent as 3 and
        // 12. Names that are not numbers are left out, and without picks the list goes out empty.
        for (const std::string& name : multiSelectedList) {
            if (const std::optional<int> number = PointNumber(name)) points.push_back(*number);
        }
        EventManager::Post(ActorFaceComponent::EDIT_CTRL, isEdit, points);
        RefreshSoon();
    } else if (buttonDic.contains(label)) {
        // What remains is a point button; a label that is not in buttonDic is ignored.
        OnPoint(label, isOn);
    }
}

}  // namespace KuvoLab
