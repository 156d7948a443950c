#pragma once

#include <any>
#include <map>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// The top menu: the buttons of top row 0 for each kind of selected object, and what a click on one of them does.
/// One instance, made by the coordinator; main thread only.
class TopMenuInfo {
public:
    /// The template service's editing flag, as the last `GetInfo` found it.
    bool IsEditingMode = false;
    /// The buttons of row 0 for each kind of selection, made once; `GetInfo` hands out copies.
    const std::map<ObjType, std::vector<ButtonParams>> btnDataDic;

    TopMenuInfo();

    /// A new copy of row 0 of `objType`, each button posting MAIN_UI_ON_TOP_BUTTON_CLICK with its label, the panel
    /// toggles selected where their panel shows; empty for a type without a row.
    std::vector<ButtonParams> GetInfo(ObjType objType);
    /// Carries out a click on the button whose label is `obj`, for a selection of type `ot`.
    void OnBtnClick(ObjType ot, const std::any& obj, bool isOn);

    void OnRestartBtnClick(bool isOn);
    void OnCopyBtnClick(bool isOn, ObjType ot);
    void OnDeleteButtonClick(bool isOn, ObjType ot);
    void OnSaveSelfDIY(bool isOn, ObjType type);
    /// Locks or unlocks the selection, and refreshes the rows once the command has run.
    void OnLockUnLockBtnClick(bool isOn);
    /// Shows or hides the selection, and refreshes the rows once the command has run.
    void OnActiveBtnClick(bool isOn);
    void OnCreateGroupBtnClick();
    void OnGroupButtonClick();
    /// "保存表情" is offered while the selected figure has expressions to save.
    static ButtonState GetMorphBtnState();
    /// The row of the scene-making and template-editing tools; no top button opens it.
    void OnEditToolBtnClick(bool isOn);

    static void ShowOrHideClipsView(bool isOn);
    static void ShowOrHideTimeLine(bool isOn);
    static void ShowOrHideOverView(bool isOn);
    static void ShowOrHideChannelBox(bool isOn);
    static void ShowOrHideSaveLoadView(bool isOn);
    static void ShowOrHideLayersView(bool isOn);
    static void ShowOrHideControlPanel(bool isOn);

private:
    /// Switches every selected light on or off, and the bottom row's switch with them.
    void SwitchLights(bool isOn);
    /// Looks through the selected camera.
    void LookThroughCamera();
    /// The view follows the selected object, with the rows locked, until the same button ends it.
    void FollowWithView(bool isOn);
    void OnViewHistoryBtnClick(bool isOn);
    void OnPathBtnClick(bool isOn);
    /// The selected prop's clip, progress and play state, and the buttons that turn its clip into keys.
    void OnPropAnimationRow(bool isOn);
};

}  // namespace KuvoLab
