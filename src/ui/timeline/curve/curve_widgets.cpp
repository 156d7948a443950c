/*
 * Implements the small widgets of the curve editor: list rows, key points, tangent handles and
 * grid lines. Each is instantiated from its template, finds its parts by child name in OnCreate or
 * Init, and afterwards changes just its own look and flags. User input leaves through EventManager
 * under the keys given at creation, so the listeners decide what a click or drag means. The
 * tangent handles go further: a drag starts a routine that follows the pointer frame by frame,
 * turns the handles and reports the new slope.
 */
#include "ui/timeline/curve/curve_widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "animation/curves/channel_table.h"
#include "common/utils/names.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/widgets/helpers/typed_text.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

constexpr Color kRed{1, 0, 37.0f / 255, 1}, kGreen{83.0f / 255, 1, 1.0f / 255, 1}, kBlue{0, 180.0f / 255, 1, 1};

template <class T>
Ref<T> InstantiateWidget(std::string_view path, Ref<Transform> parent) {
    const Ref<SceneObject> object = Resources::Instantiate(path, std::move(parent));
    const Ref<T> widget = object->GetComponent<T>();
    // Fails here, with the template's path, rather than at the first use of a null widget in a
    // Create method.
    if (!widget) throw Error("The template {} carries no widget of its kind", path);
    return widget;
}

// A missing child gives a null image, not an error; the widgets test for null before they colour a
// part.
Ref<RawImage> ImageOf(const Ref<Transform>& transform) {
    return transform ? transform->GetObject().GetComponent<RawImage>() : Ref<RawImage>();
}

/// The pointers still down: the mouse counts as one, and a finger lifted this frame no longer does.
int PointersDown() {
    const auto pointers = Input::Pointers();
    return static_cast<int>(std::ranges::count_if(pointers, [](const Touch& touch) { return touch.IsDown(); }));
}

}  // namespace

std::string DecodeAnimationChannelName(std::string_view channelName) { return ChannelLabel(channelName); }

// The name must match exactly: "localEulerAngles.y" sits in the second row and gives green, while
// a channel outside the table gives white.
Color TimeLineCurve::GetColorByChannel(std::string_view channel) {
    static constexpr std::string_view kAxes[3][3] = {
        {"localPosition.x", "localEulerAngles.x", "localScale.x"},
        {"localPosition.y", "localEulerAngles.y", "localScale.y"},
        {"localPosition.z", "localEulerAngles.z", "localScale.z"},
    };
    static constexpr Color kColors[3] = {kRed, kGreen, kBlue};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::ranges::find(kAxes[axis], channel) != std::end(kAxes[axis])) return kColors[axis];
    }
    return kWhite;
}

// ---- Rows

Color TimeLineButton::LabelColor(std::string_view label) {
    // This table holds display labels, not channel names, and is matched exactly as well. "旋转Y"
    // gives green; any text that is not listed, such as a node name, gives white.
    static constexpr std::string_view kAxes[3][3] = {
        {"位移X", "旋转X", "缩放X"}, {"位移Y", "旋转Y", "缩放Y"}, {"位移Z", "旋转Z", "缩放Z"}};
    static constexpr Color kColors[3] = {kRed, kGreen, kBlue};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::ranges::find(kAxes[axis], label) != std::end(kAxes[axis])) return kColors[axis];
    }
    return kWhite;
}

void TimeLineButton::OnCreate() {
    background = GetObject().GetComponent<RawImage>();
    const Ref<Transform> self(GetTransform());
    if (const Ref<Transform> found = self->Find("text")) text = found->GetObject().GetComponent<Text>();
    if (const Ref<Transform> found = self->Find("circel")) {
        circel = Ref<SceneObject>(found->GetObject());
        circelBackground = ImageOf(found);
    }
    point = ImageOf(self->Find("point"));
}

Ref<TimeLineButton> TimeLineButton::Create(Ref<Transform> parent, int index, const std::string& name,
                                           std::string_view eventKey, bool isGroup, Ref<Transform> target) {
    const Ref<TimeLineButton> row = InstantiateWidget<TimeLineButton>(templatePath, std::move(parent));
    row->Init(index, name, eventKey, isGroup, std::move(target));
    return row;
}

