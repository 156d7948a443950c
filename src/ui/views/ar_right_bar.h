#pragma once

#include <optional>
#include <string>

#include "common/views/base_view.h"

namespace platform {
class RectTransform;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The bar at the right edge while the scene is placed in augmented reality: leave AR, place the scene again, take a
/// photo, and the switches of size, recording, shadow, facing, animation and the camera's picture behind the scene.
/// Every control sends one `ArOperation` through the inbound queue. It finds its controls below "parent" when it is
/// made; each time it is shown its switches start over, the camera's picture on and everything else off.
class ArRightBar final : public BaseView {
public:
    Ref<RectTransform> dragRect;  ///< "parent": the strip holding every control.
    Ref<Toggle> sizeTog, videoTog, shadowTog, dirTog, animTog, bgTog;
    /// The height at which the strip rests, taken from the template: below the top rows in either orientation.
    std::optional<float> restHeight;

    void Init() override;

    /// Hugs the right edge of the bar's rectangle, at the fixed height of its template.
    void ResetPos();

private:
    void OnEnable() override;
    void OnDisable() override;
    void ResetSwitches();
    void OnChangeOrientation(bool isPortrait);
    void OnHeadStatus(bool isOn);
};

/// A status strip with the version line and a message line. Nothing in the current layout shows it.
class BottomBar final : public BaseView {
public:
    Ref<Text> versionTe;
    Ref<Text> cmdTe;

    void OnShow() override;
    /// Asks the lab server for the version and shows it without its quotes; a failure is logged and changes nothing.
    void ReadVersion();
    /// Shows `msg` in opaque white; with `isToon` it fades out over 7 seconds.
    void ShowTipsView(const std::string& msg, bool isToon);

private:
    Routine RequestVersion();
    Routine FadeOut();

    RoutineHandle fade_;
};

}  // namespace KuvoLab
