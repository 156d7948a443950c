#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// clang-format off
enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma, Period, Slash,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::RightCommand) + 1;

/// The key with an enumerator's name, ignoring case: "Z", "LeftControl". A digit may also stand alone: "4".
std::optional<Key> FindKey(std::string_view name);
std::string_view NameOf(Key key);

}  // namespace platform
