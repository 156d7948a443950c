#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/input/key.h"
#include "platform/math/vec.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
enum class MouseButton { Left, Right, Middle };

/// A finger during one frame. Positions are in pixels from the bottom left of the screen.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 delta;          ///< Since the previous frame.
    int clickCount = 1;  ///< 2 for the second tap of a double tap.

    bool IsDown() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

/// What the user does, as it stood at the start of the frame.
///
/// The host feeds events from any thread; everything else is for the main thread. Events keep their order, and one
/// that would hide an earlier one waits for the next frame: however short a tap or a key stroke is, one frame sees it
/// go down and a later one sees it come up.
namespace Input {

// ---- Touches

/// The fingers on the screen, oldest first. One that has been lifted still counts in that frame. Never the mouse.
std::span<const Touch> Touches();
inline int TouchCount() { return static_cast<int>(Touches().size()); }

/// `Touches`, or while there are none and the left mouse button is in use, the mouse as touch 0.
std::span<const Touch> Pointers();

// ---- The primary pointer: the mouse, or the first finger, which also holds the left button

Vec2 PointerPosition();
/// Pixels moved since the previous frame. A finger that lands elsewhere has not moved.
Vec2 PointerDelta();
/// Of the latest press: 2 for the second of a double tap or double click, otherwise 1.
int ClickCount();

bool IsHeld(MouseButton button);
bool WasPressed(MouseButton button);
bool WasReleased(MouseButton button);

/// Notches turned in this frame; y is positive away from the user.
Vec2 WheelDelta();

// ---- Keys

bool IsHeld(Key key);
bool WasPressed(Key key);
bool WasReleased(Key key);
/// `WasPressed`, or repeated because it is being held: for editing text.
bool WasTyped(Key key);

/// The UTF-8 text entered in this frame. It came after the keys that were pressed in it.
std::string_view TypedText();

/// What an input method is composing and has not yet entered, such as the letters typed for a Chinese word before one
/// is chosen; empty when it composes nothing. It lasts from frame to frame until the input method changes it.
std::string_view CompositionText();

// ---- For the host, from any thread. A position that is not finite throws.

/// Events of a finger that is not down are ignored, except `Began`.
void FeedTouch(int id, TouchPhase phase, Vec2 position);
void FeedMouseMove(Vec2 position);
void FeedMouseButton(MouseButton button, bool down);
void FeedWheel(Vec2 notches);
/// Pressing a key that is held repeats it.
void FeedKey(Key key, bool down);
void FeedText(std::string text);
/// The whole of what the input method composes now; empty once it has entered the text or given up.
void FeedComposition(std::string text);

namespace detail {
/// Applies what has been fed.
void BeginFrame();
/// Drops what has been fed, so that it cannot reach the next engine.
void DiscardEvents();
}  // namespace detail

}  // namespace Input
}  // namespace platform
