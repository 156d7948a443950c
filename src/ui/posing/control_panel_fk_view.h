#pragma once

#include <string>
#include <vector>

#include "platform/base/ordered_map.h"
#include "ui/posing/control_panel_pick_view.h"

namespace platform {
class ScrollView;
}

namespace KuvoLab {

/// Poses the bound figure bone by bone: handles on a body diagram and a list of every bone as an indented tree that
/// folds, with the groups of handles that the viewport shows, stepping to the parent or the child, multi-select, the
/// default pose and mirroring.
///
/// A handle and a bone row are named after the bone without "fk" ("LeftForeArm"). Their marks are provisional, as in
/// every view: `UpdateSelect` redraws them from the posing service's answer.
class ControlPanelFKView final : public ControlPanelPickView {
public:
    static constexpr std::string_view viewEventKey = "CONTROL_PANEL_FK_VIEW_EVENT";
    static constexpr std::string_view subEventKey = "CONTROL_PANEL_FK_VIEW_SUB_EVENT";
    static constexpr std::string_view boneViewEventKey = "CONTROL_PANEL_BONE_VIEW_EVENT";
    static constexpr std::string_view fkShowTypeKey = "ControlPanelFKView_fkShowTypeKey";

    Ref<SceneObject> fkbonesView;           ///< The bone list, over the diagram while it is open.
    Ref<RectTransform> fkbonesViewContent;  ///< Holds the rows; the layout sets its height.
    Ref<ScrollView> fkbonesScroll;
    std::string curSubButtonName;  ///< The row selected in single mode; empty for none.
    /// The rows by bone name, in the order of the tree, parents first.
    OrderedMap<std::string, Ref<ControlPanelButton>> boneButtonDic;

    ControlPanelFKView() : ControlPanelPickView("fk") {}

    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void UpdateSelect(const std::vector<std::string>& ikfkNames) override;
    void Refresh() override;
    void OnBtnClick(bool isOn, const std::any& param) override;

    /// Also unmarks the rows of the bone list.
    void UnSelectedAllBtn() override;
    /// Also scrolls the bone list to the bone's row.
    void OnSelected(const std::string& name) override;
    /// Rebuilds the bone list from the bound figure's tree, every row unfolded, and opens it.
    void InitFKBonesView();
    /// Hides the rows below `name`, or shows its direct children and leaves deeper rows as they were.
    void ShowOrHideChilds(const std::string& name, bool isShow);
    void ResizeBonesView();
    void OnBoneViewBtnClick(bool isOn, const std::any& param);
    void OnSubBtnClick(bool isOn, const std::any& param);
    void OnFkShowTypeChangeBtnClick(bool isOn, const std::any& param);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    /// Up and Down step to the parent and the child while the bone list is open.
    void Update() override;

private:
    void RebuildRightUp();
    void ScrollTo(float position);

    RoutineHandle scrolling_;
};

}  // namespace KuvoLab
