#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "ui/pages/bottom_menu/bottom_menu_setting_info.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// The router of the bottom bar: the category row (row 0) of each kind of selected object, and what a click on a
/// category opens. One instance, made by the coordinator; main thread only.
class BottomMenuInfo {
public:
    // Shared by the channel box, which reads them on every drag.
    static float& channelMoveSpeed();
    static float& channelRotateSpeed();
    static float& channelOtherSpeed();
    /// The object type of the last routed click.
    static ObjType& curSelectObjType();
    /// The row base of the camera pages.
    static int& camUIIndex();

    /// The categories of the empty selection that are off while a self-made item is edited.
    std::vector<std::string> editMaskBtns{"添加模板", "全局着色", "辅助工具", "偏好设置", "额外功能"};

    BottomMenuInfo();

    /// A new copy of the category row of `type`, each button posting MAIN_UI_ON_BOTTOM_BUTTON_CLICK with its label;
    /// empty for a type without one. The character edit mode, template editing and the appreciation preview change it.
    std::vector<ButtonParams> GetInfo(ObjType type) const;
    /// Routes a category click by its label: opens the category's row, sends its command, or does nothing for a
    /// label it does not know or whose object type does not offer it.
    void OnBtnClick(ObjType type, const std::any& label, bool on);

    // ---- The content tabs of row 1. The library tabs show only while a category of row 0 is open.

    void OnAddActorBtnClick(bool on);
    void OnAddPropBtnClick(bool on);
    void OnAddSceneBtnClick(bool on);
    void OnAddMeshBtnClick(bool on);
    void OnAddPreposingBtnClick(bool on);
    void OnGlobalColorBtnClick(bool on);
    void OnActorActBtnClick(bool on);
    void OnActorGestureBtnClick(bool on);
    void OnActorFaceBtnClick(bool on);
    void OnActorAnimtionBtnClick(bool on);
    void OnActorMatBtnClick(bool on);

    // ---- The object and tool rows

    /// Row 3 for a camera or a light, whose rows 1 and 2 hold their list and their own categories; row 1 otherwise.
    void OnActorRelationBtnClick(ObjType type, bool on);
    void OnActorPositionBtnClick(ObjType type, bool on);
    void OnQuadTextureBtnClick(bool on);
    void OnAssistBtnClick(bool on);
    void OnSettingBtnClick(bool on);
    void OnExtraBtnClick(bool on);
    /// The scene tools, behind the filler "." of the empty selection; their switches show the settings as they are.
    void OnEditToolBtnClick(bool on);
    /// Opens the selected self-made item for editing.
    void OnEditPrefabBtnClick();
    /// Opens the selected self-made item's actor in the character edit mode again.
    void OnActorDiyEditBtnClick();
    /// The texture actions of the selected image quad. The quad is the one selected at the tap, also when the
    /// picture is chosen later.
    void OnQuadInfoBtnClick(bool on, const std::any& label);

    // ---- The list rows of row 1

    /// The light list; the selected light becomes the light pages' own and shows its categories in row 2.
    void RefreshLightPanel();
    /// The camera list; the selected camera becomes the camera pages' current one and shows its categories in row 2.
    void OpenCameraPanel();

    /// The category row of each kind of selection, which never changes.
    static const std::map<ObjType, std::vector<ButtonParams>>& btnDataDic();
};

/// A plain record of the scene page's keys; it listens to nothing and builds no row.
class BottomMenuSceneInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_SCENE_EVENT";
    static constexpr std::string_view subEventKey = "BOTTOMMENU_SCENE_SUB_EVENT";
    std::string valueKey = "BOTTOMMENU_SCENE_VALUE";
};

}  // namespace KuvoLab
