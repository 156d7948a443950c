#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/event.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"
#include "platform/math/vec.h"

namespace platform {
class ComputeProgram;
class Picture;
class RawImage;
class RectTransform;
class RenderTarget;
class Texture2D;
}  // namespace platform

namespace KuvoLab {

class CommonButton;

/// The message of a colour board event: a tag first, then what the tag carries.
using ColorBoardMessage = std::vector<std::any>;

/// Posts a colour board event, always with true.
void PostColorBoard(ColorBoardMessage message);

/// A colour board event as its listeners read it: the tag ("取色", "关闭", "color1", ...) and the colour that follows
/// it, where one does.
struct ColorBoardReport {
    std::string tag;
    std::optional<Color> colour;
};
/// The report of a colour board event's payload; none for a payload that is no board message or holds no tag first.
std::optional<ColorBoardReport> ReadColorBoard(const std::any& payload);

/// HSV to RGB with all components 0 to 1; the result is opaque.
Color HsvToRgb(float h, float s, float v);
/// The hue, saturation and value of a colour's RGB.
Vec3 RgbToHsv(Color color);

/// The pointer relative to the origin of a marker's area, its parent, in whose bottom left corner the marker is
/// anchored.
Vec2 LocalInArea(const RectTransform& marker, Vec2 pointer);
/// A screen point in a rectangle's units, from its bottom left corner.
Vec2 PointInRect(const RectTransform& area, Vec2 pointer);
/// Whether a local point lies strictly inside an area of that size.
bool InsideArea(Vec2 local, float maxPosX, float maxPosY);

/// The marker of the hue strip: a tap or a drag inside the strip moves it to the pointer's height and posts "SetH".
class ColorSelecterH : public Component, public ClickHandler, public DragHandler {
public:
    Ref<RectTransform> rect;
    float maxPosX = 81.3f;
    float maxPosY = 499;

    void SetH(float h);
    void OnClick(const PointerEvent& event) override { Pick(event.position); }
    void OnDrag(const PointerEvent& event) override { Pick(event.position); }
    void Pick(Vec2 pointer);
};

/// The marker of the saturation and value field: a tap or a drag inside moves it to the pointer and posts "点击".
class ColorSelecterSV : public Component, public ClickHandler, public DragHandler {
public:
    Ref<RectTransform> rect;
    float maxPosX = 699;
    float maxPosY = 499;
    Ref<Picture> bg;  ///< Tinted with the current colour.

    void SetSV(float s, float v);
    void SetColor(Color c);
    void OnClick(const PointerEvent& event) override { Pick(event.position); }
    void OnDrag(const PointerEvent& event) override { Pick(event.position); }
    void Pick(Vec2 pointer);
};

/// The two markers of the gradient strip; a tap on one chooses which gradient colour the picks edit.
class ColorSelecterMix : public Component, public ClickHandler {
public:
    Ref<SceneObject> selecter1, selecter2;

    /// Shows or hides the markers' parents.
    void SetSelecterActive(bool isActive);
    void OnClick(const PointerEvent& event) override;
};

/// The pop-up colour board of the editor: a hue strip, a saturation and value field, and a third strip that shows the
/// colour or, in mix mode, the gradient between two colours. It speaks only through `UIEvent::COLOR_BOARD_OPEARATION`:
/// its markers post picks there, it posts the colour there ("取色", or "color1" and "color2" in mix mode), and whoever
/// opened it listens there for the colour and for "关闭". "取消" posts again the colours that it opened with, as the
/// opener heard them, and closes it. The strips are drawn by the kernels of "Shader/Painting/HSVColor".
class HSVColorBoard : public Component {
public:
    static constexpr int kSvTexWidth = 704, kSvTexHeight = 504, kHTexWidth = 81, kHTexHeight = 499;

