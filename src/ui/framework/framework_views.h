#pragma once

#include <string>

#include "platform/runtime/tween.h"
#include "ui/framework/base_view.h"
#include "ui/framework/float_view.h"

namespace platform {
class Button;
class Graphic;
class ProgressBar;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The overlay of the main view, placed in the scene rather than made from a template. The coordinator's overlay
/// derives from it.
class MainUIView : public BaseView {
public:
    /// Once, when the main-UI manager first finds it.
    virtual void InitView() {}
};

/// Covers the screen with a progress bar and a line of text while something loads.
class LoadingView final : public BaseView {
public:
    Ref<ProgressBar> bar;
    Ref<Text> tip;
    Ref<Graphic> bg;

    using BaseView::OnShow;
    /// Shows the view at `value`, with its background opaque or see-through.
    void OnShow(float value, bool isShowBG);
    void BindEvent() override;
    /// Writes the text under the bar.
    void SetTips(const std::string& text);

protected:
    void OnDestroy() override;
};

/// The line of short messages: each replaces the last, and a message that is to go fades out.
class TipsView final : public BaseView {
public:
    static constexpr float kFadeSeconds = 7;

    Ref<Text> text;

    /// Shows `msg` in opaque white; with `isToon` it fades out over `kFadeSeconds`.
    void OnShowMessage(const std::string& msg, bool isToon);

private:
    TweenHandle fade_;
};

/// The start screen of the editor's first layout: import, gallery and download.
class StartView final : public BaseSimpleView {
public:
    Ref<Transform> btnImport, btnGallery, btnDownload;  ///< Pressed like buttons.

    void Init() override;
    /// Says that the start screen is to close; nothing else listens.
    void Close();
};

/// The IK tool window: T-pose, full body, extra bones and bone reset for the current model.
class ikView final : public BaseView {
public:
    Ref<Toggle> partToggle, fbToggle, boneToggle;
    Ref<Button> Tpose;
    Ref<Transform> drag;          ///< A handle whose parent is the window's movable frame.
    Ref<Transform> selectTarger;  ///< The current model, taken at every show.

    void Init() override;
    void OnShow() override;

    void SetTpose();
    void SwitchIK();
    void SwitchBone();
    void ResetBone();
};

}  // namespace KuvoLab
