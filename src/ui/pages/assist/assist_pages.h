#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {
class ArchiveCamera;
class ArchivePoint;
}  // namespace Kuvo3

namespace KuvoLab {

// The assist pages of the bottom bar: each builds its rows and listens to its own keys from its constructor, and
// lives as long as the editor. Main thread only.

/// The assist tools: the default view's shortcut, history and framing views, display switches, grid axes, clipping
/// planes and mask frame; its 3D notes, the locators and the gizmo's snapping switches. Its sub-rows are rows 2 to 5.
class BottomMenuAssistInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_EVENT";
    static constexpr std::string_view viewKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_VIEW";
    static constexpr std::string_view gridKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_gridKey";
    static constexpr std::string_view floatKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_FLOAT_BUTTON";
    static constexpr std::string_view crossEvtKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_crossEvtKey";
    static constexpr std::string_view maskKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_MASK";
    static constexpr std::string_view valueKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_VALUE_BUTTON";
    static constexpr std::string_view textKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_3DTEXT";
    static constexpr std::string_view textAreaKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_TEXT_AREA";
    static constexpr std::string_view locateKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_LOCATE";
    static constexpr std::string_view controllKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_CONTROLLER";
    static constexpr std::string_view pathKey = "MAIN_UI_ON_BOTTOMMENU_ASSIST_PATH";
    static constexpr std::string_view kNotesTimer = "Refresh3DTextArea";
    static constexpr std::string_view kLocatorTimer = "UpdateLocatorListShow";
    /// The longest note text that is stored; a longer one is refused with a tip.
    static constexpr size_t kMaxNoteLength = 500;

    // The mask frame, read from the default view each time its rows open; `isVer` keeps the last orientation chosen.
    int curCamID = 0;
    bool isMaskOn = false;
    bool isVer = false;
    int w = 1, h = 1;
    float opacity = 85;

    // The notes of the default view camera, as read at the last notes refresh.
    Ref<Kuvo3::ArchiveCamera> c_0;
    std::optional<std::vector<pb::Note3DExt>> notes;
    std::string curSelect;  ///< The title of the chosen note.

    BottomMenuAssistInfo();

    /// The ratio button that a mask of that size starts on: "16:9", "7:5", "4:3", "5:4" or "正方形".
    static std::string RatioOf(float width, float height);

    void OnFirstBtnClick(bool isOn, const std::any& label);
    void OnViewBtnClick(bool isOn, const std::any& parameter);
    void OnViewGridBtnClick(bool isOn, const std::any& parameter);
    void OnFloatButtonClick(const std::string& text, const std::any& parameter);
    void OnCrossBtnClick(bool isOn, const std::any& parameter);
    void OnMaskBtnClick(bool isOn, const std::any& label);
    void OnValueButtonClick(int value, const std::any& label);
    void On3DTextBtnClick(bool isOn, const std::any& parameter);
    void OnTextAreaValueChanged(const std::string& text, const std::any& parameter);
    void OnLocatorBtnClick(bool isOn, const std::any& parameter);
    void OnAssistControllerBtnClick(bool isOn, const std::any& label);
    void OnPathBtnClick(bool isOn, const std::any& parameter);

    /// Reads the notes of "c_0" anew and rebuilds rows 3 and 4.
    void Refresh3DTextArea();

private:
    void OnViewSubRow(bool isOn, const std::string& name);
    void OnViewAction(const std::string& group, const std::string& name);
    void UpdateCameraFar(float near, float far);
    void SetNear(float value);
    void SetFar(float value);
    void KeyClipPlane(bool near);
    void ShowMaskRows();
    void SetHollowOutMask();
    void ShowLocatorRows();
    void ShowControllerRow();
};

