#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actor/cloth/cloth_info.h"
#include "common/vocabulary/ik_type.h"
#include "ui/framework/base_view.h"
#include "ui/posing/control_panel_base_view.h"

namespace platform {
class RectTransform;
class Toggle;
}  // namespace platform

namespace Kuvo3 {
class ArchiveActor;
}

namespace KuvoLab {

class ButtonGroup;
class ConstraintPanel;
class ClothChangingViewButton;
struct ResObject;

/// Dresses and undresses the selected actor part by part, from its cloth package: the top row holds one toggle per
/// part, the centre one cell per item of the chosen part with the empty choice "none" first. It can also write the
/// pose in which the worn item is fitted, for the chosen rig parts, into the cloth authoring tree.
///
/// It works on the actor that was selected when `Refresh` last ran.
class ClothChangingView final : public ControlPanelBaseView {
public:
    static constexpr std::string_view kEventKey = "ClothChangingView_EVENT";
    std::string eventKey2{"ClothChangingView_EVENT2"};  ///< The item cells: (cloth id or "none").
    std::string eventKey3{"ClothChangingView_EVENT3"};  ///< The save row: (on, "保存Pose" or "部位").
    std::string eventKey4{"ClothChangingView_EVENT4"};  ///< The part row of the pose save: (on, "Root" or a rig part).
    /// Each cell row of the centre is this high; two cells share a row.
    static constexpr float kCellRowHeight = 410;

    // From the template: the places of the three rows and the area of the cells.
    Ref<ButtonGroup> driveButtons, savePoseButtons, savePoseButtons2;
    Ref<RectTransform> dirveContent;

    Ref<ArchiveActor> curAr;
    std::optional<std::vector<ClothInfo>> curClothInfo;
    std::map<std::string, Ref<ClothChangingViewButton>> btns;
    std::optional<std::string> curSelectedType;
    std::string curSelectedCloth;
    bool downLoading = false;
    std::vector<IKtype> saveTypes;
    bool isSaveRoot = false;

    /// Takes the selected actor, if any, and loads its parts into the top row.
    void Refresh() override;
    void UpdateSelect(const std::vector<std::string>& /*names*/) override {}
    /// A part toggle: switched on, the centre shows that part's items.
    void OnBtnClick(bool isOn, const std::any& param) override;
    /// An item cell: wears it, or takes the part off for "none".
    void OnBtnClick2(const std::any& param);
    void OnBtnClick3(bool isOn, const std::any& param);
    void OnSaveTypeBtnClick(bool isOn, const std::any& param);
    /// Writes the fitting pose of the worn item of the chosen part. Returns the file written, or none.
    std::optional<std::filesystem::path> SaveClothPose();
    void RefreshCenter();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void LoadTopRow();
    void ShowPartRow();
};

/// The buttons of the selected actor: delete, show or hide, copy; and a replace by a downloaded resource.
class ActorView final : public BaseView {
public:
    Ref<Toggle> replaceTog, constrTog;  ///< From the template.
    /// Beside the view, shown while `constrTog` is on; the view switches it off whenever it is shown.
    Ref<ConstraintPanel> constraintPanel;

    void BtnDel();
    void BtnShowHide();
    void BtnCopy();
    void BtnOpenCtrl(bool /*isOn*/) {}
    void OnReplaceObjectTogValueChange(bool /*isOn*/) {}
    /// Hides the view and closes the IK controls.
    void OnHide() override;
    /// Downloads the resource into the cache, showing the progress, then replaces the selected object by it.
    void OnReplaceObject(const ResObject& resource);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// A holder with nothing of its own.
class CharacterChangingPanel final : public Component {};

/// Registers the templates of the cloth changing view, the actor view and the character changing panel.
void RegisterActorChangingTemplates();

}  // namespace KuvoLab
