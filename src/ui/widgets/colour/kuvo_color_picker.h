#pragma once

#include <functional>
#include <string>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "ui/framework/base_view.h"

namespace platform {
class Canvas;
class Picture;
class RectTransform;
class Slider;
class TextInput;
}  // namespace platform

namespace KuvoLab::ColorUiTools {

class ColoredTape;

using ColorPickerEvent = Event<Color>;

/// "RRGGBBAA" in upper-case hexadecimal, each channel the integer part of channel × 255, two digits at least; a
/// typed channel beyond 0..255 keeps all its digits, and a negative one is written with its sign.
std::string DecimalToHexadecimal(Color color);

/// The integer part of a channel × 255, as the number fields show it.
int ChannelByte(float channel);

/// A colour picker with four ways to one RGBA colour: a saturation and brightness palette over a hue strip, a slider
/// and a number field for each channel, and a hexadecimal read-out. Every change is raised on `onPicker` at once.
class KuvoColorPicker : public Component {
public:
    ColorPickerEvent m_onPicker;
    Color m_Color = kWhite;
    Ref<Transform> m_transform;
    Ref<Transform> m_colorPalette;
    Ref<Transform> m_coloredPate;
    Ref<Picture> m_mainColorTape;
    Ref<ColoredTape> m_firstLayerCT, m_secondLayerCT;
    Ref<Slider> m_verticalCTSlider;  ///< The hue handle; the picker reads it as 0 at the top of the strip.
    Ref<ColoredTape> m_verticalFirstCT;
    Ref<TextInput> m_rValue, m_gValue, m_bValue, m_aValue;
    Ref<Slider> m_rSlider, m_gSlider, m_bSlider, m_aSlider;
    Ref<ColoredTape> m_rColoredTape, m_gColoredTape, m_bColoredTape, m_aColoredTape;
    Ref<TextInput> m_hexColor;
    Ref<Transform> m_nonius;

    Color GetColor() const { return m_Color; }
    /// Stores the colour, shows it in every control, and raises `onPicker`.
    void SetColor(Color color);
    ColorPickerEvent& onPicker() { return m_onPicker; }

    /// Takes the palette's colour at the cursor, keeping the alpha.
    void SuckColorByNonius(Vec2 noniusPos);
    /// The palette's colour at a point of it: the upper layer over the lower one.
    Color MixAt(Vec2 position);

    /// The hue handle's place, 0 at the top of the strip and 1 at the bottom.
    float HueHandle() const;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnChannelSlider(int channel, float value);
    void OnRedSlider(float value) { OnChannelSlider(0, value); }
    void OnGreenSlider(float value) { OnChannelSlider(1, value); }
    void OnBlueSlider(float value) { OnChannelSlider(2, value); }
    void OnAlphaSlider(float value);
    void OnHueSlider(float value);
    void OnChannelText(int channel, const std::string& text);
    void OnRedText(const std::string& text) { OnChannelText(0, text); }
    void OnGreenText(const std::string& text) { OnChannelText(1, text); }
    void OnBlueText(const std::string& text) { OnChannelText(2, text); }
    void OnAlphaText(const std::string& text) { OnChannelText(3, text); }
    void ListenToFields(bool listen);
    void SetHueHandleSilently(float fromTop);
    /// Gives the palette's lower layer the stops (white, the hue under the strip's handle).
    void ShowHueOfHandle();
    void SetNoniusPositionByColor();

    bool fieldsListening_ = false;
};

/// The pointer side of the palette: a press or a drag puts the cursor under the pointer, and while the pointer is
/// held the picker takes the colour under the cursor once a frame.
class ColorPalette : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
public:
    Ref<SceneObject> obj;
    Ref<KuvoColorPicker> m_colorPicker;
    Ref<Transform> m_transform;
    Ref<Transform> m_nonius;
    bool m_canDrag = false;
    Vec2 m_size;
    float m_halfX = 0, m_halfY = 0;
    Ref<RectTransform> canvasRect;

    void ResetNoniusPosition(Vec2 position);
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    void OnStart() override;
    void Update() override;
    Vec2 PointerInPalette(Vec2 screen) const;
};

/// The shared pop-up around a picker: hands every colour that the picker takes to the caller's callback.
class KuvoColorPickerView : public BaseView {
public:
    using Action = std::function<void(Color)>;

    /// The one shared view of this engine, made on first use; empty until then and once it has been destroyed.
    static Ref<KuvoColorPickerView>& view();
    Action action;
    Ref<KuvoColorPicker> colorPicker;

    /// Makes the view the first time, shows it and takes the callback.
    static Ref<KuvoColorPickerView> SetShow(Action _action);
    void SetAction(Action _action) { action = std::move(_action); }
    void SetColor(Color color);

    void Init() override;
    void BindEvent() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnPicked(Color color);
};

}  // namespace KuvoLab::ColorUiTools
