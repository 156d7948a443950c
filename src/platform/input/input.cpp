/*
 * Collects input events from any thread in one queue and replays them into the engine's state at
 * the start of a frame. The `Feed` functions check and enqueue; `detail::BeginFrame` clears what
 * lasted one frame, then applies events in order until an `Apply` refuses one, which stays queued
 * with those behind it. Fingers, mouse and keys end up in the same `State`, which the query
 * functions read, and the first finger also drives the pointer and the left button.
 */
#include "platform/input/input.h"

#include <array>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/device/screen.h"
#include "platform/runtime/clock.h"

namespace platform::Input {
namespace {

// Limits both how long the first tap may last and the pause between its end and the second press.
constexpr double kDoubleTapSeconds = 0.3;
constexpr float kTapSlopInches = 0.2f;

struct TouchEvent {
    int id;
    TouchPhase phase;
    Vec2 position;
};
struct MoveEvent {
    Vec2 position;
};
struct ButtonEvent {
    MouseButton button;
    bool down;
};
struct WheelEvent {
    Vec2 notches;
};
struct KeyEvent {
    Key key;
    bool down;
};
struct CompositionEvent {
    std::string text;
};
using AnyEvent = std::variant<TouchEvent, MoveEvent, ButtonEvent, WheelEvent, KeyEvent, std::string, CompositionEvent>;

// Other threads write here, so this cannot be an `EngineLocal`.
std::mutex queueLock;
// Guarded by `queueLock` and shared by the whole process, so it outlives an engine.
std::vector<AnyEvent> queue;

void Enqueue(AnyEvent event) {
    const std::scoped_lock guard(queueLock);
    queue.push_back(std::move(event));
}

// Throws in the feeding call, before the event is queued.
Vec2 Checked(Vec2 value) {
    if (!IsFinite(value)) throw Error("The input value {} is not finite", value);
    return value;
}

// A button or key. A repeated press of a held key leaves `changed` false but sets `typed`, which
// is how `WasTyped` sees repeats.
struct Switch {
    bool held = false, changed = false, typed = false;

    void Set(bool down) {
        changed |= held != down;
        typed |= down;
        held = down;
    }
    void BeginFrame() { changed = typed = false; }
};

/// Recognises the second press of a double tap: soon after a single tap ended, and near it.
class ClickCounter {
public:
    int Count() const { return count_; }

    void Press(Vec2 position) {
        // Must come before the position is overwritten, since it compares with the previous press.
        count_ = Clock::UnscaledTime() - tapEnd_ <= kDoubleTapSeconds && IsNearPress(position) ? 2 : 1;
        pressPosition_ = position;
        pressTime_ = Clock::UnscaledTime();
        // Forgets the earlier tap, so that only a release which ends a new single tap can start
        // another pair.
        tapEnd_ = -kInfinity;
    }

    void Release(Vec2 position) {
        const double now = Clock::UnscaledTime();
        // The second tap of a pair leaves no `tapEnd_`, so three quick taps count 1, 2, 1.
        if (count_ == 1 && now - pressTime_ <= kDoubleTapSeconds && IsNearPress(position)) tapEnd_ = now;
    }

private:
    bool IsNearPress(Vec2 position) const {
        // With the floor of 96 dpi, the slop is at least 19.2 pixels.
        return Distance(position, pressPosition_) <= kTapSlopInches * std::max(Screen::Get().dpi, 96.0f);
    }

    int count_ = 1;
    Vec2 pressPosition_;
    double pressTime_ = 0, tapEnd_ = -kInfinity;
};

/// Each `Apply` answers false, and changes nothing, when its event has to wait for the next frame.
struct State {
    std::vector<Touch> touches;
    // The finger that drives the pointer and the left button. When it lifts, no finger that is
    // still down takes over.
    std::optional<int> primaryFinger;
    std::optional<Touch> mouseTouch;
    Vec2 pointer, pointerDelta, wheel;
    // False until the first position arrives, so that the jump from the origin is not reported as
    // movement.
    bool pointerKnown = false;
    ClickCounter clicks;
    std::array<Switch, 3> buttons;
    std::array<Switch, kKeyCount> keys;
    // A button or key went down in this frame; key releases wait while it is set.
    bool anyPress = false;
    std::string text, composition;

