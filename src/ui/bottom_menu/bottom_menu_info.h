#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// The router of the bottom bar: the category row (row 0) of each kind of selected object, and what a click on a
/// category opens. One instance, made by the coordinator; main thread only.
class BottomMenuInfo {
public:
    // Shared by the channel box, which reads them on every drag.
    static inline float channelMoveSpeed = 0.005f;
    static inline float channelRotateSpeed = 0.2f;
    static inline float channelOtherSpeed = 0.05f;
    /// The object type of the last routed click.
    static inline ObjType curSelectObjType = ObjType::None;
    /// The row base of the camera pages.
    static inline int camUIIndex = 0;

    /// The categories of the empty selection that are off while a self-made item is edited.
    std::vector<std::string> editMaskBtns{"添加模板", "全局着色", "辅助工具", "偏好设置", "额外功能"};

    BottomMenuInfo();

    /// A new copy of the category row of `type`, each button posting MAIN_UI_ON_BOTTOM_BUTTON_CLICK with its label;
    /// empty for a type without one. The character edit mode, template editing and the appreciation preview change it.
    std::vector<ButtonParams> GetInfo(ObjType type) const;
    /// Routes a category click by its label.
    void OnBtnClick(ObjType type, const std::any& label, bool on);
    /// The light list and the selected light's rows.
    void RefreshLightPanel();
    /// The camera list and the selected camera's rows.
    void OpenCameraPanel();
    void OnQuadInfoBtnClick(bool on, const std::any& label);

    /// The table of category rows, which never changes.
    static const std::map<ObjType, std::vector<ButtonParams>>& Table();
};

/// A plain record of the scene page's keys; it listens to nothing and builds no row.
class BottomMenuSceneInfo {
public:
    static constexpr std::string_view evtKey = "BOTTOMMENU_SCENE_EVENT";
    static constexpr std::string_view subEventKey = "BOTTOMMENU_SCENE_SUB_EVENT";
    std::string valueKey = "BOTTOMMENU_SCENE_VALUE";
};

/// The preferences page of the bottom bar: builds its rows and listens to its own keys from its constructor.
class BottomMenuSettingInfo {
public:
    BottomMenuSettingInfo();
};

}  // namespace KuvoLab
