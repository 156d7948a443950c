#pragma once

#include <any>
#include <map>
#include <string>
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

    static void ShowOrHideClipsView(bool isOn);
    static void ShowOrHideTimeLine(bool isOn);
    static void ShowOrHideOverView(bool isOn);
    static void ShowOrHideChannelBox(bool isOn);
    static void ShowOrHideSaveLoadView(bool isOn);
    static void ShowOrHideLayersView(bool isOn);
    static void ShowOrHideControlPanel(bool isOn);

    /// The table of rows, which never changes.
    static const std::map<ObjType, std::vector<ButtonParams>>& Table();
};

// The deeper top rows: each builds its rows and listens to its own keys from its constructor.
class TopMenuRestartInfo {
public:
    TopMenuRestartInfo();
};
class TopMenuCopyInfo {
public:
    TopMenuCopyInfo();
};
class TopReplaceInfo {
public:
    TopReplaceInfo();
};
class TopMenuPropAnimationInfo {
public:
    TopMenuPropAnimationInfo();
};

}  // namespace KuvoLab
