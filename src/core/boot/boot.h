#pragma once

#include <string_view>

namespace Kuvo3 {

/// The empty stage that is loaded for every document.
inline constexpr std::string_view kDefaultScene = "Kuvo3Default";

/// Brings the engine up in a fresh `Runtime` whose screen, data folder and host are set: registers the scenes and
/// resources of all areas, and builds the boot scene. The first frame then sends `InitComplete`.
void Boot();

}  // namespace Kuvo3