/// Motion paths: create one, add, edit and take back its points, choose one from the list; and the top menu's row
/// for the selected path.
class BMPathInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMPathInfo_BtnClick";
    static constexpr std::string_view menuKey = "MAIN_UI_BOTTOM_EVENT_BMPathInfo_menuKey";
    static constexpr std::string_view subKey = "MAIN_UI_BOTTOM_EVENT_BMPathInfo_subKey";
    static constexpr std::string_view kCreateTimer = "BMPathInfo_OperPathCreate";

    int curSelectIndex = 0;  ///< The entity index of the chosen path; 0 for none.
    bool isAddPoint = false;

    BMPathInfo();

    void OnRootBtnClick(bool isOn, const std::any& ignored);
    void OnSubBtnClick(bool isOn, const std::any& parameter);
    void OnMenuBtnClick(bool isOn, const std::any& label);

private:
    void SendPath(pb::OperPath::OperType type, int index, bool on = false);
};

/// Global and area winds: create them, and edit one at a time from a working copy that goes out whole.
class BMAssistWindInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAssistWindInfo_RootClick";
    static constexpr std::string_view subKey = "MAIN_UI_BOTTOM_EVENT_BMAssistWindInfo_subKey";
    static constexpr std::string_view menuKey = "MAIN_UI_BOTTOM_EVENT_BMAssistWindInfo_menuKey";
    static constexpr std::string_view subInput = "MAIN_UI_BOTTOM_EVENT_BMAssistWindInfo_subInput";
    static constexpr std::string_view kCreateTimer = "BMAssistWindInfo_OnRootBtnClick";

    int optIndex = 0;  ///< The entity index of the wind being edited.
    pb::WindInfo wInfo;

    BMAssistWindInfo();

    void OnRootBtnClick(bool isOn, const std::any& parameter);
    void OnSubBtnClick(bool isOn, const std::any& parameter);
    void OnMenuBtnClick(bool isOn, const std::any& parameter);
    void OnValueChange(int value, const std::any& parameter);

private:
    void ShowWinds();
    void ShowWind(int index);
    /// Takes the edited wind's stored settings as the copy; false when that wind is gone.
    bool Fresh();
    void SendUpdate();
};

/// Interactive events and storyboard shots, carried out by the interaction-point service directly.
class BMAssistEventInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_RootClick";
    static constexpr std::string_view subKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_subKey";
    static constexpr std::string_view eventKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_eventKey";
    static constexpr std::string_view eventKey1 = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_eventKey1";
    static constexpr std::string_view subInput = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_subInput";
    static constexpr std::string_view subInput1 = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_subInput1";
    static constexpr std::string_view bindKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_bindKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMAssistEventInfo_inputKey";
    /// The longest shot name that is taken; a longer one is refused with a tip.
    static constexpr size_t kMaxNameLength = 64;

    std::vector<Ref<Kuvo3::ArchivePoint>> points;  ///< The event markers listed in row 2.
    Ref<Kuvo3::ArchivePoint> curPoint;
    std::vector<pb::KuvoContent> storyBoards;  ///< The shots listed in row 2.
    std::optional<pb::KuvoContent> curStb;
    std::string savename;

    BMAssistEventInfo();

    void OnRootBtnClick(bool isOn, const std::any& label);
    void OnSubBtnClick(bool isOn, const std::any& label);
    void OnEventBtnClick(bool isOn, const std::any& index);
    void OnSubInputBtnClick(bool isOn, const std::any& label);
    void OnBindBtnClick(bool isOn, const std::any& parameter);
    void OnEventBtnClick1(bool isOn, const std::any& index);
    void OnSubInputBtnClick1(bool isOn, const std::any& label);
    void OnInputChange(const std::string& text, const std::any& none);

private:
    void ShowEvents();
    void ShowShots();
    void ShowBindings();
    void CreateEvent(pb::Point3DExt::PointType type);
};

/// Turns the top menu's "模板编辑" into showing or hiding the storyboard template editor.
class BMPrePosingInfo {
public:
    static constexpr std::string_view evtKey = "BMPrePosingInfo_EVENT";
    BMPrePosingInfo();
    void OnRootBtnClick(bool isOn, const std::any& label);
};

}  // namespace KuvoLab
