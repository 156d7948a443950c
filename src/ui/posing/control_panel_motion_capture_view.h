#pragma once

#include <string>

#include "ui/posing/control_panel_base_view.h"

namespace platform {
class RawImage;
class Texture;
}  // namespace platform

namespace KuvoLab {

class ButtonGroup;

/// The floating picture of what the capture sees, beside the control panel while the capture view shows.
class MotionCaptureViewer final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/MotionCapturerViewer";

    Ref<RawImage> image;

    /// Makes the viewer from its template under `parent`.
    static Ref<MotionCaptureViewer> Create(Ref<Transform> parent);
    void Init() {}
    void Refresh(Shared<Texture> tex);
    void Show();
    void Hide();

protected:
    void OnDestroy() override;
};

/// The front of motion capture: which source (photo, video, camera), which kind (body, hands, face), which lens,
/// which body parts and hands follow, pausing, turning and flipping the preview, and saving the captured pose. It
/// talks to the capture only through the motion-capture events.
class ControlPanelMotionCaptureViewNew final : public ControlPanelBaseView {
public:
    enum class CaptureType { Body = 0, Hand = 1, Face = 2 };

    static constexpr std::string_view viewEventKey = "CONTROL_PANEL_MOTION_CAPTURE_VIEW_NEW_EVENT";
    static constexpr std::string_view setTexureEventKey = "CONTROL_PANEL_MOTION_CAPTURE_VIEW_NEW_TEXTURE_EVENT";

    bool isMocaping = true;
    Ref<MotionCaptureViewer> viewer;  ///< Made on the first `Show`.
    Ref<RawImage> image;              ///< The preview inside the view.
    std::string curCaptureWay;        ///< "使用照片", "使用视频" or "使用镜头"; empty before one is chosen.
    CaptureType captureType = CaptureType::Body;

    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    void Show() override;
    void Hide() override;
    void Refresh() override;
    void UpdateData() override;
    void UpdateSelect(const std::vector<std::string>&) override {}
    void OnBtnClick(bool isOn, const std::any& param) override;
    /// Rebuilds the grids for another kind; nothing for the kind shown.
    void SwitchCaptureType(CaptureType type);

protected:
    void OnCreate() override;

private:
    void SwitchButton(const std::string& name, ButtonState state);
    void OpenCapture();
    bool IsOn(const std::string& name) const;
    /// Saves what the current kind captures (the body, the face, or each captured hand) and says how it went.
    void SaveCapture();
};

/// An older capture view with one row of buttons, which works only where a template carries it.
class ControlPanelMotionCaptureView final : public ControlPanelBaseView {
public:
    static constexpr std::string_view viewEventKey = "CONTROL_PANEL_MOTION_CAPTURE_VIEW_EVENT";
    static constexpr std::string_view imageEvent = "CONTROL_PANEL_MOTION_CAPTURE_VIEW_IMAGE";

    Ref<RawImage> image;
    Ref<ButtonGroup> buttonGroup;

    void Refresh() override;
    void RefreshImage(const Shared<Texture>& tex);
    void UpdateSelect(const std::vector<std::string>&) override {}
    void OnBtnClick(bool isOn, const std::any& param) override;

protected:
    /// Listens on its keys; it has no corner grids.
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace KuvoLab
