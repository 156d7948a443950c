#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace platform {
class BoneCloth;
class RectTransform;
class ScrollView;
}  // namespace platform

namespace Kuvo3 {
class ArchiveActor;
}  // namespace Kuvo3

namespace KuvoLab {

class BaseButtonCombine;
class ButtonGroup;
class ControlPanelButton;
class FKComponet;

/// The cloth and hair of the panel's figure, beside its current view: physics on or off and keyed, the swinging bones
/// in an indented list to select for posing, and four settings of the cloth behind a selected root bone. The settings
/// are written straight into the cloth, which takes them up by itself.
class ControlPanelDynamicView final : public Component {
public:
    static constexpr std::string_view eventKey = "ControlPanelDynamicView_eventKey";
    static constexpr std::string_view valueKey = "ControlPanelDynamicView_valueKey";
    static constexpr std::string_view boneKey = "ControlPanelDynamicView_boneKey";
    static constexpr int maxGroupNum = 6;

    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    Ref<ButtonGroup> topGroup;
    Ref<RectTransform> center;     ///< The bone list's content.
    Ref<RectTransform> extra;      ///< Holds the setting rows.
    Ref<RectTransform> extraRoot;  ///< Shown while a bone with a cloth of its own is selected.
    Ref<ScrollView> scrollRect;

    OrderedMap<std::string, Ref<ControlPanelButton>> boneButtonDic;
    Ref<ArchiveActor> curActor;
    Ref<FKComponet> fKComponet;
    std::string curSelectedBone;
    bool isMultiSelect = false;
    std::vector<std::string> multiSelectedList;
    std::vector<Ref<ButtonGroup>> centerBtns;
    Ref<BoneCloth> mag;  ///< The cloth whose settings show.
    bool started = false;

    /// Binds the panel's figure and rebuilds the top row and the bone list; without a figure nothing changes.
    void UpdateUI();
    void UpdateTopRect();
    /// Marks the selected bones and scrolls to them.
    void UpdateSelect(const std::vector<std::string>& names);

    void OnBtnClick(bool isOn, const std::any& label);
    void OnValueChange(int value, const std::any& label);
    void OnBoneClick(bool isOn, const std::any& bone);
    void ShowOrHideExtra(bool isOn);
    /// Stands beside the control panel that holds it, clear of its tabs and of the current view: above it on a
    /// screen held upright, to its left on a wide one.
    void PlaceBeside(bool portrait);

    /// The card's size, and its bone list's height, without a cloth's settings and with them.
    struct CardLayout {
        Vec2 size;
        float listHeight = 0;
    };
    CardLayout withoutSettings, withSettings;

private:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateLeftRect();
    void ResizeBonesView();
    void SwitchMultiSelect(bool isMulti);
    void UnSelectedAllBtn();
    void OnBoneSelected(const std::string& bone);
    void OnBoneUnSelected(const std::string& bone);
    void OnSubBtnClick(bool isOn, const std::string& bone);
    void UpdateCenterRect(bool isOn);
    void SendSelect(const std::string& bone, bool isOn) const;
};

}  // namespace KuvoLab
