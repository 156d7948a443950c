#pragma once

#include <optional>
#include <span>
#include <string>

namespace KuvoLab {

/// The key of a new item among the keys of its level: one above the largest whole number among them ("1" when there
/// is none). None, with an error in the log, when a key is no whole number: then nothing is numbered.
std::optional<std::string> NextArtworkName(std::span<const std::string> names);

}  // namespace KuvoLab
