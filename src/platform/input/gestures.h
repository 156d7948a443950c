#pragma once

#include <span>

#include "platform/base/event.h"
#include "platform/input/input.h"

namespace platform {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled };

/// Watches `Input::Pointers` for one kind of gesture, in every frame for as long as it exists. Recognizers do not
/// exclude each other. Whoever wants one owns it, usually as a member.
class GestureRecognizer : public Object {
public:
    /// Raised when the gesture begins, in every frame in which its fingers move, and when it ends or is cancelled.
    Event<const GestureRecognizer&> updated;

    GestureState State() const { return state_; }
    /// The middle of the fingers in pixels, and its movement in this frame.
    Vec2 Focus() const { return focus_; }
    Vec2 Delta() const { return delta_; }
    /// The factor by which the fingers have spread in this frame.
    float ScaleMultiplier() const { return scaleMultiplier_; }

    /// The frame loop's call, once input has been applied.
    static void UpdateAll();

protected:
    /// What has happened since the right number of fingers came down.
    struct Progress {
        double seconds = 0;
        float movedInches = 0;   ///< The farthest that the focus has been from where it began.
        float spreadInches = 0;  ///< By how much the fingers have come closer or moved apart.
    };

    explicit GestureRecognizer(int fingers);
    virtual bool Recognizes(const Progress& progress) const = 0;

private:
    void Update(std::span<const Touch> touches);
    void Track(std::span<const Touch> touches);
    void Enter(GestureState state);

    size_t fingers_;
    GestureState state_ = GestureState::Possible;
    bool tracking_ = false;
    Progress progress_;
    Vec2 focus_, delta_, startFocus_;
    float span_ = 0, startSpan_ = 0, scaleMultiplier_ = 1;
};

/// One finger that rests for half a second. Once recognised, it may move.
class LongPressRecognizer final : public GestureRecognizer {
public:
    LongPressRecognizer() : GestureRecognizer(1) {}

private:
    bool Recognizes(const Progress& progress) const override;
};

/// Fingers that move across the screen.
class PanRecognizer final : public GestureRecognizer {
public:
    explicit PanRecognizer(int fingers = 1) : GestureRecognizer(fingers) {}

private:
    bool Recognizes(const Progress& progress) const override;
};

/// Two fingers that close or spread.
class PinchRecognizer final : public GestureRecognizer {
public:
    PinchRecognizer() : GestureRecognizer(2) {}

private:
    bool Recognizes(const Progress& progress) const override;
};

}  // namespace platform
