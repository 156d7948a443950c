#pragma once

#include <functional>
#include <string>

/// The text that the user copies and pastes. Without a desktop it lives in the engine, so that copying and pasting
/// still work from one field to another; a desktop window connects the system's own. Main thread only.
namespace platform::Clipboard {

std::string GetText();
void SetText(const std::string& text);

/// Hands the clipboard to the system's; empty functions go back to the engine's own.
void Connect(std::function<std::string()> get, std::function<void(const std::string&)> set);

}  // namespace platform::Clipboard
