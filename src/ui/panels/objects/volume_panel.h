#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/render_events.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Slider;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The scene's render settings: the sky's exposure and turn, one switch per post effect of the scene's volume, and
/// four buttons that open a pop-up list of looks whose items only name themselves on the feedback line.
class VolumePanel final : public BaseSimpleView {
public:
    // From the template.
    Ref<Button> styleBtn, matBtn, filterBtn, renderBtn;
    Ref<Toggle> effectTog;
    Ref<Slider> slider1, slider2;  ///< The sky's exposure and its turn in degrees.
    /// One switch per effect, each named by the number of its type.
    std::map<RENDER_TYPE, Ref<Toggle>> toggleDict;

    /// Reads the sky's exposure and turn into the sliders, without reporting.
    void OnShow() override;
    void OnStyleBtnClick();
    void OnMatBtnClick();
    void OnFilterBtnClick();
    void OnRenderBtnClick();
    void OnEffectTogChange(bool isOn);
    void OnSliderSky(float value);
    /// The turn is kept in whole degrees, cut towards zero.
    void OnSliderSkyRotate(float value);
    /// Switches the effect that the toggle is named after, while the view camera's object is active.
    void OnToggleVolume(const Ref<Toggle>& toggle);
    /// Sets every effect switch from the scene's volume, adding each missing effect switched off.
    void CheckVolumeStatus();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    void OpenList(const Ref<Button>& button, std::string_view tip, std::vector<std::string> items);
};

}  // namespace KuvoLab
