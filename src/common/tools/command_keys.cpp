/*
 * Both queries ask KeysAreTaken first and reach the platform's input only when it says no.
 */
#include "common/tools/command_keys.h"

#include "platform/base/engine_local.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"

namespace Kuvo3::CommandKeys {

using platform::TextInput;

namespace {

// A count, not a flag: when one of two overlapping Holds ends, 1 is left and the keys stay taken.
struct Holds {
    int count = 0;
};

bool KeysAreTaken() {
    return TextInput::Editing() || TextInput::KeyEndedAnEdit() || platform::EngineLocal<Holds>().count > 0;
}

}  // namespace

bool IsHeld(platform::Key key) { return !KeysAreTaken() && platform::Input::IsHeld(key); }

bool WasPressed(platform::Key key) { return !KeysAreTaken() && platform::Input::WasPressed(key); }

Hold::Hold() { ++platform::EngineLocal<Holds>().count; }

Hold::~Hold() {
    int& count = platform::EngineLocal<Holds>().count;
    // Never below zero, since from -1 the next Hold would only reach 0 and take nothing.
    if (count > 0) --count;
}

}  // namespace Kuvo3::CommandKeys