// Fills a row and resets it to visible with its dot hidden. The label comes from the target if
// there is one, otherwise from the parts of the name between "%%" marks; a name with neither two
// nor three parts leaves the present text as it is.
void TimeLineButton::Init(int rowIndex, const std::string& name, std::string_view eventKey, bool group,
                          Ref<Transform> target) {
    isGroup = group;
    if (circel) circel->SetActive(isGroup);
    newEvent = std::string(eventKey);
    savedName = name;
    index = rowIndex;
    if (text) {
        if (target) {
            text->SetText(KuvoStringUtils::GetArchiveNodeName(*target));
        } else if (const std::vector<std::string> parts = Split(name, "%%"); parts.size() == 3) {
            // Of three parts the last is the channel name, so "a%%b%%localPosition.x" is labelled
            // from "localPosition.x".
            text->SetText(DecodeAnimationChannelName(parts[2]));
        } else if (parts.size() == 2) {
            const std::string label = ReplaceAll(ReplaceAll(parts[1], "_parent", ""), "(Clone)", "");
            // Long names keep their end: 12 characters stay whole, while 13 are cut to the last
            // 10.
            text->SetText(CharacterCount(label) > 12 ? LastCharacters(label, 10) : label);
        }
        // Must follow the text change, since the colour is looked up from the label now shown.
        text->color = LabelColor(text->GetText());
    }
    if (point && point->GetObject().IsActive()) point->GetObject().SetActive(false);
    if (!GetObject().IsActive()) GetObject().SetActive(true);
}

void TimeLineButton::OnSelected() {
    isSelected = true;
    if (background) background->color = ButtonDefines::selectAColor;
}

void TimeLineButton::OnUnSelected() {
    isSelected = false;
    if (background) background->color = ButtonDefines::unSelectAColor;
}

void TimeLineButton::OnExtend() {
    isExtended = true;
    if (circelBackground) circelBackground->color = ButtonDefines::enableTextColor;
}

void TimeLineButton::OnStore() {
    isExtended = false;
    if (circelBackground) circelBackground->color = ButtonDefines::storageColor;
}

// Replaces the axis colour set by Init, and OnElementSelect copies whatever colour the text has at
// that moment to the dot.
void TimeLineButton::SetIsActive(bool active) {
    if (text) text->color = active ? ButtonDefines::enableTextColor : ButtonDefines::disableTextColor;
}

void TimeLineButton::OnElementSelect() {
    if (!point) return;
    if (text) point->color = text->color;
    point->GetObject().SetActive(true);
}

void TimeLineButton::OnElementUnSelect() {
    if (point) point->GetObject().SetActive(false);
}

// The row does not mark itself selected; it reports its index and leaves OnSelected to the
// listener.
void TimeLineButton::OnClick(const PointerEvent&) { EventManager::Post(EventKey<int>{newEvent}, index); }

// ---- Key points

void TimeLineCurveElement::OnCreate() {
    rect = GetObject().GetOrAddComponent<RectTransform>();
    const Ref<Transform> self(GetTransform());
    bg = ImageOf(self->Find("bg"));
    circel = ImageOf(self->Find("circel"));
}

Ref<TimeLineCurveElement> TimeLineCurveElement::Create(Ref<Transform> parent, std::string_view clickEvent,
                                                       std::string_view drag, const std::string& parms) {
    const Ref<TimeLineCurveElement> point = InstantiateWidget<TimeLineCurveElement>(templatePath, std::move(parent));
    point->Init(clickEvent, drag, parms);
    return point;
}

// A new point starts unlocked and hidden, so its creator has to call SetIsShow before it can be
// seen.
void TimeLineCurveElement::Init(std::string_view clickEvent, std::string_view drag, const std::string& parms) {
    eventKey = std::string(clickEvent);
    dragEvent = std::string(drag);
    eventParms = parms;
    SetIsLock(false);
    SetIsShow(false);
}

void TimeLineCurveElement::SetIsShow(bool show) {
    // The colour is looked up again on each call, so channel must be set before the call that is
    // to show the point in its axis colour.
    color = TimeLineCurve::GetColorByChannel(channel);
    if (bg) bg->color = color;
    isShow = show;
    if (GetObject().IsActive() != show) GetObject().SetActive(show);
}

void TimeLineCurveElement::OnSelected() {
    if (circel) circel->color = kSelectedRing;
    isSelected = true;
}

void TimeLineCurveElement::OnUnselected() {
    if (circel) circel->color = kWhite;
    isSelected = false;
}

Vec2 TimeLineCurveElement::Position() const { return rect ? rect->AnchoredPosition() : Vec2{}; }
void TimeLineCurveElement::SetPosition(Vec2 position) {
    if (rect) rect->SetAnchoredPosition(position);
}

// A locked point swallows the click. Otherwise the point sends itself, so one event key can serve
// many points.
void TimeLineCurveElement::OnClick(const PointerEvent&) {
    if (isLock) return;
    EventManager::Post(EventKey<Ref<TimeLineCurveElement>>{eventKey}, Ref<TimeLineCurveElement>(*this));
}