    Ref<CommonButton> pureColorBtn, cancelBtn, closeBtn;
    Ref<ColorSelecterMix> colorSelecterMix;
    Ref<ColorSelecterH> colorSelecterH;
    Ref<ColorSelecterSV> colorSelecterSV;
    Color mixColor1{0, 0, 1, 1};
    Color mixColor2{1, 0.92156863f, 0.015686275f, 1};
    Shared<ComputeProgram> cs;
    Ref<RawImage> hImage, svImage, mixImage;
    Shared<RenderTarget> hTex, svTex, mixTex;
    float svWidth = 704, svHeight = 504, hWidth = 81.3f, hHeight = 499;
    float h = 0, s = 0, v = 0;
    bool isPureColor = true;
    bool isColor1 = true;

    /// The rectangles of the screen, in pixels from its bottom left corner, that a board's panel must leave uncovered:
    /// the buttons of the menus, and with `withBar` the bar of buttons at the screen's right edge.
    using KeepClear = std::function<std::vector<Rect>(bool withBar)>;
    /// What the boards of this engine leave uncovered. The editor that shows the menus sets it; unset, a board keeps
    /// only the middle of the view in sight.
    static KeepClear& keepClear();

    /// Opens a board under `parent` with that start colour, which it posts at once.
    static Ref<HSVColorBoard> Create(Ref<Transform> parent, Color beginColor, bool isPure);
    void Init(Color beginColor);
    /// Raised once when the board closes, by its button, by `CloseView` or by its destruction.
    Event<> closed;

    /// Stops listening and destroys the board; nothing is posted.
    void CloseView();
    void OnColorBoardOpeartion(bool isOn, const std::any& message);

    void SetSVColor();
    void SetMixColor();

private:
    void OnDestroy() override;
    void RaiseClosed();
    /// Sets the panel where it leaves the middle of the view, and the rows and bars of the menus, in sight.
    void PlacePanel();
    bool closedRaised_ = false;
    /// What the opener had before the first edit: the start colour (the first gradient colour in mix mode) and the
    /// second gradient colour, in the mode that the board opened in.
    struct Opening {
        Color first, second;
        bool pure = true;
    } opening_;
    bool edited_ = false;
    /// Posts the opening colours back, when anything was edited, and then "关闭".
    void Cancel();
    void Pick(Vec2 local);
    void ChooseMixColor(bool first);
    void SwitchMode();
    /// The tag of a chosen colour in the present mode, storing it as the gradient colour that is being edited.
    std::string TakeColor(Color c);
    void RunKernel(std::string_view kernel, const Shared<RenderTarget>& target, Vec2Int groups);
};

/// Gives the mode button of a board's template its kind and its tag "纯色", once it is made itself.
class ColorBoardModeButton : public Component {
private:
    void OnCreate() override;
};

/// The simpler board: one field of hue across, and saturation and value up, drawn on the CPU; a mode toggle shows
/// only the pure hues. It speaks the protocol of `HSVColorBoard`.
class ColorBoard : public Component {
public:
    Ref<CommonButton> pureColorBtn, cancelBtn, closeBtn;
    Ref<RawImage> image;
    float width = 728, height = 367;
    bool isPureColor = false;

    /// Opens a board under `parent`, set up and listening.
    static Ref<ColorBoard> Create(Ref<Transform> parent);
    /// Labels the buttons, starts listening and draws the full field; once, as the board is made, after its buttons.
    void SetUp();

    /// The colour of the field at a point of it, in the present mode.
    Color ColorAt(Vec2 local) const;
    void OnColorBoardOpeartion(bool isOn, const std::any& message);

private:
    void OnDestroy() override;
    void DrawField();

    Shared<Texture2D> field_;
};

/// The field of `ColorBoard`: a tap or a drag inside posts "点击" with the point from the field's bottom left.
class ColorSelecter : public Component, public ClickHandler, public DragHandler {
public:
    Ref<RectTransform> rect;
    float maxPosX = 728.27f;
    float maxPosY = 367.03f;

    void OnClick(const PointerEvent& event) override { Pick(event.position); }
    void OnDrag(const PointerEvent& event) override { Pick(event.position); }
    void Pick(Vec2 pointer);
};

}  // namespace KuvoLab
