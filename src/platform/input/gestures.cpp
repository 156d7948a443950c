/*
 * Turns the pointers of each frame into gesture states. `UpdateAll` runs the recognizers of the
 * engine; `Update` checks the fingers, lets `Track` measure them against the previous frame and
 * the start, and asks `Recognizes` whether the gesture has begun. `Enter` then tells the
 * listeners.
 */
#include "platform/input/gestures.h"

#include "platform/device/screen.h"
#include "platform/runtime/clock.h"

namespace platform {
namespace {

constexpr double kLongPressSeconds = 0.5;
/// A resting finger trembles by less than this.
constexpr float kSlopInches = 0.1f;

struct Recognizers {
    std::vector<Ref<GestureRecognizer>> all;
};

}  // namespace

GestureRecognizer::GestureRecognizer(int fingers) : fingers_(std::max(fingers, 1)) {
    EngineLocal<Recognizers>().all.push_back(this);
}

void GestureRecognizer::UpdateAll() {
    auto& all = EngineLocal<Recognizers>().all;
    // Entries whose recognizer is gone read as null and are dropped here, before the loop.
    std::erase_if(all, [](const auto& recognizer) { return !recognizer; });
    // By index, because a listener may make or destroy recognizers.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]) all[i]->Update(Input::Pointers());
    }
}

void GestureRecognizer::Update(std::span<const Touch> touches) {
    const bool active = state_ == GestureState::Began || state_ == GestureState::Changed;
    // Ended and Cancelled thus last for one update.
    if (!active) state_ = GestureState::Possible;
    delta_ = {};
    scaleMultiplier_ = 1;

    // A finger too many ends the gesture just as a lifted one does. `Track` is skipped, so
    // listeners still see the last focus.
    if (touches.size() != fingers_ || !std::ranges::all_of(touches, &Touch::IsDown)) {
        tracking_ = false;
        const bool cancelled = std::ranges::count(touches, TouchPhase::Cancelled, &Touch::phase) > 0;
        if (active) Enter(cancelled ? GestureState::Cancelled : GestureState::Ended);
        return;
    }
    // A finger that is left over from a gesture of more fingers starts nothing.
    if (!tracking_ && touches.back().phase != TouchPhase::Began) return;

    Track(touches);
    if (!active && Recognizes(progress_)) {
        Enter(GestureState::Began);
    } else if (active && (delta_ != Vec2{} || scaleMultiplier_ != 1)) {
        Enter(GestureState::Changed);
    }
}

void GestureRecognizer::Track(std::span<const Touch> touches) {
    const auto count = static_cast<float>(touches.size());
    Vec2 focus;
    for (const Touch& touch : touches) focus += touch.position / count;
    float span = 0;
    // Twice the mean distance from the focus: two fingers 100 pixels apart give 100, a single
    // finger 0.
    for (const Touch& touch : touches) span += 2 * Distance(touch.position, focus) / count;

    if (std::exchange(tracking_, true)) {
        const float dpi = std::max(Screen::Get().dpi, 96.0f);
        delta_ = focus - focus_;
        // A single finger has no span, so its scale stays 1 instead of dividing by zero.
        scaleMultiplier_ = span > 0 && span_ > 0 ? span / span_ : 1;
        progress_.seconds += Clock::UnscaledDeltaTime();
        // Keeps the maximum, so a finger that strays and comes back cannot become a long press.
        progress_.movedInches = std::max(progress_.movedInches, Distance(focus, startFocus_) / dpi);
        progress_.spreadInches = std::abs(span - startSpan_) / dpi;
    } else {
        progress_ = {};
        startFocus_ = focus;
        startSpan_ = span;
    }
    focus_ = focus;
    span_ = span;
}

void GestureRecognizer::Enter(GestureState state) {
    // Set before raising, because listeners read the state from the recognizer.
    state_ = state;
    updated.Raise(*this);
}

bool LongPressRecognizer::Recognizes(const Progress& progress) const {
    return progress.seconds >= kLongPressSeconds && progress.movedInches <= kSlopInches;
}

bool PanRecognizer::Recognizes(const Progress& progress) const { return progress.movedInches > kSlopInches; }

bool PinchRecognizer::Recognizes(const Progress& progress) const { return progress.spreadInches > kSlopInches; }

}  // namespace platform