void TimeLineCurveElement::OnBeginDrag(const PointerEvent&) {
    // Carries no point: the listener has to know the selection already. Dragging an unselected
    // point does nothing.
    if (isSelected) EventManager::Post(EventKey<>{dragEvent});
}

// ---- Tangent handles

Ref<TimeLineCurveController> TimeLineCurveController::Create(Ref<Transform> parent, std::string_view key) {
    const Ref<TimeLineCurveController> handles =
        InstantiateWidget<TimeLineCurveController>(templatePath, std::move(parent));
    // Remembered before Show moves the handles under a key, because Hide needs the first parent to
    // return them to.
    handles->home = handles->GetTransform().Parent();
    handles->Init(key);
    return handles;
}

void TimeLineCurveController::Init(std::string_view key) {
    eventKey = std::string(key);
    const Ref<Transform> self(GetTransform());
    if (const Ref<Transform> grip = self->Find("right/arm/rightCircel"))
        rightCircel = Ref<SceneObject>(grip->GetObject());
    if (const Ref<Transform> grip = self->Find("left/arm/leftCircel")) leftCircel = Ref<SceneObject>(grip->GetObject());
    if (!leftCircel || !rightCircel) throw Error("The template {} lacks a grip", templatePath);
    // Two steps up from a grip, past its arm, is the pivot at the key. Turning the pivot swings
    // arm and grip together around the key.
    leftContrller = leftCircel->GetTransform().Parent()->Parent();
    rightController = rightCircel->GetTransform().Parent()->Parent();
}

// Moves the one pair of handles onto a key and sets both angles; a null key changes nothing. The
// key becomes the last sibling so that it and its handles are drawn over the neighbouring keys.
void TimeLineCurveController::Show(Ref<Transform> parent, float outTangent, float inTangent) {
    if (!parent) return;
    parent->SetAsLastSibling();
    GetTransform().SetParent(parent, Keep::Local);
    if (const Ref<RectTransform> rect = GetComponent<RectTransform>()) {
        rect->SetAnchors({0.5f, 0.5f});
        rect->SetAnchoredPosition({});
    }
    GetObject().SetActive(true);
    SetTangent(outTangent, inTangent);
}

// Takes slopes as drawn in the plot, not values per second: a slope of 1 turns a pivot by 45
// degrees. The left arm already points left, so equal slopes put both arms on one straight line.
void TimeLineCurveController::SetTangent(float outSlope, float inSlope) {
    constexpr float kDegrees = 57.29578f;
    rightController->SetLocalEulerAngles({0, 0, std::atan(outSlope) * kDegrees});
    leftContrller->SetLocalEulerAngles({0, 0, std::atan(inSlope) * kDegrees});
}

void TimeLineCurveController::Hide() {
    // Back under the plot it was made in: at the root, the next scene load would take the handles with it.
    GetTransform().SetParent(home, Keep::Local);
    GetObject().SetActive(false);
}

// Measures the signed angle from the handle's resting direction, so both sides share one meaning
// of slope: (1, 1) on the right and (-1, -1) on the left both give 45. Any name but "Left" counts
// as right, and a zero vector gives 0.
float TimeLineCurveController::HandleAngle(std::string_view controllerName, Vec2 v) {
    const Vec2 r = controllerName == "Left" ? Vec2{-1, 0} : Vec2{1, 0};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    float angle = 0;
    if (length > 0) {
        // Rounding can push the quotient just past 1, for which acos would return NaN.
        const float cosine = std::clamp((r.x * v.x + r.y * v.y) / length, -1.0f, 1.0f);
        angle = std::acos(cosine) * 57.29578f;
        if (r.x * v.y - r.y * v.x < 0) angle = -angle;
    }
    // A pointer dragged past the key is held just short of vertical, which keeps the tangent
    // finite: (-1, 1) on the right measures 135 and becomes 89.999.
    return std::clamp(angle, -89.999f, 89.999f);
}

void TimeLineCurveController::Pick(const PointerEvent& event) {
    // The object under the press comes first, so the grip stays chosen after the finger has slid
    // off it.
    const Ref<SceneObject> hit = event.hitAtPress ? event.hitAtPress : event.hit;
    for (Ref<Transform> at = hit ? Ref<Transform>(hit->GetTransform()) : nullptr; at; at = at->Parent()) {
        if (leftCircel && at.Get() == &leftCircel->GetTransform()) return OnControllerDrag("Left");
        if (rightCircel && at.Get() == &rightCircel->GetTransform()) return OnControllerDrag("Right");
        // Reaching the handles' own root means that neither grip was hit, so the search ends
        // before it climbs into the key.
        if (at.Get() == &GetTransform()) return;
    }
}

