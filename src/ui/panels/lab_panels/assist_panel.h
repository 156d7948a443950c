#pragma once

#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Picture;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The view's tools and the sky behind the scene: one flat colour, or a gradient of two, written to every grid object.
class AssistPanel final : public BaseSimpleView {
public:
    // From the template.
    Ref<Button> angleBtn, assistBtn, locationBtn, importImgBtn;
    Ref<Toggle> gradientTog;  ///< With `fillTog`, one exclusive pair: the sky's mode.
    Ref<Picture> gradientImg1, gradientImg2;
    Ref<Toggle> fillTog;
    Ref<Picture> fillImg;

    void OnAngleBtnClick();
    void OnAssistBtnClick();
    void OnLocationBtnClick();
    void OnImportImgBtnClick();
    /// Each opens the colour picker only while its own mode is on.
    void OnFillBtnClick();
    void OnGradient1BtnClick();
    void OnGradient2BtnClick();
    void OnFillTogValueChange(bool isOn);
    void OnGradientTogValueChange(bool isOn);
    /// Shows the sky of the scene's grid objects in the controls, without writing to it.
    void UpdateSky();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace KuvoLab
