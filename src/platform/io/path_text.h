#pragma once

#include <string>
#include <string_view>

// Paths as texts that come from hosts, scripts and files.

namespace platform {

/// Whether the text holds a NUL character. No file name can, and the system would take a path only up to it, and so
/// open another file than the one named: the file functions refuse such a path, and so does whatever takes a path
/// from a host or a script.
bool HoldsNul(std::string_view text);

/// The path for a message, with a NUL written as "\0".
std::string ShownPath(std::string_view path);

}  // namespace platform
