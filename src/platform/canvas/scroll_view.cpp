/*
 * Moves the content by its anchored position, between two ends that `GetTravel` works out afresh
 * from the present rectangles. Pointer events move it directly: a drag holds it at a fixed offset
 * from the pointer, and the wheel goes by steps. `LateUpdate` then either measures the speed of
 * the drag or lets `Coast` glide and spring back, so `velocity_` passes from one to the other when
 * the drag ends. It also reports movement since the last frame, whatever caused it.
 */
#include "platform/canvas/scroll_view.h"

#include "platform/canvas/canvas.h"
#include "platform/input/input.h"
#include "platform/math/smoothing.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

constexpr float kGlideSeconds = 0.45f;  // In which a glide loses all but 1/e of its speed.
constexpr float kSpringSeconds = 0.1f;
constexpr float kSpeedMemorySeconds = 0.05f;
constexpr float kRestingSpeed = 5, kRestingDistance = 0.1f;

/// How far the content follows a pull beyond its end: ever less, and never by more than half the window.
float Give(float pull, float window) { return pull * window * SafeReciprocal(2 * (window + std::abs(pull))); }

/// The press itself goes to whatever lies under the finger, so the view looks for itself.
bool IsTouchedAnew(const RectTransform& rect) {
    return std::ranges::any_of(Input::Pointers(), [&rect](const Touch& touch) {
        const auto point = touch.phase == TouchPhase::Began ? ScreenToLocalPoint(rect, touch.position) : std::nullopt;
        return point && rect.LocalRect().Contains(*point);
    });
}

}  // namespace

// Works in the space of the content's parent, so `content` must be set and have one. For a window
// from 0 to 100 and a box from -50 to 250, `high` lies 50 above the present position, where the
// lower edges meet, and `low` 200 below `high`, where the upper edges meet. A box of 40 with a
// pivot of 1 has 60 to spare, and both ends put it at the window's upper edge.
ScrollView::Travel ScrollView::GetTravel() const {
    const Mat4 toSpace = content->GetTransform().Parent()->WorldToLocal();
    const Rect window = Viewport()->RectIn(toSpace);
    const Rect box = content->RectIn(toSpace);
    const Vec2 toHigh = window.Min() - box.Min() + Max(window.Size() - box.Size(), {}) * content->Pivot();
    const Vec2 high = content->AnchoredPosition() + toHigh;
    return {high - Max(box.Size() - window.Size(), {}), high, window.Size()};
}

Vec2 ScrollView::NormalizedPosition() const {
    if (!content) return {};
    const Travel travel = GetTravel();
    // An anchored position of 0 between -150 and 50 gives 50 / 200 = 0.25. The threshold also
    // keeps a length of zero out of the division.
    const auto fraction = [](float offset, float length) { return length > kRestingDistance ? offset / length : 0; };
    return PerAxis(fraction, travel.high - content->AnchoredPosition(), travel.high - travel.low);
}

void ScrollView::SetNormalizedPosition(int axis, float position) {
    const Travel travel = GetTravel();
    Vec2 anchored = content->AnchoredPosition();
    anchored[axis] = LerpUnclamped(travel.high[axis], travel.low[axis], position);
    content->SetAnchoredPosition(anchored);
    velocity_[axis] = 0;
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    for (const int axis : {0, 1}) SetNormalizedPosition(axis, position[axis]);
}

std::optional<Vec2> ScrollView::PointerInTravelSpace(Vec2 screenPoint) const {
    return content ? ScreenToLocalPoint(*content->Parent(), screenPoint) : std::nullopt;
}

void ScrollView::MoveTo(Vec2 position) {
    const Vec2 present = content->AnchoredPosition();
    content->SetAnchoredPosition({horizontal ? position.x : present.x, vertical ? position.y : present.y});
}

bool ScrollView::TakesDrag(const PointerEvent& event) {
    if (horizontal == vertical) return true;
    const Vec2 moved = event.position - event.pressPosition;
    if (horizontal ? std::abs(moved.y) <= std::abs(moved.x) : std::abs(moved.x) <= std::abs(moved.y)) return true;
    for (Ref<Transform> outer = GetTransform().Parent(); outer; outer = outer->Parent()) {
        const Ref<ScrollView> around = outer->GetObject().GetComponent<ScrollView>();
        // A row dragged by (3, 10) gives way only if a running view further out scrolls
        // vertically; otherwise it takes the drag itself.
        if (around && around->IsRunning() && (horizontal ? around->vertical : around->horizontal)) return false;
    }
    return true;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    // Going back by `delta` grips the content where the pointer was before this event, so the
    // first movement counts too.
    const std::optional<Vec2> point = PointerInTravelSpace(event.position - event.delta);
    if (!point) return;
    draggingPointer_ = event.pointerId;
    grip_ = content->AnchoredPosition() - *point;
    StopGliding();
}