    Switch& Of(MouseButton button) { return At(buttons, static_cast<int>(button)); }
    Switch& Of(Key key) { return At(keys, static_cast<int>(key)); }

    // Resets only what belongs to one frame. Held switches, the pointer position and the
    // composition carry over.
    void BeginFrame() {
        std::erase_if(touches, [](const Touch& touch) { return !touch.IsDown(); });
        for (Touch& touch : touches) touch.phase = TouchPhase::Stationary, touch.delta = {};
        for (Switch& button : buttons) button.BeginFrame();
        for (Switch& key : keys) key.BeginFrame();
        pointerDelta = wheel = {};
        anyPress = false;
        text.clear();
    }

    bool Apply(const TouchEvent& event) {
        const auto touch = std::ranges::find(touches, event.id, &Touch::id);
        // Events of an unknown finger are consumed without effect, because refusing them would
        // block the queue for good.
        if (touch == touches.end()) return event.phase != TouchPhase::Began || Land(event);
        // A new finger stays where it landed for one frame, and a lifted one stays lifted, so even
        // a move has to wait.
        if (touch->phase == TouchPhase::Began || !touch->IsDown()) return false;
        if (event.phase == TouchPhase::Began) {
            // The host lost this finger's end, so that gesture is called off first.
            Apply(TouchEvent{event.id, TouchPhase::Cancelled, touch->position});
            // `Began` stays queued and lands in a later frame, once the cancelled touch has been
            // erased.
            return false;
        }

        const bool lifts = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
        // The movement is shown first, and the lift in the next frame.
        if (lifts && touch->phase == TouchPhase::Moved) return false;
        if (event.position != touch->position) touch->phase = TouchPhase::Moved;
        if (lifts) touch->phase = event.phase;
        // Adds up, because several moves may be applied in one frame: steps of 3 and 4 pixels give
        // 7.
        touch->delta += event.position - touch->position;
        touch->position = event.position;

        if (primaryFinger != event.id) return true;
        MovePointer(event.position);
        // After the pointer has moved, so that the distance is measured to where the finger
        // lifted. A cancelled touch does not count as a tap.
        if (event.phase == TouchPhase::Ended) clicks.Release(pointer);
        if (lifts) {
            Of(MouseButton::Left).Set(false);
            primaryFinger.reset();
        }
        return true;
    }

    bool Land(const TouchEvent& event) {
        Switch& left = Of(MouseButton::Left);
        // A new press in this frame would hide the release that has just been applied.
        if (left.changed && !left.held) return false;
        // Fingers lifted in this frame still count here, so a finger becomes primary only when the
        // list is empty.
        const bool primary = touches.empty();
        if (primary) {
            primaryFinger = event.id;
            // Set directly rather than through `MovePointer`, since landing elsewhere is no
            // movement.
            pointer = event.position;
            pointerKnown = true;
            clicks.Press(pointer);
            left.Set(true);
        }
        touches.push_back({event.id, TouchPhase::Began, event.position, {}, primary ? clicks.Count() : 1});
        return true;
    }

    void MovePointer(Vec2 position) {
        if (std::exchange(pointerKnown, true)) pointerDelta += position - pointer;
        pointer = position;
    }

    bool Apply(const MoveEvent& event) {
        // Consumed, not delayed: while a finger leads, the mouse moves nothing.
        if (primaryFinger) return true;
        // A press or release is seen where it happened.
        if (std::ranges::any_of(buttons, &Switch::changed)) return false;
        MovePointer(event.position);
        return true;
    }

    bool Apply(const ButtonEvent& event) {
        Switch& button = Of(event.button);
        const bool left = event.button == MouseButton::Left;
        // The primary finger owns the left button, and an event that repeats the current state
        // says nothing new.
        if ((left && primaryFinger) || button.held == event.down) return true;
        // A release also waits for a frame without movement before it, so that the end of a drag
        // is seen with the button still down.
        if (button.changed || (!event.down && pointerDelta != Vec2{})) return false;
        button.Set(event.down);
        anyPress |= event.down;
        if (left) event.down ? clicks.Press(pointer) : clicks.Release(pointer);
        return true;
    }

    bool Apply(const WheelEvent& event) {
        wheel += event.notches;
        return true;
    }

