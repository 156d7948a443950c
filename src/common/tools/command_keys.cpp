#include "common/tools/command_keys.h"

#include "platform/canvas/text_input.h"
#include "platform/input/input.h"

namespace Kuvo3::CommandKeys {

using platform::TextInput;

bool IsHeld(platform::Key key) { return !TextInput::Editing() && platform::Input::IsHeld(key); }

bool WasPressed(platform::Key key) { return !TextInput::Editing() && platform::Input::WasPressed(key); }

}  // namespace Kuvo3::CommandKeys
