/*
 * Keeps one current colour and shows it in number fields, sliders, gradient tapes, a swatch and a
 * hexadecimal text, beside a palette with a draggable cursor. Changes to the colour pass through
 * `SetColor`, which refreshes those controls silently and then raises the picker's event; the
 * handlers around it bring the palette's lower layer and the hue handle into line. The palette
 * itself holds no colour: pointer events only move its cursor, and its frame update clamps the
 * cursor and, while the pointer is held, has the picker mix the two palette layers at that point.
 */
#include "ui/widgets/colour/kuvo_color_picker.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text_input.h"
#include "platform/math/scalar.h"
#include "ui/widgets/colour/colored_tape.h"

namespace KuvoLab::ColorUiTools {

namespace {

// Returns a reference, so the same lookup serves reading and writing a channel. The order 0 to 3
// for r, g, b, a must match the field and slider arrays that are indexed alongside it.
float& Channel(Color& color, int channel) {
    switch (channel) {
        case 0: return color.r;
        case 1: return color.g;
        case 2: return color.b;
        case 3: return color.a;
    }
    throw Error("A colour has no channel {}", channel);
}

// Throws with the path when the object or its component is absent, so a wrongly built layout fails
// while the picker is created and the handlers can use their parts without null checks.
template <class T>
Ref<T> Part(Transform& root, std::string_view path) {
    const Ref<Transform> found = root.Find(path);
    if (!found) throw Error("The colour picker has no part \"{}\"", path);
    const Ref<T> part = found->GetObject().GetComponent<T>();
    if (!part) throw Error("The colour picker's part \"{}\" lacks its component", path);
    return part;
}

}  // namespace

// Multiplied in float, as a typed number is divided when it is stored, so that every typed number shows again as
// itself; truncation keeps the sign of a negative channel.
int ChannelByte(float channel) { return ToInt(std::trunc(channel * 255.0f)); }

// Two digits per channel in the order RGBA, truncated rather than rounded: (1, 0.5, 0, 1) gives
// 255, 127, 0, 255 and so "FF7F00FF".
std::string DecimalToHexadecimal(Color color) {
    std::string hex;
    for (const float channel : {color.r, color.g, color.b, color.a}) {
        const int value = ChannelByte(channel);
        // A negative value is written as a minus and its magnitude, so -5 becomes "-05". It is
        // widened before the negation because the lowest int has no positive counterpart in an
        // int.
        hex += value < 0 ? fmt::format("-{:02X}", -static_cast<int64_t>(value)) : fmt::format("{:02X}", value);
    }
    return hex;
}

// ---- KuvoColorPicker

void KuvoColorPicker::OnCreate() {
    Transform& root = GetTransform();
    m_transform = root;
    m_colorPalette = Part<Transform>(root, "ColorPalette");
    m_coloredPate = Part<Transform>(root, "ColoredTapeSlider");
    m_mainColorTape = Part<Picture>(root, "MainColor");
    m_firstLayerCT = Part<ColoredTape>(root, "ColorPalette/FirstLayerColoredTape");
    m_secondLayerCT = Part<ColoredTape>(root, "ColorPalette/SecondLayerColoredTape");
    m_verticalCTSlider = Part<Slider>(root, "ColoredTapeSlider");
    m_verticalFirstCT = Part<ColoredTape>(root, "ColoredTapeSlider/FirstLayerColoredTape");
    m_rValue = Part<TextInput>(root, "RGBA/R/Value");
    m_gValue = Part<TextInput>(root, "RGBA/G/Value");
    m_bValue = Part<TextInput>(root, "RGBA/B/Value");
    m_aValue = Part<TextInput>(root, "RGBA/A/Value");
    m_rSlider = Part<Slider>(root, "RGBA/R/Slider");
    m_gSlider = Part<Slider>(root, "RGBA/G/Slider");
    m_bSlider = Part<Slider>(root, "RGBA/B/Slider");
    m_aSlider = Part<Slider>(root, "RGBA/A/Slider");
    m_rColoredTape = Part<ColoredTape>(root, "RGBA/R/Slider/ColoredTape");
    m_gColoredTape = Part<ColoredTape>(root, "RGBA/G/Slider/ColoredTape");
    m_bColoredTape = Part<ColoredTape>(root, "RGBA/B/Slider/ColoredTape");
    m_aColoredTape = Part<ColoredTape>(root, "RGBA/A/Slider/ColoredTape");
    m_hexColor = Part<TextInput>(root, "HexColor/Value");
    m_nonius = Part<Transform>(root, "ColorPalette/ColorNonius");

    // Connected only after all parts are found, since a single slider's handler writes to the
    // other controls too.
    m_rSlider->changed.Add(this, &KuvoColorPicker::OnRedSlider);
    m_gSlider->changed.Add(this, &KuvoColorPicker::OnGreenSlider);
    m_bSlider->changed.Add(this, &KuvoColorPicker::OnBlueSlider);
    m_aSlider->changed.Add(this, &KuvoColorPicker::OnAlphaSlider);
    m_verticalCTSlider->changed.Add(this, &KuvoColorPicker::OnHueSlider);
    // The hexadecimal field only shows the colour.
    m_hexColor->SetInteractable(false);
    SetColor(kWhite);
    // The palette runs from white to the hue under the strip's handle from the first time it shows.
    ShowHueOfHandle();
}

// The number fields listen while the picker runs, so that a picker that is shown again takes typed values at once.
void KuvoColorPicker::OnEnable() { ListenToFields(true); }
void KuvoColorPicker::OnDisable() { ListenToFields(false); }

// The flag makes repeated calls harmless: each handler is added once and removed once, however
// often the same state is asked for.
void KuvoColorPicker::ListenToFields(bool listen) {
    if (listen == fieldsListening_) return;
    fieldsListening_ = listen;
    if (listen) {
        m_rValue->changed.Add(this, &KuvoColorPicker::OnRedText);
        m_gValue->changed.Add(this, &KuvoColorPicker::OnGreenText);
        m_bValue->changed.Add(this, &KuvoColorPicker::OnBlueText);
        m_aValue->changed.Add(this, &KuvoColorPicker::OnAlphaText);
    } else {
        m_rValue->changed.Remove(this, &KuvoColorPicker::OnRedText);
        m_gValue->changed.Remove(this, &KuvoColorPicker::OnGreenText);
        m_bValue->changed.Remove(this, &KuvoColorPicker::OnBlueText);
        m_aValue->changed.Remove(this, &KuvoColorPicker::OnAlphaText);
    }
}

// The silent setters keep this from re-entering the slider and text handlers. The palette's
// layers, its cursor and the hue handle are left alone, so a caller that needs them to follow must
// update them itself.
void KuvoColorPicker::SetColor(Color color) {
    m_Color = color;
    m_hexColor->SetTextSilently(DecimalToHexadecimal(color));
    m_mainColorTape->color = color;
    const Ref<TextInput> fields[] = {m_rValue, m_gValue, m_bValue, m_aValue};
    const Ref<Slider> sliders[] = {m_rSlider, m_gSlider, m_bSlider, m_aSlider};
    for (int channel = 0; channel < 4; ++channel) {
        fields[channel]->SetTextSilently(std::to_string(ChannelByte(Channel(color, channel))));
        sliders[channel]->SetValueSilently(Channel(color, channel));
    }
    // Each channel's tape runs through that channel alone; the alpha tape keeps its own stops.
    const Color r[] = {{0, color.g, color.b, 1}, {1, color.g, color.b, 1}};
    // For (0.2, 0.4, 0.6) the green tape runs from (0.2, 0, 0.6) to (0.2, 1, 0.6), showing what
    // moving that slider would give.
    const Color g[] = {{color.r, 0, color.b, 1}, {color.r, 1, color.b, 1}};
    const Color b[] = {{color.r, color.g, 0, 1}, {color.r, color.g, 1, 1}};
    m_rColoredTape->SetColors(r);
    m_gColoredTape->SetColors(g);
    m_bColoredTape->SetColors(b);
    // Raised last, so that listeners find the stored colour and the controls already agreeing.
    m_onPicker.Raise(color);
}

// The handle's distance from the top as a fraction: a slider value of 0.25 gives 0.75.
float KuvoColorPicker::HueHandle() const { return 1 - m_verticalCTSlider->Value(); }

// The slider runs from the bottom up, the strip's stops from the top down.
void KuvoColorPicker::SetHueHandleSilently(float fromTop) { m_verticalCTSlider->SetValueSilently(1 - fromTop); }

// Lays the upper layer over the lower by the upper's alpha: black at alpha 0.25 over (1, 0.5, 0)
// gives (0.75, 0.375, 0). The alpha comes from the current colour, so picking on the palette or
// the hue strip keeps the opacity.
Color KuvoColorPicker::MixAt(Vec2 position) {
    const Color lower = m_firstLayerCT->GetColor(position), upper = m_secondLayerCT->GetColor(position);
    const Vec3 rgb = upper.RGB() * upper.a + lower.RGB() * (1 - upper.a);
    return {rgb.x, rgb.y, rgb.z, m_Color.a};
}

void KuvoColorPicker::SuckColorByNonius(Vec2 noniusPos) { SetColor(MixAt(noniusPos)); }

void KuvoColorPicker::OnChannelSlider(int channel, float value) {
    Color color = m_Color;
    Channel(color, channel) = value;
    SetColor(color);
    const Color stops[] = {kWhite, color};
    m_firstLayerCT->SetColors(stops);
    // Moved silently, because `OnHueSlider` would otherwise replace the chosen colour with the mix
    // under the cursor.
    SetHueHandleSilently(m_verticalFirstCT->GetScale(color));
}

void KuvoColorPicker::OnAlphaSlider(float value) { SetColor(m_Color.WithAlpha(value)); }

void KuvoColorPicker::ShowHueOfHandle() {
    const Color stops[] = {kWhite, m_verticalFirstCT->ColorAtFraction(HueHandle())};
    m_firstLayerCT->SetColors(stops);
}

void KuvoColorPicker::OnHueSlider(float) {
    // Must come before the mix, which reads the lower layer's present stops; afterwards, the
    // result would still belong to the previous hue.
    ShowHueOfHandle();
    const Vec3 cursor = m_nonius->LocalPosition();
    SetColor(MixAt({cursor.x, cursor.y}));
}

void KuvoColorPicker::OnChannelText(int channel, const std::string& text) {
    const Ref<TextInput> fields[] = {m_rValue, m_gValue, m_bValue, m_aValue};
    const Ref<Slider> sliders[] = {m_rSlider, m_gSlider, m_bSlider, m_aSlider};
    const std::optional<int> typed = platform::TryParse<int>(text);
    if (!typed) {
        // Handled again as 0 when the field reports its new text.
        fields[channel]->SetText("0");
        return;
    }
    // The cast keeps the division in float; in whole numbers, 128 / 255 would be 0 instead of
    // about 0.502.
    const float value = static_cast<float>(*typed) / 255;
    sliders[channel]->SetValueSilently(value);
    Color color = m_Color;
    Channel(color, channel) = value;
    SetColor(color);
    // Follows `SetColor` because it takes the palette's end stop and the hue from the stored
    // colour.
    SetNoniusPositionByColor();
}

void KuvoColorPicker::SetNoniusPositionByColor() {
    const Color stops[] = {kWhite, m_Color};
    m_firstLayerCT->SetColors(stops);
    // The cursor goes to the palette's top right corner, where the lower layer's end stop (the colour itself) shows;
    // it is kept inside here, so that a hue move before the palette's next frame mixes at a point on the palette.
    const Vec2 half = m_colorPalette->GetObject().GetComponent<RectTransform>()->Size() / 2;
    m_nonius->SetLocalPosition({half.x, half.y, 0});
    SetHueHandleSilently(m_verticalFirstCT->GetScale(m_Color));
}

// ---- ColorPalette

void ColorPalette::OnStart() {
    m_transform = GetTransform();
    m_size = GetObject().GetComponent<RectTransform>()->Size();
    m_halfX = m_size.x / 2;
    m_halfY = m_size.y / 2;
    m_nonius = GetTransform().Find("ColorNonius");
    // The picker is looked for on the direct parent only; without one the cursor still moves, but
    // no colour is taken.
    if (const Ref<Transform> parent = GetTransform().Parent()) {
        m_colorPicker = parent->GetObject().GetComponent<KuvoColorPicker>();
    }
    if (const Ref<Canvas> canvas = Canvas::Of(*this)) canvasRect = canvas->GetRect();
}

// Turns a screen point into an offset from the palette's position, in canvas units. With the
// palette at (400, 300), the pointer at (450, 320) and a canvas of 1920 by 1080 units shown on 960
// by 540 pixels, the offset (50, 20) becomes (100, 40).
Vec2 ColorPalette::PointerInPalette(Vec2 screen) const {
    const Vec3 at = m_transform->Position();
    Vec2 local = screen - Vec2{at.x, at.y};
    if (canvasRect) {
        const Rect pixels = canvasRect->WorldRect();
        const Vec2 units = canvasRect->Size();
        // An empty canvas rectangle would mean a division by zero, so the offset then stays in
        // pixels.
        if (pixels.width > 0 && pixels.height > 0) local = local * (units / pixels.Size());
    }
    return local;
}

// Takes the position unclamped; `Update` brings it back within the palette.
void ColorPalette::ResetNoniusPosition(Vec2 position) {
    if (!m_nonius) m_nonius = GetTransform().Find("ColorNonius");
    if (m_nonius) m_nonius->SetLocalPosition({position.x, position.y, 0});
}

void ColorPalette::OnPointerDown(const PointerEvent& event) {
    m_canDrag = true;
    ResetNoniusPosition(PointerInPalette(event.position));
}

void ColorPalette::OnDrag(const PointerEvent& event) {
    // Follows the pointer only after a press that began on this palette.
    if (m_canDrag) ResetNoniusPosition(PointerInPalette(event.position));
}

void ColorPalette::OnPointerUp(const PointerEvent&) { m_canDrag = false; }

// Runs the clamp each frame, held or not: with a half width of 100, a cursor dragged to x = 130
// returns to 100. The colour is taken only while the pointer is held, so an idle cursor does not
// overwrite a colour set by the sliders or fields, and a press without any drag still picks.
void ColorPalette::Update() {
    if (!m_nonius) return;
    const Vec3 at = m_nonius->LocalPosition();
    const Vec2 kept{std::clamp(at.x, -m_halfX, m_halfX), std::clamp(at.y, -m_halfY, m_halfY)};
    m_nonius->SetLocalPosition({kept.x, kept.y, 0});
    if (m_canDrag && m_colorPicker) m_colorPicker->SuckColorByNonius(kept);
}

}  // namespace KuvoLab::ColorUiTools
