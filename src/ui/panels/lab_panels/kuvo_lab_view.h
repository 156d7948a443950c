#pragma once

#include "ui/framework/base_view.h"

namespace platform {
class Text;
class Toggle;
class ToggleGroup;
}  // namespace platform

namespace KuvoLab {

class LeftBar;

/// The lab's main panel of tab rows, which folds away to a single show button. Its tabs open the sub-panels under
/// `panels`; its buttons post the events the lab's managers act on, and change the scene only through them.
class KuvoLabView final : public BaseSimpleView {
public:
    // From the template.
    Ref<Transform> btnShowUI;  ///< Shown while the view is folded away.
    Ref<Transform> mainPanel;
    Ref<Transform> panels;  ///< Its direct children are the sub-panels.
    Ref<ToggleGroup> topGroup, btmGroup;
    /// Found in the scene on first use when the template leaves it empty.
    Ref<LeftBar> leftBar;

    void OnShow() override;
    void OnHide() override;
    /// Closes every sub-panel and switches every tab of both rows off, each tab reporting it.
    void Clear();
    void CloseAllTab() { Clear(); }

    /// Folds the view away to its show button.
    void BtnHide();
    /// Closes the tabs and has the scene reset.
    void BtnReset();
    /// Opens the actor panel, only as its tab goes on.
    void BtnActor(const Ref<Toggle>& toggle);
    void BtnShot(const Ref<Toggle>& /*toggle*/) {}
    void BtnShowOutline(bool /*isShow*/) {}
    /// Closes the tabs and has the server's resource list fetched again.
    void BtnDown();
    void BtnAnimView();
    /// Has an empty image plane put in front of the camera.
    void BtnCreatePlane();
    /// Enters the scene-loading scene and runs it, or goes back to the lab's scene.
    void OnEnterLoadScene(bool isLoad);
    void OnChangeRunScene(bool isOpen);
    /// Flips the IK mode and names the one now in use in `text`.
    void OnChangeIK(const Ref<Text>& text);
    void OnAddEffectTogValueChange(bool isOn);
    /// Shows or hides the scene's left bar, when there is one.
    void OnLeftbarEnableTogChange(bool isOn);
    void OnTestTogValueChange(bool isOn);
    /// Asks the lab server for its version; the test component keeps the answer. A failed request changes nothing.
    void UpdateVersion();

protected:
    void OnCreate() override;

private:
    void Expand();
};

}  // namespace KuvoLab
