#pragma once

#include <string>
#include <vector>

#include "platform/base/event.h"
#include "platform/math/color.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Material;
class Picture;
class RawImage;
class ScrollView;
class Slider;
class Text;
class Toggle;
}  // namespace platform

namespace KuvoLab {

class ColorPicker;

/// The view has a field named after the picker's class.
using PickerRef = Ref<ColorPicker>;

/// A row of titled items of which one is shown at a time, stepped through by its two arrows.
class HorizontalSelector final : public Component {
public:
    Ref<Text> title;             ///< Shows the current item's title.
    Ref<Button> previous, next;  ///< Step back and on, wrapping round.
    Event<int> changed;          ///< With the new index, on every step.

    const std::vector<std::string>& Items() const { return items_; }
    /// -1 while there is no item.
    int Index() const { return index_; }
    void AddItem(std::string itemTitle);
    void ClearItems();
    void Step(int by);

private:
    void OnCreate() override;
    void ShowTitle();

    std::vector<std::string> items_;
    int index_ = -1;
};

/// Edits one material directly through its shader properties: base colour, metallic, smoothness, normal scale and
/// emission with an HDR factor. The edits go past the command queue and the history.
class MatPanel final : public Component {
public:
    Shared<Material> _currentMat;
    Ref<RawImage> _baseMap, _metalicMap, _normalMap, _emissionMap;
    Ref<Picture> _baseColor, _emissionColor;
    Ref<Slider> _metalValue, _smoothValue, _normalScale, _hdrSlider;
    Ref<Toggle> _emissionToggle;
    Ref<Transform> _colorWindow;
    Ref<ColorPicker> picker;
    Ref<Button> baseMapBtn, emissionBtn;
    Color oldColor = kWhite;
    Color currentColor = kWhite;
    std::string targetColorKey;  ///< The property that the colour window edits; empty while it is closed.

    /// Shows the material and rewires the controls to it; showing writes nothing to it.
    void SetMaterial(Shared<Material> material);
    void ToggleEmission();
    /// Takes the picker's colour into the target property, scaled by two to the power of the HDR slider when that is
    /// not 0.
    void OnPickColor();
    void OnConfirmColor();
    void OnCloseColor();

private:
    void OnCreate() override;
    void OpenColor(const Ref<Picture>& swatch, const char* property);
};

/// A model-inspection view: the current model's materials, its built-in clips, a sample model, the gradient
/// background and the grid, and post-processing values, which it posts as events.
class ModelView final : public BaseSimpleView {
public:
    Ref<Transform> btn_open, btn_scene, btn_light, btn_mat, btn_volume, btn_anim;
    Ref<ScrollView> volumePanel;
    Ref<Transform> scenePanel;
    Ref<Transform> matList;  ///< Its first child is the row that the others copy.
    Ref<MatPanel> matPanel;
    Ref<Transform> animPanel;
    Ref<SceneObject> cc3;  ///< A sample model.
    PickerRef shadowPicker;
    Ref<Button> bgUpBtn, bgGroundBtn;
    Ref<Transform> ColorWindow;
    PickerRef ColorPicker;
    int bgTarget = 0;  ///< 0 while the upper colour is edited, 1 while the ground colour is.
    Color oldColor1, oldColor2;
    Ref<Slider> animSlider;
    Ref<HorizontalSelector> selector;
    std::string currentAnimString;

    void BindEvent() override;
    void Init() override {}

    void ShowCC3(const Ref<Toggle>& toggle);
    void ShowFloatWindow(const Ref<Toggle>& toggle);
    void OnDisableScroll(const Ref<ScrollView>& scroll);
    void OnEnableScroll(const Ref<ScrollView>& scroll);
    void UpdateMatView();
    void OnSelectMaterial(const Ref<Toggle>& toggle);
    void OpenImporter(const Ref<Toggle>& toggle);
    void OpenSceneSetting(const Ref<Toggle>& toggle);
    void OpenMatSetting(const Ref<Toggle>& toggle);
    void OpenAminSetting(const Ref<Toggle>& toggle);
    void OnUpdateAnim(bool isShow);
    void OnPlayerAnim(const Ref<Toggle>& toggle);
    void OnChangeAnimation();
    void OnAnimSlider();
    void SwitchBackground(const Ref<Toggle>& toggle);
    void OnOpenBGColorPicker(const PickerRef& picker);
    void OnChangeBgColor(bool isChange);
    void SwitchGridLine(const Ref<Toggle>& toggle);
    void SwitchGizmo(const Ref<Text>&) {}
    void OpenLightSetting(const Ref<Toggle>&) {}
    void OpenVolumeSetting() {}

    // Post-processing: each posts the control's value with the number that its object is named by.
    void SetGrain(const Ref<Slider>& slider);
    void SetCa(const Ref<Slider>& slider);
    void SetVa(const Ref<Slider>& slider);
    void SetBloom(const Ref<Slider>& slider);
    void SetColor(const Ref<Slider>& slider);
    void SetDof(const Ref<Slider>& slider);
    /// Posts on the depth-of-field key, as `SetDof` does.
    void SetColorTone(const Ref<Slider>& slider);
    void OnColorPickerClick(const PickerRef& picker);
    void OnColorToneSlier(const Ref<Slider>& slider);
    void OnColorToneSwitch(const Ref<Toggle>& toggle);
    void SetOnVolume(int type);
    void SetOffVolume(int type);

protected:
    void OnDestroy() override;
};

/// The number that an object's name starts with; 0 when it starts with none.
int NumberInName(const SceneObject& object);

}  // namespace KuvoLab