void ScrollView::OnDrag(const PointerEvent& event) {
    const std::optional<Vec2> point = PointerInTravelSpace(event.position);
    if (!point || draggingPointer_ != event.pointerId) return;
    const Travel travel = GetTravel();
    const Vec2 wanted = *point + grip_;
    const Vec2 allowed = edges == Edges::None ? wanted : travel.Nearest(wanted);
    // The pull is measured from `wanted`, not from the last result, so it does not build up. With
    // a window of 100, a pull of 100 shows as 100 * 100 / 400 = 25.
    MoveTo(edges == Edges::Elastic ? allowed + PerAxis(Give, wanted - allowed, travel.window) : allowed);
}

void ScrollView::OnEndDrag(const PointerEvent& event) {
    if (draggingPointer_ != event.pointerId) return;
    draggingPointer_.reset();
    if (!inertia) StopGliding();
}

void ScrollView::OnScroll(const PointerEvent& event) {
    if (!content) return;
    // An ordinary wheel also serves a row, where turning it towards the user goes on to the right.
    const Vec2 notches = vertical ? event.scroll : Vec2{event.scroll.x - event.scroll.y, 0};
    const Vec2 present = content->AnchoredPosition();
    const Vec2 wanted = present - notches * wheelStep;
    // Even elastic edges stop the wheel at the end: from 20, with the end at 50, a wanted 80
    // becomes 50.
    const Vec2 reached = edges == Edges::None ? wanted : GetTravel().Nearest(wanted);
    // A view that cannot go the way the wheel turns, a row that fits or one at its end, leaves the wheel to the view
    // around it, so that a column of rows scrolls under the pointer as far as it goes.
    if (Length(reached - present) < kRestingDistance) {
        for (Ref<Transform> outer = GetTransform().Parent(); outer; outer = outer->Parent()) {
            const Ref<ScrollView> around = outer->GetObject().GetComponent<ScrollView>();
            if (around && around->IsRunning()) return around->OnScroll(event);
        }
    }
    MoveTo(reached);
    StopGliding();
}

void ScrollView::LateUpdate() {
    if (!content) return;
    const float seconds = Clock::DeltaTime();
    if (!draggingPointer_) {
        if (velocity_ != Vec2{} && IsTouchedAnew(*Viewport())) StopGliding();
        Coast(seconds);
    } else if (lastPosition_ && seconds > 0) {
        const Vec2 speed = (content->AnchoredPosition() - *lastPosition_) / seconds;
        // After 0.05 seconds the old speed keeps a share of 1/e, about 0.37, so one uneven frame
        // does not decide the glide.
        velocity_ = Lerp(speed, velocity_, std::exp(-seconds / kSpeedMemorySeconds));
    }
    const Vec2 position = content->AnchoredPosition();
    // The first frame after enabling has nothing to compare with and reports nothing. The position
    // is stored before the event, so a move made by a listener counts towards the next frame.
    if (std::exchange(lastPosition_, position).value_or(position) != position) changed.Raise(NormalizedPosition());
}

void ScrollView::Coast(float seconds) {
    const Travel travel = GetTravel();
    Vec2 position = content->AnchoredPosition();
    for (const int axis : {0, 1}) {
        float &at = position[axis], &speed = velocity_[axis];
        const auto nearest = [&] { return edges == Edges::None ? at : travel.Nearest(position)[axis]; };
        // The ends are worked out through matrices, so they are never quite the same twice.
        const auto isBeyond = [&] { return std::abs(at - nearest()) > kRestingDistance; };
        // Beyond an elastic end the spring alone moves the axis, starting from the speed it has.
        // Once within the resting distance it snaps to the end, and the glide below adds nothing.
        if (edges == Edges::Elastic && isBeyond()) {
            const float end = nearest();
            at = SmoothDamp(at, end, speed, kSpringSeconds, seconds);
            if (isBeyond()) continue;
            at = end;
            speed = 0;
        }
        speed = inertia && std::abs(speed) > kRestingSpeed ? speed * std::exp(-seconds / kGlideSeconds) : 0;
        at += speed * seconds;
        // An elastic glide may run past the end; the spring takes it up in the next frame with its
        // speed.
        if (edges == Edges::Hard && isBeyond()) {
            at = nearest();
            speed = 0;
        }
    }
    MoveTo(position);
}

void ScrollView::OnDisable() {
    // Later events of a drag cut short here are ignored, and movement while disabled counts
    // neither as speed nor as a change.
    draggingPointer_.reset();
    lastPosition_.reset();
    StopGliding();
}

void ScrollView::Describe(Fields& fields) {
    fields("content", content);
    fields("viewport", viewport);
    fields("horizontal", horizontal);
    fields("vertical", vertical);
    fields("edges", edges);
    fields("inertia", inertia);
    fields("wheelStep", wheelStep);
}

}  // namespace platform
