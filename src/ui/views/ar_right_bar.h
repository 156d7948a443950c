#pragma once

#include <optional>

#include "ui/framework/base_view.h"

namespace platform {
class RectTransform;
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

}  // namespace KuvoLab
