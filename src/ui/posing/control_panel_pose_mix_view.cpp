/*
 * Shows and switches the mix weights of the IK controls, singly or by region. Refresh reads the
 * weights from IKFKControlCom and derives the state of both the control buttons and the group
 * buttons from them. A click goes through OnBtnClick to SetIKMixWeight, which queues the new
 * weight and starts a timer that calls Refresh again. The buttons therefore follow the weights
 * read back, and no state of the groups is stored in the view.
 */
#include "ui/posing/control_panel_pose_mix_view.h"

#include <algorithm>
#include <map>

#include "actor/rig/ik/ik_component.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "posing/control/ikfk_control_com.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/list_rows/list_row_buttons.h"

namespace KuvoLab {

using ControlPanelTools::FillGrid;
using ControlPanelTools::GridButton;
using ControlPanelTools::kMainViewKey;

// The groups overlap, so one switch can change how another group shows. Turning this one off also
// sets Spine, Head and both hands to 0, and after the next Refresh the groups of the hands, the
// arms and the body show as off too.
const std::vector<std::string> ControlPanelPoseMixView::upBody{
    "Head", "Spine", "LeftArmBend", "LeftShoulder", "RightArmBend", "RightShoulder", "LeftHand", "RightHand"};
const std::vector<std::string> ControlPanelPoseMixView::footList{"LeftFoot", "RightFoot"};
const std::vector<std::string> ControlPanelPoseMixView::bodyAndFootList{"Spine", "Body", "Head", "LeftFoot",
                                                                        "RightFoot"};
const std::vector<std::string> ControlPanelPoseMixView::armBendList{"LeftArmBend", "LeftShoulder", "RightArmBend",
                                                                    "RightShoulder"};
const std::vector<std::string> ControlPanelPoseMixView::handList{"LeftHand", "RightHand"};

namespace {

constexpr std::string_view kKey = "CONTROL_PANEL_MAIN_POSE_MIX_EVENT";
// Only names in mappingDic may be sent as weights; a linear search is enough for a list this
// short.
bool Switches(std::string_view name) { return std::ranges::count(ControlPanelPoseMixView::mappingDic, name) > 0; }

}  // namespace

ControlPanelPoseMixView::ControlPanelPoseMixView() { eventKey = std::string(kKey); }

void ControlPanelPoseMixView::Refresh() {
    ik = World::Com<Kuvo3::IKFKControlCom>()->curIk;
    // Holds only controls that have both a reported weight and a button; the groups and the loop
    // at the end work from it.
    std::map<std::string, ButtonState> states;
    for (const pb::IKPoseMixWeight& weight : World::Com<Kuvo3::IKFKControlCom>()->GetMixWeightData()) {
        // substr(2) throws on a name shorter than two characters, so such entries are passed over.
        if (weight.ikname().size() < 2) continue;
        // Drops the two-character prefix: "ikLeftHand" becomes "LeftHand", the key used in
        // buttonDic.
        const std::string name = weight.ikname().substr(2);
        if (buttonDic.contains(name)) {
            // Only a weight of exactly 1 counts as on; 0.5 shows as unselected.
            states[name] = weight.mixweight() == 1 ? ButtonState::Selected : ButtonState::UnSelected;
        }
    }
    // A control that the figure lacks has no weight, and does not count for its group.
    const auto group = [&states](const std::vector<std::string>& list) {
        // One control that is off turns the whole group off: with LeftHand at 1 and RightHand at 0
        // the hand group is unselected. If RightHand has no entry, LeftHand alone decides, and a
        // group with no entries at all shows as selected.
        const bool anyOff = std::ranges::any_of(list, [&states](const std::string& name) {
            const auto found = states.find(name);
            return found != states.end() && found->second == ButtonState::UnSelected;
        });
        return anyOff ? ButtonState::UnSelected : ButtonState::Selected;
    };
    FillGrid(leftUpGrid,
             {GridButton("IK模式", ButtonType::SingleToggle, ButtonState::UnSelected, kMainViewKey),
              GridButton("FK模式", ButtonType::SingleToggle, ButtonState::UnSelected, kMainViewKey),
              GridButton("pose混合模式", ButtonType::SingleToggle, ButtonState::Selected, kMainViewKey)},
             {0, -1});
    FillGrid(leftDownGrid,
             {GridButton("手掌", ButtonType::SingleToggle, group(handList), eventKey),
              GridButton("手臂", ButtonType::SingleToggle, group(armBendList), eventKey),
              GridButton("身体与腿部", ButtonType::SingleToggle, group(bodyAndFootList), eventKey),
              GridButton("腿部", ButtonType::SingleToggle, group(footList), eventKey),
              GridButton("上半身", ButtonType::SingleToggle, group(upBody), eventKey)},
             {0, 1});
    FillGrid(rightUpGrid,
             {GridButton("保存默认动作", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey),
              GridButton("读取默认动作", ButtonType::SingleButton, ButtonState::Enable, kMainViewKey)},
             {0, -1});
    FillGrid(rightDownGrid, ControlPanelTools::MirrorButtons(), {0, 1});
    // Buttons whose control reported no weight are not initialised here and stay as they were.
    for (const auto& [name, state] : states) {
        ButtonParams parms;
        parms.type = ButtonType::SmallButton;
        parms.beginState = state;
        parms.newEvent = eventKey;
        buttonDic.at(name)->Init(parms);
    }
}

void ControlPanelPoseMixView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("CONTROL_PANEL_MAIN_POSE_MIX_EVENT:{}:{}", label, isOn ? "True" : "False");
    // ik is whatever the last Refresh took, and a null one stops the page switches below as well
    // as the weights; the click has been logged by then.
    if (!ik) return;
    if (label == "切换至左手掌" || label == "切换至右手掌" || label == "切换至左脚掌" || label == "切换至右脚掌") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(label));
    } else if (label == "手掌") {
        SetIKMixWeight(handList, isOn);
    } else if (label == "手臂") {
        SetIKMixWeight(armBendList, isOn);
    } else if (label == "身体与腿部") {
        SetIKMixWeight(bodyAndFootList, isOn);
    } else if (label == "腿部") {
        SetIKMixWeight(footList, isOn);
    } else if (label == "上半身") {
        SetIKMixWeight(upBody, isOn);
    } else if (Switches(label)) {
        // A single control takes the same path as a group, as a list of one.
        SetIKMixWeight({label}, isOn);
    }
}

void ControlPanelPoseMixView::SetIKMixWeight(const std::vector<std::string>& names, bool isOn) {
    pb::IKFKOperation op;
    for (const std::string& name : names) {
        // Puts back the prefix that Refresh strips, so "Head" is sent as "ikHead"; names outside
        // mappingDic are left out.
        if (Switches(name)) op.add_posemixiknames("ik" + name);
    }
    // With no name left, neither a request is queued nor a refresh scheduled.
    if (op.posemixiknames().empty()) return;
    op.set_opertype(pb::IKFKOperation::SetPoseMixWeight);
    // One value applies to every name in the operation, so a group is set as a whole whatever its
    // members had before.
    op.set_optfloat(isOn ? 1 : 0);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
    // The callback runs after this method has returned, so it holds a Ref and tests it before
    // calling Refresh instead of relying on a bare this.
    const Ref<ControlPanelPoseMixView> self(*this);
    World::Com<GlobalTimeCom>()->AddTimer(std::string("ControlPanelPoseMixViewSetIKMixWeight"), 50, 1, [self](int) {
        if (self) self->Refresh();
    });
}

}  // namespace KuvoLab
