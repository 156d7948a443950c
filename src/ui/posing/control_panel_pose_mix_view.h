#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/posing/control_panel_base_view.h"

namespace KuvoLab {

class IKComponent;

/// Chooses which of the figure's IK controls take part when a pose is applied or mirrored: each control's button, or a
/// group button for a whole region, switches its weight between 1 and 0. The buttons show the rig's weights, which
/// are read back shortly after each change.
class ControlPanelPoseMixView final : public ControlPanelBaseView {
public:
    /// The controls it switches, by button name; the rig's name is "ik" and the button's.
    static constexpr std::string_view mappingDic[] = {"Spine",     "Body",         "Head",          "LeftFoot",
                                                      "RightFoot", "LeftShoulder", "RightShoulder", "LeftHand",
                                                      "RightHand", "RightArmBend", "LeftArmBend"};
    static const std::vector<std::string> upBody, footList, bodyAndFootList, armBendList, handList;

    Ref<IKComponent> ik;  ///< The figure's, taken at each refresh; clicks do nothing without one.

    ControlPanelPoseMixView();
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>&) override {}
    void Refresh() override;
    void OnBtnClick(bool isOn, const std::any& param) override;

    /// Sends the weight of those of `names` that it switches, and reads the weights back 50 ms later.
    void SetIKMixWeight(const std::vector<std::string>& names, bool isOn);
};

}  // namespace KuvoLab
