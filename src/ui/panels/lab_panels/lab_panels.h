#pragma once

#include "ui/framework/base_view.h"

namespace platform {
class Toggle;
}  // namespace platform

namespace KuvoLab {

// The small panels that the lab view's tabs open, each a few posts of the lab's events: they only make sense as the
// lab view's tabs, and are declared together.

/// The cached figures, props, poses and animations, one list for each tab of its own row; it shows itself when the
/// lab asks for the actor view.
class ActorPanel final : public BaseSimpleView {
public:
    void OnShow() override;
    void BindEvent() override;

private:
    void OnOpenActorView() { OnShow(); }
};

/// The cached scenes, textures and materials, one list for each tab of its own row, reset each time it is shown.
class ScenePanel final : public BaseSimpleView {
public:
    void OnShow() override;
};

/// Saves the scene into the temporary scene file, or loads it from there.
class SavePanel final : public BaseSimpleView {
public:
    void OnSaveClick();
    void OnLoadClick();
};

/// Captures the view as a picture to draw on.
class ShotPanel final : public BaseSimpleView {
public:
    void SendShot();
    void SendOpenManga();
};

/// Chooses one of the painting's pages.
class PaintPanel final : public BaseSimpleView {
public:
    void OnSelectPainting(int index);
};

class SettingPanel final : public Component {
public:
    void OpenAngleSetting(const Ref<Toggle>& /*toggle*/) {}
};

/// Registers the templates of the lab view and of its sub-panels.
void RegisterLabPanelTemplates();

}  // namespace KuvoLab
