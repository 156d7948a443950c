#pragma once

#include <string>
#include <vector>

#include "common/views/base_view.h"
#include "messages/Painting.pb.h"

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

/// The test panel: the page focus of the host simulator, and its 2D test pages; template "ui/testpanel/testpanel".
class TestPanel final : public BaseSimpleView {
public:
    Ref<Button> focusBtn, getNormal2DBtn, getManga2DBtn, shotBtn;
    /// Opens the panel of the developers' test scenes.
    Ref<Button> scenesBtn;

    /// Captures the render as a 2D picture and hides the panel.
    void SendShot();
    /// Hides the panel and toggles the page focus.
    void OnFocusBtnClick();
    /// The comic test pages, "漫[name]", listed below the button; a pick opens that page on a reset scene.
    void OnGetNormal2D();
    /// The illustration test pages, "插[name]", likewise.
    void OnGetManga2D();

    void Init() override;

protected:
    void OnDisable() override;

private:
    void OpenPages(const Ref<Button>& anchor, pb::OpenPainting::PaintingType type, std::string_view format);
};

/// The developers' test scenes, one cell each: a tap sets one up, with the objects and the script it tries, and a
/// second tap takes it down; template "ui/testscenepanel/testscenepanel". Hiding the panel leaves them up, until it is
/// shown again; switching the developer mode off takes them all down.
class TestScenePanel final : public BaseSimpleView {
public:
    struct Scene {
        std::string label;
        Ref<Button> button;
        Ref<SceneObject> stage;   ///< Its objects in the scene, while it is up.
        Ref<SceneObject> canvas;  ///< Its parts on the editor's canvas, while it is up.
    };
    std::vector<Scene> scenes;

    /// Sets up the test scene of that label, or takes it down when it is up.
    void Toggle(std::string_view label);
    /// Whether the test scene of that label is up.
    bool IsUp(std::string_view label) const;
    /// Takes every test scene down.
    void Clear();

    void Init() override;
    using BaseSimpleView::OnShow;
    void OnShow() override;

private:
    void Place();
};

/// Adds the templates of the developer panels.
void RegisterDebugTemplates();

}  // namespace KuvoLab