void TimeLineCurveController::OnBeginDrag(const PointerEvent& event) { Pick(event); }
void TimeLineCurveController::OnDrag(const PointerEvent& event) { Pick(event); }

void TimeLineCurveController::OnControllerDrag(const std::string& controllerName) {
    // OnDrag calls Pick repeatedly; while a routine runs, these calls end here. One that has
    // stopped can be started again by a later drag event.
    if (dragCor.IsRunning()) return;
    dragCor = StartRoutine(DragController(controllerName));
}

// Takes the name by value, because the routine outlives the caller's temporary string.
Routine TimeLineCurveController::DragController(std::string controllerName) {
    // Posted once, before the first change, so that the undo step can hold the state from before
    // the drag.
    EventManager::Post(UIEvent::TIME_LINE_CURVE_ADD_UNDO);
    const EventKey<std::string, float> report{eventKey};
    // Lifting the finger or adding a second one ends the drag. With exactly one pointer down, the
    // search below finds it.
    while (PointersDown() == 1) {
        const auto pointers = Input::Pointers();
        const auto down = std::ranges::find_if(pointers, [](const Touch& touch) { return touch.IsDown(); });
        // Read anew each frame, so the angle stays right if the key moves during the drag.
        const Rect centre = GetObject().GetComponent<RectTransform>()->WorldRect();
        const Vec2 v = down->position - Vec2{centre.x + centre.width / 2, centre.y + centre.height / 2};
        const float theta = HandleAngle(controllerName, v);
        if (isAll) {
            rightController->SetLocalEulerAngles({0, 0, theta});
            leftContrller->SetLocalEulerAngles({0, 0, theta});
        } else {
            (controllerName == "Left" ? leftContrller : rightController)->SetLocalEulerAngles({0, 0, theta});
        }
        // Reports the slope, not the angle: 45 degrees gives 1. With isAll both handles turn, yet
        // the name sent is still that of the dragged one.
        EventManager::Post(report, controllerName, std::tan(theta * 0.017453292f));
        co_await NextFrame();
    }
}

// ---- Grid lines

namespace {

void PlaceLabel(const Ref<Text>& label, const std::string& text, float x, float y, int fontSize) {
    if (!label) return;
    // Hundreds of labels are refreshed at once; one that reads the same is left alone.
    if (label->GetText() != text) label->SetText(text);
    label->fontSize = fontSize;
    if (const Ref<RectTransform> rect = label->GetComponent<RectTransform>()) rect->SetAnchoredPosition({x, y});
}

}  // namespace

void TimeLineCurveGridLine::OnCreate() {
    rect = GetObject().GetOrAddComponent<RectTransform>();
    image = GetObject().GetComponent<RawImage>();
    // Inactive objects are searched too, so a label that starts switched off is still found.
    valueText = GetObject().GetComponentInChildren<Text>(Inactive::Include);
}

void TimeLineCurveGridLine::SetText(const std::string& text, float x, float y, int fontSize, bool isShow) {
    PlaceLabel(valueText, text, x, y, fontSize);
    // isShow affects columns alone; a row's label keeps its enabled state.
    if (isColumn_ && valueText) valueText->SetEnabled(isShow);
}

// Slides the label along its line by a fraction of the line's length and keeps the other
// coordinate: on a column 400 tall, 0.25 puts it at y = 100.
void TimeLineCurveGridLine::SetText2(float progress) {
    if (!valueText) return;
    const Ref<RectTransform> label = valueText->GetComponent<RectTransform>();
    Vec2 at = label->AnchoredPosition();
    if (isColumn_) {
        at.y = rect->Size().y * progress;
    } else {
        at.x = rect->Size().x * progress;
    }
    label->SetAnchoredPosition(at);
}

void TimeLineCurveGridLine::Show() {
    if (image) image->SetEnabled(true);
}

// Switches off the line's image alone; the object stays active and the label is not touched.
void TimeLineCurveGridLine::Hide() {
    if (image) image->SetEnabled(false);
}

Ref<TimeLineCurveRow> TimeLineCurveRow::Create(Ref<Transform> parent) {
    return InstantiateWidget<TimeLineCurveRow>(templatePath, std::move(parent));
}

Ref<TimeLineCurveCol> TimeLineCurveCol::Create(Ref<Transform> parent) {
    return InstantiateWidget<TimeLineCurveCol>(templatePath, std::move(parent));
}

}  // namespace KuvoLab
