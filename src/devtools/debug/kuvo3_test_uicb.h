#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace KuvoLab {

/// The test button panel of developers: each button or drop-down sends the engine one command, as a host would;
/// template "ui/kuvo3testuicb/kuvo3testuicb".
class Kuvo3TestUICB final : public BaseSimpleView {
public:
    /// A choice among a few options, shown as its current option; a tap lists them.
    struct DropDown {
        Ref<Button> button;
        Ref<Text> label;
        std::string title;
        std::vector<std::string> options;
        std::function<void(int)> changed;
        int value = 0;
    };

    /// The view mode last chosen by the view-mode button: 0 default, 1 camera, 2 mixed.
    int mode = 0;
    /// The scene choice, the gizmo's operation, the bones shown and the gizmo's space.
    DropDown sceneDrop, sublineDrop, ikfkDrop, spaceDrop;
    /// The plain buttons, each bound to the operation of its label.
    std::vector<Ref<Button>> buttons;

    void OnInitSceneSelected(int index);
    /// Opens a page with nothing set, not even its size.
    void OnOpenPainting();
    void OnClickLoadAsset();
    /// The scratch scene.
    void OnClickLoadKuvoScene();
    void OnClickSaveKuvoScene();
    void OnClickAddActorQuick() {}
    void OnClickPlayPose();
    /// Deletes what is selected.
    void OnClickDelCurTarget();
    /// A capture of the view, guides and sky included, to "Tmp/TmpCaptureTo2D.png" in the data folder.
    void OnClickCapture();
    /// Steps through the default, camera and mixed views.
    void OnClickOpenPting();
    void OnSublineTogChange(int index);
    void OnIKFKTogChange(int index);
    void OnSpaceTogChange(int index);

    /// Lists the options of a drop-down below it; a pick shows it and reports it.
    void OpenDropDown(DropDown& drop);

    void Init() override;

protected:
    void OnDisable() override;
};

}  // namespace KuvoLab
