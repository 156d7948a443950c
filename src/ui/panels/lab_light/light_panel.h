#pragma once

#include <vector>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Light;
class Picture;
class RawImage;
class Slider;
class Text;
class Texture;
class Toggle;
}  // namespace platform

namespace Kuvo3 {
class ArchiveLight;
}

namespace KuvoLab {

class DynamicLayout;

/// The lab's light panel: lists the scene's lights, makes, copies and deletes them through the light service, and
/// edits the current light's engine light directly (on, colour, intensity, range, spot angles, cookie, shadows). Its
/// edits go past the command queue and the history; only a pick in the list is a command, `SelectObject`.
///
/// The scene's main directional light (its directional light of the lowest light index) can be neither copied nor
/// deleted, and no directional light is made here. Sliders run from 0 to 100, which each handler maps onto the light's
/// own range as the channel table gives it, and a light shown puts each slider at the position of its value.
class LightPanel final : public BaseSimpleView {
public:
    // From the template.
    Ref<DynamicLayout> lightLayout;
    Ref<Button> newBtn1, newBtn2, newBtn3, copyBtn, deleteBtn, colorBtn;
    Ref<Slider> rangeSlider, angleMinSlider, angleMaxSlider, intensitySlider, strengthSlider, cookieSlider;
    Ref<Text> rangeTe, angleMinTe, angleMaxTe, intensityTe, strengthTe, cookieTe;
    Ref<Picture> colorImg;
    Ref<Toggle> activeTog, cookieTog, shadowTog1, shadowTog2, shadowTog3;
    Ref<RawImage> cookieRaw;
    /// Kept for templates that carry them; the panel reads none of them, and its own template has none.
    Ref<Toggle> areaTog, typeTog, waiTog, selfTog, acuTog, banTog, yunTog, huiTog, wuTog;
    Ref<Button> aboutBtn;

    std::vector<Ref<ArchiveLight>> lightNodes;
    Ref<ArchiveLight> curNode;

    void UpdateLightList();
    /// Takes the light as the current one and shows its values, changing none of them.
    void UpdateSelectUI(const Ref<ArchiveLight>& light);

    void OnNewBtnClick(int index);
    void OnCopyBtnClick();
    void OnDeleteBtnClick();
    void OnActiveTogChange(bool isOn);
    void OnColorBtnClick();
    void OnIntensitySliderChange(float v);
    void OnRangeSliderChange(float v);
    void OnAngleMinSliderChange(float v);
    void OnAngleMaxSliderChange(float v);
    void OnCookieSizeSliderChange(float v);
    void OnShadowSliderChange(float v);
    void OnCookieTogChange(bool isOn);
    void OnShadownTogChange(bool isOn);
    void OnSelectLight(const Ref<ArchiveLight>& light);
    void OnGetTexture(const Shared<Texture>& texture);
    /// Posts the slider's value, unscaled, with the number that its object is named by.
    void SetBloom(const Ref<Slider>& slider);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The current light's engine light; none without one.
    Ref<Light> Current() const;
    bool IsMainDirectional() const;
};

/// Registers the light panel's template.
void RegisterLightPanelTemplate();

}  // namespace KuvoLab
