#pragma once

#include "core/prelude.h"
#include "platform/scene/component.h"

namespace platform {
class Light;
class Slider;
class Toggle;
}  // namespace platform

namespace Kuvo3 {

/// A small panel that turns and dims the scene's lights directly, without commands: one toggle per light, named by
/// its number, two rotation sliders, an intensity slider and an on/off switch. Its template,
/// "Prefab/UIPrefabs/LightPanel", binds the controls to the operations below.
///
/// Light N is the light whose number (`ArchiveLight::lightIndex`) is N, whatever its kind has made its object's name.
class LightPanel : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/LightPanel";

    int currentLight = -1;  ///< None chosen yet.
    Ref<Toggle> switchBtn;
    Ref<Slider> x, y, indensity;
    Ref<Light> target;

    /// Chooses the light that the toggle names, when the toggle turned on.
    void OnToggleLight(Toggle& toggle);
    /// Chooses light `index`; a number without a light keeps the choice.
    void OnChangeLight(int index);
    /// Shows the chosen light's angles about x and y and its intensity, without writing them back.
    void UpdateValue();
    void OnSliderX();
    void OnSliderY();
    void OnSliderZ() {}
    void OpenLight(bool isOpen);
    void OnIndensity(Slider& slider);

private:
    void Listen(bool on);
};

void RegisterLightSliderPanelTemplate();

}  // namespace Kuvo3
