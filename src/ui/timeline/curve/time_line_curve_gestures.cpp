// The curve editor's gestures: scrubbing by scrolling the plot, box selection by holding a finger still, pinch zoom,
// dragging keys in time and value, and turning tangent handles. Each is a routine that runs while its fingers stay.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "animation/curves/anim_event.h"
#include "animation/recording/hidden_editing_aids.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/input/input.h"
#include "platform/runtime/clock.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/curve_drawer.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/composites/group_buttons.h"

namespace KuvoLab {

namespace {

// Turns pointers into curve edits through routines that poll Down() once a frame and end when the
// number of fingers changes. Update watches that number and starts box selection or the pinch,
// while OnBeginDrag and OnElementDrag start scrubbing and key drags, which share dragCor so that
// only one of them runs at a time. A key drag saves undo first, then passes changes on through
// SendCurve, lets ExchangePlaces settle the frames and has the drawer updated. Box selection fills
// multiSelectElements and clears curElement, and that choice decides what later key and handle
// drags act on.
constexpr float kHoldSeconds = 0.5f, kHoldRadius = 10, kPinchStep = 20;

/// The pointers still down, oldest first: the mouse counts as one, and a finger lifted this frame no longer does.
std::vector<Touch> Down() {
    std::vector<Touch> down;
    for (const Touch& touch : Input::Pointers()) {
        if (touch.IsDown()) down.push_back(touch);
    }
    return down;
}

int TimeLineBegin() { return AnimModel::Instance().animBeginFrame; }
int TimeLineEnd() { return AnimModel::Instance().animEndFrame; }

// Four decimals always put a point in the text, so trimming zeros cannot reach the whole part: 100
// becomes "100.0000", then "100.", then "100". A tiny negative such as -0.00001 ends as "-0" and
// is shown as "0".
std::string ValueText(float value) {
    std::string text = fmt::format("{:.4f}", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace

// Gives the point in the drawer's local space, which the drags and the box selection compare with
// key positions. It is empty when the screen point cannot be converted, so callers must test it.
std::optional<Vec2> TimeLineCurve::PlotPoint(Vec2 screen) const {
    return ScreenToLocalPoint(*drawer->GetComponent<RectTransform>(), screen);
}

void TimeLineCurve::Update() {
    const std::vector<Touch> down = Down();
    const int count = static_cast<int>(down.size());
    // The count is stored before the early return, so it stays current while the editor is hidden
    // and a finger already down does not look like a new press once it shows.
    const int before = std::exchange(pointersDown_, count);
    if (count == before || !IsShowing()) return;
    if (before == 0) valueEditSaved_ = false;
    // Only a press from no fingers at all starts the hold. Going from two fingers back to one
    // after a pinch does not.
    if (count == 1 && before == 0) {
        const std::optional<Vec2> local = ScreenToLocalPoint(*rightMain, down.front().position);
        if (local && rightMain->LocalRect().Contains(*local)) multiSelectCor = StartRoutine(MultiSelectElement());
    } else if (count == 2) {
        const std::optional<Vec2> local = ScreenToLocalPoint(*rightMain, down.front().position);
        if (local && rightMain->LocalRect().Contains(*local)) uiScaleCor = StartRoutine(UIScale());
    }
}

void TimeLineCurve::OnBeginDrag(Vec2) {
    // The plot also reports moves that the editor makes itself, as it follows the frame: only a finger scrubs.
    if (dragCor.IsRunning() || AnimModel::Instance().isPlaying || Down().size() != 1) return;
    // OnElementDrag tests the same handle, so a scrub keeps a key drag from starting, and the
    // reverse.
    dragCor = StartRoutine(Draging());
}

Routine TimeLineCurve::Draging() {
    while (Down().size() == 1) {
        ShowEditingAids(false);
        // TimeLine::Move turns this progress into a frame: over frames 0 to 100, 0.254 gives 25.
        // It ignores the event while the frame stays the same, so posting on each pass is cheap.
        EventManager::Post(UIEvent::TIME_LINE_PANEL_MOVE, scrollRect->NormalizedPosition().x);
        UpdateTextPos();
        co_await NextFrame();
    }
    EventManager::Post(AnimEvent::END_DRAG);
    EventManager::Post(AnimEvent::GLOBAL_END_DRAG);
    // The plot may have stopped between two frames. This event makes TimeLine move its views to
    // the whole frame and show current, begin and end in the frame field again, where Move left
    // the bare frame.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, AnimModel::Instance().TimeLine_Frame);
    ShowEditingAids(true);
}

// Runs in two stages: a wait of kHoldSeconds near the press, then a box that follows the finger.
// Lifting the finger or adding a second one ends either stage, and the selection is rebuilt only
// if the box stage was reached.
Routine TimeLineCurve::MultiSelectElement() {
    float elapsed = 0;
    bool boxMode = false;
    const std::vector<Touch> first = Down();
    if (first.size() != 1) co_return;
    const Vec2 press = first.front().position;
    Vec2 current = press;
    while (true) {
        const std::vector<Touch> down = Down();
        if (down.size() != 1) break;
        // Keeps the last place seen with the finger down, since after the lift there is no pointer
        // left to give the box its second corner.
        current = down.front().position;
        co_await NextFrame();
        if (elapsed < kHoldSeconds) {
            const Vec2 moved = current - press;
            // Leaving the radius during the wait means a scroll, so the routine ends with the
            // selection and the scroll view untouched. A move of (6, 8) has length 10 and already
            // counts. Once the wait is over, distance no longer matters.
            if (std::sqrt(moved.x * moved.x + moved.y * moved.y) >= kHoldRadius) co_return;
            elapsed += platform::Clock::DeltaTime();
        } else {
            // From here the finger draws the box, so the plot must not scroll under it. The end of
            // the routine enables scrolling again.
            scrollRect->SetEnabled(false);
            boxMode = true;
            const std::optional<Vec2> a = PlotPoint(press), b = PlotPoint(current);
            if (a && b) drawer->DrawQuad(*a, *b);
        }
    }
    if (boxMode) {
        // Finds the left row whose savedName matches the key's eventParms. A key may have no such
        // row, so the result can be null.
        const auto rowOf = [&](const TimeLineCurveElement& point) -> Ref<TimeLineButton> {
            for (const auto& [key, row] : leftButtonDic) {
                if (row && row->savedName == point.eventParms) return row;
            }
            return nullptr;
        };
        // The old keys and their rows are told before the list is cleared, because afterwards
        // nothing here would know which ones to unmark.
        for (const Ref<TimeLineCurveElement>& point : multiSelectElements) {
            if (!point) continue;
            point->OnUnselected();
            if (const Ref<TimeLineButton> row = rowOf(*point)) row->OnElementUnSelect();
        }
        if (curElement) {
            curElement->OnUnselected();
            if (const Ref<TimeLineButton> row = rowOf(*curElement)) row->OnElementUnSelect();
            // The box replaces a single selection as well. Without this, curElement would still
            // name a key that is no longer marked, and an empty box would leave it open to
            // dragging.
            curElement = nullptr;
        }
        multiSelectElements.clear();
        const std::optional<Vec2> a = PlotPoint(press), b = PlotPoint(current);
        if (a && b) {
            const Rect box = Rect::Between(*a, *b);
            for (const auto& [key, points] : curveElementDic) {
                for (const Ref<TimeLineCurveElement>& point : points) {
                    if (!point || !point->isShow || point->isLock) continue;
                    const Vec2 at = point->Position();
                    // The edges belong to the box, so a key lying exactly on one is taken.
                    if (at.x < box.x || at.x > box.x + box.width || at.y < box.y || at.y > box.y + box.height) continue;
                    multiSelectElements.push_back(point);
                    point->OnSelected();
                    if (const Ref<TimeLineButton> row = rowOf(*point)) row->OnElementSelect();
                }
            }
        }
        // One key in the box is enough for group mode, and that key is then dragged by
        // DragElements. An empty box leaves nothing selected.
        isMultiSelectElements = !multiSelectElements.empty();
        if (isMultiSelectElements) {
            // The handles and the value field can show one key only, so the first one found stands
            // for the group.
            ShowHandlesOn(*multiSelectElements.front());
            RefreshValueField(multiSelectElements.front()->value);
        } else {
            controller->Hide();
        }
    }
    co_await NextFrame();
    drawer->UpdateData(GetScaleRatio());
    scrollRect->SetEnabled(true);
}

// Zooms in steps, measuring the fingers' distance on each axis apart, so one pinch can change time
// and value together.
Routine TimeLineCurve::UIScale() {
    std::vector<Touch> down = Down();
    if (down.size() != 2) co_return;
    float dx = std::abs(down[0].position.x - down[1].position.x);
    float dy = std::abs(down[0].position.y - down[1].position.y);
    scrollRect->SetEnabled(false);
    while ((down = Down()).size() == 2) {
        const float x = std::abs(down[0].position.x - down[1].position.x);
        const float y = std::abs(down[0].position.y - down[1].position.y);
        // The reference distance moves only when a step is taken, so a slow pinch adds up. From
        // 100, a distance of 115 does nothing, 121 zooms in and becomes the new reference, and
        // zooming out then needs less than 101.
        if (x - dx > kPinchStep) {
            EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE, true);
            dx = x;
        } else if (x - dx < -kPinchStep) {
            EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE, false);
            dx = x;
        }
        if (y - dy > kPinchStep) {
            ScaleY(true);
            dy = y;
        } else if (y - dy < -kPinchStep) {
            ScaleY(false);
            dy = y;
        }
        co_await NextFrame();
    }
    scrollRect->SetEnabled(true);
}

// Zooms with scaleY between its limits and, once a limit is reached, with ystep instead: zooming
// in takes it from 10 to 9 to 8.1. Zooming back out from the upper limit lowers scaleY first and
// leaves ystep as it is until the lower limit.
void TimeLineCurve::ScaleY(bool isBigger) {
    if (isBigger) {
        if (scaleY < maxScaleY) {
            scaleY += scaleStep;
        } else {
            ystep *= 0.9f;
            RefreshBottom();
        }
    } else if (scaleY > minScaleY) {
        scaleY -= scaleStep;
    } else {
        ystep *= 1.1f;
        RefreshBottom();
    }
    ResizeRight();
}

// ---- Dragging keys

void TimeLineCurve::OnElementDrag() {
    if (dragCor.IsRunning()) return;
    // Group mode goes first, so curElement matters only when no group is selected.
    if (isMultiSelectElements) {
        dragCor = StartRoutine(DragElements());
    } else if (curElement) {
        dragCor = StartRoutine(DragElement());
    }
}

// Settles a key at the end of a drag. A moveDir of 1 moves time only, 2 moves value only, and
// other values move both; an axis that is not moved goes back to its start.
Vec2 TimeLineCurve::ReleasePlacement(Vec2 position, Vec2 start) const {
    // Only the axes that the drag moves settle; a key dragged across time keeps its value wherever that lies.
    const bool acrossTime = moveDir != 2, inValue = moveDir != 1;
    if (!acrossTime) position.x = start.x;
    if (!inValue) position.y = start.y;
    const bool insideX = beginX <= position.x && position.x <= endX;
    const bool insideY = beginY <= position.y && position.y <= endY;
    if ((!acrossTime || insideX) && (!inValue || insideY)) {
        if (acrossTime) {
            const float space = TimeLine::FrameSpace();
            // Rounds to the nearest frame, counted from offsetX. With offsetX 0 and 20 units a
            // frame, 47 is 2.35 frames and settles at 40.
            position.x = offsetX + space * std::nearbyint((position.x - offsetX) / space);
        }
        return position;
    }
    if (acrossTime) position.x = std::clamp(position.x, beginX, endX);
    if (inValue) position.y = std::clamp(position.y, beginY, endY);
    return position;
}

// Keeps two keys of one curve off the same frame by swapping: a key going from 10 to 12 sends the
// key found at 12 to 10. With skipSelected, keys of the group are passed over, since the group
// drag moves them itself.
void TimeLineCurve::ExchangePlaces(TimeLineCurveElement& point, int frame, bool skipSelected) {
    if (frame == point.frame) return;
    if (const auto list = curveElementDic.find(point.eventParms); list != curveElementDic.end()) {
        for (const Ref<TimeLineCurveElement>& other : list->second) {
            if (!other || other.Get() == &point || other->frame != frame) continue;
            if (skipSelected && std::ranges::find(multiSelectElements, other) != multiSelectElements.end()) continue;
            // Must come before point.frame is overwritten below, as the other key takes the frame
            // that this one leaves.
            other->frame = point.frame;
            PlacePoint(*other);
            break;
        }
    }
    point.frame = frame;
}

Routine TimeLineCurve::DragElement() {
    // The routine holds its own reference, so the drag stays with this key even if curElement
    // changes between frames.
    const Ref<TimeLineCurveElement> point = curElement;
    if (!point) co_return;
    // Undo is saved once, before the first change, so it covers the whole drag.
    SaveUndo();
    const Vec2 start = point->Position();
    const float startValue = point->value;
    // A key that has not moved in value keeps its value exactly, however the plot rounds its place.
    const auto valueAt = [&](float y) { return y == start.y ? startValue : ValueFromY(y); };
    int sentFrame = point->frame;
    float sentValue = point->value;
    // The key moves with the finger from wherever on its hit area the finger took it, so it never jumps.
    std::optional<Vec2> grab;
    if (const std::vector<Touch> first = Down(); first.size() == 1) grab = PlotPoint(first.front().position);
    bool pastEnd = false;
    const auto follow = [&](Vec2 finger) {
        if (!grab) grab = finger;
        // Measured from the start of the drag and not from the last frame: a key at 100 taken at
        // 104 stands at 116 when the finger is at 120.
        const Vec2 wanted = start + (finger - *grab);
        Vec2 at = point->Position();
        // Set anew at each move, so the tip at release appears only if the finger was last seen
        // beyond the range.
        pastEnd = moveDir != 2 && (wanted.x < beginX || wanted.x > endX);
        if (moveDir != 2) at.x = std::clamp(wanted.x, beginX, endX);
        if (moveDir != 1) at.y = wanted.y;
        point->SetPosition(at);
    };
    std::vector<Touch> down;
    while ((down = Down()).size() == 1) {
        if (const std::optional<Vec2> finger = PlotPoint(down.front().position)) follow(*finger);
        const float v = valueAt(point->Position().y);
        if (valueBtn) {
            ButtonParams parms;
            parms.name = ValueText(v);
            valueBtn->RefeshButton(ValueText(oldValue), parms);
        }
        // The button is addressed by the text of oldValue, so this may change only after the
        // button has been given its new text.
        oldValue = v;
        point->value = v;
        const int f = std::clamp(FrameFromX(point->Position().x), TimeLineBegin(), TimeLineEnd());
        const float ratio = GetScaleRatio();
        // Turns tangents into slopes on the screen, the reverse of OnControllerDrag. With ratio 2
        // and 30 frames a second, a tangent of 3 is drawn as 0.2, and dragging to 0.2 gives 3
        // again.
        controller->SetTangent(point->outTangent * ratio / point->frameRate,
                               point->inTangent * ratio / point->frameRate);
        drawer->UpdateData(ratio);
        // One edit per change, not per frame: a still finger sends nothing.
        if (f != sentFrame || v != sentValue) {
            // Here point->frame still holds the old frame and f the new one. ExchangePlaces makes
            // them equal afterwards.
            SendCurve(*point, f, false, true);
            sentFrame = f;
            sentValue = v;
        }
        ExchangePlaces(*point, f, false);
        co_await NextFrame();
    }
    const Vec2 unclamped = point->Position();
    const Vec2 placed = ReleasePlacement(unclamped, start);
    if (pastEnd) EventManager::Tips("关键帧不能移出动画范围");
    // While dragging, the value follows the finger without limit. It is held to the range only at
    // release, and the tip appears if that moved the key.
    if (placed.y != unclamped.y) EventManager::Tips("关键帧的数值已限制在范围内");
    point->SetPosition(placed);
    const float v = valueAt(placed.y);
    RefreshValueField(v);
    oldValue = v;
    point->value = v;
    const int f = FrameFromX(placed.x);
    drawer->UpdateData(GetScaleRatio());
    // Sent even if nothing changed since the last edit, with the last argument false, unlike the
    // edits sent during the drag.
    SendCurve(*point, f, false, false);
    ExchangePlaces(*point, f, false);
    curValue = v;
}

Routine TimeLineCurve::DragElements() {
    std::vector<Touch> down = Down();
    if (down.size() != 1 || multiSelectElements.empty()) co_return;
    SaveUndo();
    std::vector<Ref<TimeLineCurveElement>> points = multiSelectElements;
    // Empty entries go before starts and values are filled, because the three lists share one
    // index.
    std::erase_if(points, [](const Ref<TimeLineCurveElement>& point) { return !point; });
    std::vector<Vec2> starts;
    std::vector<float> values;
    for (const Ref<TimeLineCurveElement>& point : points) {
        starts.push_back(point->Position());
        values.push_back(point->value);
    }
    const auto valueAt = [&](size_t i, float y) { return y == starts[i].y ? values[i] : ValueFromY(y); };
    std::optional<Vec2> previous = PlotPoint(down.front().position);

    // Keys that move together are applied from the leading edge back, so that none lands on a neighbour of the
    // selection that has not yet moved away: keys at 10 and 11 moved one frame right become 11 and 12.
    const auto inOrder = [&](float dx) {
        std::vector<size_t> order(points.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::ranges::stable_sort(order, [&](size_t a, size_t b) {
            return dx > 0 ? points[a]->frame > points[b]->frame : points[a]->frame < points[b]->frame;
        });
        return order;
    };
    const auto apply = [&](size_t i, Vec2 at) {
        TimeLineCurveElement& point = *points[i];
        // The position moves even when frame and value stay the same, so moves smaller than a
        // frame add up until the key reaches the next one. An edit is sent only when one of the
        // two changes.
        point.SetPosition(at);
        const float v = valueAt(i, at.y);
        const int f = std::clamp(FrameFromX(at.x), TimeLineBegin(), TimeLineEnd());
        if (f == point.frame && v == point.value) return;
        point.value = v;
        SendCurve(point, f, false, false);
        ExchangePlaces(point, f, true);
    };
    while ((down = Down()).size() == 1) {
        const std::optional<Vec2> finger = PlotPoint(down.front().position);
        if (finger && previous) {
            Vec2 delta = *finger - *previous;
            if (moveDir == 1) delta.y = 0;
            if (moveDir == 2) delta.x = 0;
            for (const size_t i : inOrder(delta.x)) apply(i, points[i]->Position() + delta);
            // Moves on only when the finger's place was known. After a failed conversion, the next
            // good one covers the whole gap.
            previous = finger;
        }
        drawer->UpdateData(GetScaleRatio());
        co_await NextFrame();
    }
    float dx = 0;
    // The total move tells which way the group went, and with it the order for the last pass. It
    // is taken before placing, which shifts the keys again.
    for (size_t i = 0; i < points.size(); ++i) dx += points[i]->Position().x - starts[i].x;
    for (const size_t i : inOrder(dx)) {
        TimeLineCurveElement& point = *points[i];
        const Vec2 placed = ReleasePlacement(point.Position(), starts[i]);
        point.SetPosition(placed);
        point.value = valueAt(i, placed.y);
        const int f = FrameFromX(placed.x);
        const float ratio = GetScaleRatio();
        controller->SetTangent(point.outTangent * ratio / point.frameRate, point.inTangent * ratio / point.frameRate);
        SendCurve(point, f, false, false);
        ExchangePlaces(point, f, true);
    }
    drawer->UpdateData(GetScaleRatio());
}

// Turns the slope of a dragged handle into tangents for the whole group, or for the single
// selected key when there is no group.
void TimeLineCurve::OnControllerDrag(const std::string& handle, float slope) {
    std::vector<Ref<TimeLineCurveElement>> targets =
        isMultiSelectElements ? multiSelectElements
                              : (curElement ? std::vector{curElement} : std::vector<Ref<TimeLineCurveElement>>{});
    const float ratio = GetScaleRatio();
    for (const Ref<TimeLineCurveElement>& point : targets) {
        if (!point) continue;
        const float t = point->frameRate * slope / ratio;
        // An upright handle can have an infinite slope, which must not get into the curve.
        if (!std::isfinite(t)) continue;
        if (controller->isAll) {
            if (point->tangentMode != 4) {
                point->inTangent = point->outTangent = t;
            } else {
                // A linear key keeps the kink between its two sides.
                const float d = t - (handle == "Right" ? point->outTangent : point->inTangent);
                // Both sides move by the same amount: with 1 in and 3 out, dragging the right
                // handle to 5 gives 3 and 5.
                point->inTangent += d;
                point->outTangent += d;
            }
        } else if (handle == "Right") {
            point->outTangent = t;
        } else {
            point->inTangent = t;
        }
        // The frame is passed unchanged, since turning a handle does not move the key in time.
        // This is the one call here with the third argument true.
        SendCurve(*point, point->frame, true, false);
    }
    drawer->UpdateData(ratio);
}

}  // namespace KuvoLab
