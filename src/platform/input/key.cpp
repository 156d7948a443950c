/*
 * Translates between keys and their names through one table indexed by the key's value. The names
 * must therefore stand in the order of the enumerators; the assertion compares only the counts, so
 * two swapped names would still compile.
 */
#include "platform/input/key.h"

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace platform {
namespace {

// clang-format off
constexpr std::string_view kNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "BackQuote", "Comma",
    "Period", "Slash",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftCommand", "RightCommand",
};
// clang-format on
static_assert(std::size(kNames) == kKeyCount);

}  // namespace

// Compares in lower case against each name in turn, also with "digit" put before the wanted text:
// "4" becomes "digit4" and finds `Digit4`. An empty name matches nothing, as no key is called just
// "digit".
std::optional<Key> FindKey(std::string_view name) {
    const std::string wanted = ToLower(name);
    for (int i = 0; i < kKeyCount; ++i) {
        const std::string known = ToLower(kNames[i]);
        if (known == wanted || known == "digit" + wanted) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view NameOf(Key key) { return At(kNames, static_cast<int>(key)); }

}  // namespace platform
