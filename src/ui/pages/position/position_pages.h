#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

// The position pages of the bottom bar: each builds its rows and listens to its own keys from its constructor, and
// lives as long as the editor. Their rows hang under the position category row, whose row is `optIndex`. Main thread
// only.

/// Resets and uniform scale, display (shown, shadow casting, draw style), the pivot and the magnet of the selection.
class BottomMenuPositionInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BOTTOMMENU_POSITION_EVENT";
    static constexpr std::string_view valueKey = "MAIN_UI_ON_BOTTOMMENU_POSITION_VALUE";
    static constexpr std::string_view magneticsmKey = "MAIN_UI_ON_BOTTOMMENU_POSITION_magneticsmKey";
    static constexpr std::string_view magneticsmAxisKey = "MAIN_UI_ON_BOTTOMMENU_POSITION_magneticsmAxisKey";
    static constexpr std::string_view kDisplayTimer = "OnDisplayChildBtnClick_UpdateUI";
    /// The row that holds the position category row: 3 for a camera or a light, else 1.
    static int& optIndex();

    /// Run once when the user leaves the menu while adjust-pivot mode is on from this page.
    std::function<void()> onUIChange;

    BottomMenuPositionInfo();
    /// Shows the pivot row again, its "调整轴心" showing the mode that a pending switch sets: selected when the mode
    /// is off now. With `isOn` false the row is only removed.
    static void RefreshMainBomUIPos(bool isOn = true);

    void OnBtnClick(bool isOn, const std::any& parameter);
    void OnValueChange(const std::string& text, const std::any& parameter);
    void SetMagnetismType(bool isOn, const std::any& type);
    void SetMagnetismAxisType(bool isOn, const std::any& type);
    void OnUndoFinish(pb::Command::Method method);

private:
    void ShowDisplayRow(bool isOn);
    void ShowPivotRow(bool isOn);
    void ShowMagnetRow(bool isOn);
    void OnDisplayChild(bool isOn, const std::string& name);
    void OnPivotChild(bool isOn, const std::string& name);
    void OnMagnetChild(bool isOn, const std::string& name);
    void OnRowRemoved(int row);
    void StopWatchingRows();
};

/// The lock row of the position row's modes: for each axis a lock, the typed value and a key button; and the resets.
class BMPositionLockInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_BtnClick";
    /// The channel box's drags post it; it is also the key of the timer that refreshes the channel box.
    static constexpr std::string_view updateUIValue = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_UpdateTran";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_subEvtKey";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMPositionLockInfo_Input";
    static constexpr std::string_view kRebuildTimer = "OnConstraintThreeBtnClick";

    std::string curOptType;  ///< "位移", "旋转" or "缩放"; empty at start.
    const std::map<std::string, pb::SublineOptMode> dic{
        {"位移", pb::SublineOptMode::Move}, {"旋转", pb::SublineOptMode::Rotate}, {"缩放", pb::SublineOptMode::Scale}};
    /// The first selected object at the last click of the position row.
    Ref<Kuvo3::ArchiveBase> curTartget;

    BMPositionLockInfo();
    ~BMPositionLockInfo();
    BMPositionLockInfo(const BMPositionLockInfo&) = delete;
    BMPositionLockInfo& operator=(const BMPositionLockInfo&) = delete;

    bool isStartReceive() const { return receiving_; }
    /// Follows gizmo drags while true.
    void isStartReceive(bool on);

    void OnBtnClick(bool isOn, const std::any& label);
    void OnSubBtnClick(bool isOn, const std::any& parameter);
    void OnInputChange(const std::string& text, const std::any& parameter);
    void UpdateBottomIndex(bool isOn, const std::any& row);
    void RemoveRowBottom(int row);
    void OnUndoFinish(pb::Command::Method method);
    /// Rebuilds the lock row of the chosen mode, when an object is selected.
    void UpdateUIShow();

private:
    void OnGizmoDrag(Ref<Transform> target, Vec3 change);
    bool receiving_ = false;
};

/// Aligns the selection to an object tapped in the view: along X, Y and Z and in rotation, each switchable.
class BMPosAlignInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_BMPosAlignInfo_evtKey";
    static constexpr std::string_view subEvtKey = "MAIN_UI_ON_BMPosAlignInfo_subEvtKey";
    static constexpr std::string_view alignTypeEvtKey = "MAIN_UI_ON_BMPosAlignInfo_alignTypeEvtKey";

    bool alignX = true, alignY = false, alignZ = false, alignRotate = false;
    /// Set while the page waits for a tap in the view.
    std::function<void(const pb::BindObject&)> onfind3DObjEvt;

    BMPosAlignInfo();

    void OnBtnClick(bool isOn, const std::any& label);
    void OnSubBtnClick(bool isOn, const std::any& label);
    void OnAlignTypeBtnClick(bool isOn, const std::any& label);
    void OnFind3DObjResult(const pb::BindObject& result);
    /// A tap that found nothing to align to: says why and stops waiting, keeping the target there was.
    void OnFind3DObjMissed(const std::string& reason);
    void OnUIStateChange(int row);

private:
    void ShowAlignRow(const std::string& name);
    void AddFind3DEvent(std::function<void(const pb::BindObject&)> action);
    void RemoveFind3DEvent();
    void OnFind3DTargetToBindAlign(const pb::BindObject& result);
    void AlignAll();
    int targetIndex_ = 0;     ///< The entity index of the last tapped target; 0 for none.
    std::string targetName_;  ///< Its name as the align row shows it.
};

}  // namespace KuvoLab
