#pragma once

#include <span>
#include <string>

namespace KuvoLab {

/// The name of a new artwork among those kept: one above the largest whole number among them ("1" when there is
/// none). A name that is no whole number counts as 0.
std::string NextArtworkName(std::span<const std::string> names);

}  // namespace KuvoLab
