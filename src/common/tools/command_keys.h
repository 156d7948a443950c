#pragma once

#include "platform/input/key.h"

/// The keyboard as shortcuts, the gizmo, the cameras and every other key command read it. While a text field is being
/// edited the keys are its text, so here each of them reads as up: "wer" typed into a name stays a name, and a capital
/// typed with Shift does not turn the view; the Escape or Return that ends the edit is the text's as well. While a
/// question that must be answered first is up, as whether to keep a work's unsaved changes, they read as up as well: no
/// key edits, saves or replaces the work behind it.
namespace Kuvo3::CommandKeys {

bool IsHeld(platform::Key key);
/// On the frame that it goes down.
bool WasPressed(platform::Key key);

/// Takes the keyboard from the key commands for as long as it lives. Holds may overlap; main thread only.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

}  // namespace Kuvo3::CommandKeys
