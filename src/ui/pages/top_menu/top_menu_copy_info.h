#pragma once

#include <any>
#include <string_view>

namespace KuvoLab {

/// The copy, paste, pose-copy and delete rows.
/// Made once by the coordinator, right after `TopMenuInfo`; it listens to its own keys from its constructor for the
/// life of the front end. Main thread only.
class TopMenuCopyInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_ON_COPY_evtKey";
    static constexpr std::string_view copyPoseKey = "MAIN_UI_ON_COPY_copyPoseKey";
    static constexpr std::string_view deleteEvtKey = "MAIN_UI_ON_COPY_deleteEvtKey";

    TopMenuCopyInfo();

    /// Queues `CopyObject` with the operation that `obj` holds; the on-state does not matter.
    void OnBtnClick(bool isOn, const std::any& obj);
    void OnCopyPoseBtnClick(bool isOn, const std::any& obj);
    /// "删除自己" deletes the selection; "角色动画" and "删除动画" clear the keys of the selected objects only, as one
    /// undo step.
    void OnDeleteBtnClick(bool isOn, const std::any& obj);
};

}  // namespace KuvoLab
