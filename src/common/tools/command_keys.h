#pragma once

#include "platform/input/key.h"

/// The keyboard as shortcuts, the gizmo, the cameras and every other key command read it. While a text field is being
/// edited the keys are its text, so here each of them reads as up: "wer" typed into a name stays a name, and a capital
/// typed with Shift does not turn the view.
namespace Kuvo3::CommandKeys {

bool IsHeld(platform::Key key);
/// On the frame that it goes down.
bool WasPressed(platform::Key key);

}  // namespace Kuvo3::CommandKeys
