#pragma once

#include <string>
#include <string_view>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace platform {
class RawImage;
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

/// The display name of an animation channel; a name it does not know comes back as it is.
std::string DecodeAnimationChannelName(std::string_view channelName);

/// One row of the curve editor's list: an animated transform (a group row) or one of its channels. It shows a label
/// and colours and reports a click with its key; the editor does everything else.
class TimeLineButton final : public Component, public ClickHandler {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineButton";

    Ref<Text> text;
    Ref<RawImage> background, circelBackground, point;
    Ref<SceneObject> circel;
    int index = 0;
    int col = 0;  ///< 0 for an object row, 1 for a channel row.
    bool isShow = true;
    bool isActive = true;  ///< Whether a channel row was visible when its object row collapsed.
    bool isSelected = false;
    bool isLock = false;
    bool isExtended = false;
    bool isGroup = false;
    std::string newEvent;
    int objIndex = 0;
    std::string path;
    std::string channel;
    std::string savedName;  ///< "index%%path" or "index%%path%%channel".

    static Ref<TimeLineButton> Create(Ref<Transform> parent, int index, const std::string& name,
                                      std::string_view eventKey, bool isGroup, Ref<Transform> target);
    void Init(int index, const std::string& name, std::string_view eventKey, bool isGroup, Ref<Transform> target);
    void OnSelected();
    void OnUnSelected();
    void OnExtend();
    void OnStore();
    void SetIsActive(bool active);
    void OnElementSelect();
    void OnElementUnSelect();

    void OnClick(const PointerEvent& event) override;

    /// The colour of a row's label: the axis colour of a position, rotation or scale label, white otherwise.
    static Color LabelColor(std::string_view label);

private:
    void OnCreate() override;
};

/// One key on a curve: drawn small in its channel's colour, with a larger rectangle to hit. A tap selects it; a drag
/// that starts on it once selected moves it (the editor follows the pointer itself).
class TimeLineCurveElement final : public Component, public ClickHandler, public BeginDragHandler {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineCurveElement";
    static constexpr Color kSelectedRing{1, 0.92156863f, 0.015686275f, 1};

    std::string eventKey, dragEvent;
    std::string eventParms;  ///< The channel key.
    Ref<RawImage> bg, circel;
    float frameRate = 24;
    Ref<RectTransform> rect;
    Color color = kWhite;
    bool isLock = false;
    bool isShow = false;
    int tangentMode = 0;
    float value = 0, inTangent = 0, outTangent = 0;
    int objIndex = 0, layer = 0, frame = 0;
    std::string path, channel;
    bool isSelected = false;

    static Ref<TimeLineCurveElement> Create(Ref<Transform> parent, std::string_view clickEvent,
                                            std::string_view dragEvent, const std::string& eventParms);
    void Init(std::string_view clickEvent, std::string_view dragEvent, const std::string& eventParms);
    void SetIsLock(bool lock) { isLock = lock; }
    void SetIsShow(bool show);
    void OnSelected();
    void OnUnselected();
    /// Where the key sits in the plot.
    Vec2 Position() const;
    void SetPosition(Vec2 position);

    void OnClick(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;

private:
    void OnCreate() override;
};

/// The pair of tangent handles on the selected key. Turning a grip reports the handle's new screen slope; with
/// `isAll` both handles turn together.
class TimeLineCurveController final : public Component, public BeginDragHandler, public DragHandler {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineCurveController";
    /// How far a grip sits from the key: far enough that a pixel turns the handle by under a degree.
    static constexpr float kHandleLength = 120;

    std::string eventKey;
    bool isAll = true;
    Ref<SceneObject> leftCircel, rightCircel;
    Ref<Transform> leftContrller, rightController;
    Ref<Transform> home;  ///< Where the handles wait while hidden.
    RoutineHandle dragCor;

    static Ref<TimeLineCurveController> Create(Ref<Transform> parent, std::string_view eventKey);
    void Init(std::string_view eventKey);
    /// Puts the handles on `parent` (a key point) at those screen slopes.
    void Show(Ref<Transform> parent, float outTangent, float inTangent);
    /// Turns the right handle to the first slope and the left one to the second.
    void SetTangent(float outSlope, float inSlope);
    void Hide();
    void OnControllerDrag(const std::string& controllerName);

    /// The handle's angle, in degrees within ±89.999, for a pointer at `offset` from the key.
    static float HandleAngle(std::string_view controllerName, Vec2 offset);

    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    Routine DragController(std::string controllerName);
    void Pick(const PointerEvent& event);
};

/// A grid line of the plot with its label, which slides along the line so that it stays in view as the grid scrolls.
class TimeLineCurveGridLine : public Component {
public:
    Ref<RectTransform> rect;
    Ref<Text> valueText;
    Ref<RawImage> image;

    /// Puts the label at (x, y) within the line with that text and size; a column's label shows only with `isShow`.
    void SetText(const std::string& text, float x, float y, int fontSize, bool isShow);
    /// Slides the label along the line, as a share of its length.
    void SetText2(float progress);
    void Show();
    void Hide();

protected:
    explicit TimeLineCurveGridLine(bool isColumn) : isColumn_(isColumn) {}

private:
    void OnCreate() override;
    bool isColumn_;
};

/// A horizontal grid line of the plot with its value label, which always shows.
class TimeLineCurveRow final : public TimeLineCurveGridLine {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineCurveRow";

    TimeLineCurveRow() : TimeLineCurveGridLine(false) {}
    static Ref<TimeLineCurveRow> Create(Ref<Transform> parent);
};

/// A vertical grid line of the plot with its frame label.
class TimeLineCurveCol final : public TimeLineCurveGridLine {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLineCurveCol";

    TimeLineCurveCol() : TimeLineCurveGridLine(true) {}
    static Ref<TimeLineCurveCol> Create(Ref<Transform> parent);
};

}  // namespace KuvoLab