    bool Apply(const KeyEvent& event) {
        Switch& key = Of(event.key);
        // No key comes up in the frame of a press, which so keeps the modifiers that were held for it.
        if (key.changed || key.typed || (event.down ? !text.empty() : anyPress)) return false;
        key.Set(event.down);
        anyPress |= event.down;
        return true;
    }

    bool Apply(const std::string& typed) {
        text += typed;
        return true;
    }

    bool Apply(const CompositionEvent& event) {
        composition = event.text;
        return true;
    }

    // Runs after the events, since the phase depends on the frame's final button state and
    // movement. Real fingers take precedence, including one lifted in this frame.
    void UpdateMouseTouch() {
        const Switch& left = Of(MouseButton::Left);
        mouseTouch.reset();
        if (!touches.empty() || !(left.held || left.changed)) return;
        const TouchPhase phase = left.changed             ? (left.held ? TouchPhase::Began : TouchPhase::Ended)
                                 : pointerDelta != Vec2{} ? TouchPhase::Moved
                                                          : TouchPhase::Stationary;
        // Movement applied in the frame of a press came before it, as later moves wait, so it is
        // not part of the touch.
        mouseTouch = Touch{0, phase, pointer, phase == TouchPhase::Began ? Vec2{} : pointerDelta, clicks.Count()};
    }
};

State& Now() { return EngineLocal<State>(); }

}  // namespace

std::span<const Touch> Touches() { return Now().touches; }
std::span<const Touch> Pointers() { return Now().mouseTouch ? std::span(&*Now().mouseTouch, 1) : Touches(); }

Vec2 PointerPosition() { return Now().pointer; }
Vec2 PointerDelta() { return Now().pointerDelta; }
int ClickCount() { return Now().clicks.Count(); }
Vec2 WheelDelta() { return Now().wheel; }

bool IsHeld(MouseButton button) { return Now().Of(button).held; }
// `changed` and the current state together tell the direction, because a second change waits for
// the next frame.
bool WasPressed(MouseButton button) { return Now().Of(button).changed && IsHeld(button); }
bool WasReleased(MouseButton button) { return Now().Of(button).changed && !IsHeld(button); }

bool IsHeld(Key key) { return Now().Of(key).held; }
bool WasPressed(Key key) { return Now().Of(key).changed && IsHeld(key); }
bool WasReleased(Key key) { return Now().Of(key).changed && !IsHeld(key); }
bool WasTyped(Key key) { return Now().Of(key).typed; }
std::string_view TypedText() { return Now().text; }
std::string_view CompositionText() { return Now().composition; }

void FeedTouch(int id, TouchPhase phase, Vec2 position) { Enqueue(TouchEvent{id, phase, Checked(position)}); }
void FeedMouseMove(Vec2 position) { Enqueue(MoveEvent{Checked(position)}); }
void FeedWheel(Vec2 notches) { Enqueue(WheelEvent{Checked(notches)}); }
// A bare string in the queue is entered text; `CompositionEvent` wraps its own to be told apart.
void FeedText(std::string text) { Enqueue(std::move(text)); }
void FeedComposition(std::string text) { Enqueue(CompositionEvent{std::move(text)}); }

void FeedMouseButton(MouseButton button, bool down) {
    // Checked before queueing, because the value later serves as an index into `buttons`.
    if (button < MouseButton::Left || button > MouseButton::Middle) {
        throw Error("There is no mouse button {}", static_cast<int>(button));
    }
    Enqueue(ButtonEvent{button, down});
}

void FeedKey(Key key, bool down) {
    // `Key` is unsigned, so the upper bound is enough.
    if (static_cast<int>(key) >= kKeyCount) throw Error("There is no key {}", static_cast<int>(key));
    Enqueue(KeyEvent{key, down});
}

void detail::BeginFrame() {
    State& state = Now();
    state.BeginFrame();
    // Held while events are applied, so other threads wait to feed. An `Apply` must not feed
    // events itself, since the mutex is not recursive.
    const std::scoped_lock guard(queueLock);
    auto next = queue.begin();
    while (next != queue.end() && std::visit([&](const auto& event) { return state.Apply(event); }, *next)) ++next;
    // Removes just the applied events; the refused one is tried first in the next frame.
    queue.erase(queue.begin(), next);
    state.UpdateMouseTouch();
}

void detail::DiscardEvents() {
    const std::scoped_lock guard(queueLock);
    queue.clear();
}

}  // namespace platform::Input
