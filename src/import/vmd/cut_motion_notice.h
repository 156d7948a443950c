#pragma once

#include <filesystem>
#include <string>

namespace Kuvo3 {

class VMD;

/// What a motion file that ended early says to the host and to the person who picked it. The keys read before the
/// cut are kept and played; these texts tell that the rest is missing, and how much was read.
struct CutMotionNotice {
    std::string forHost;   ///< The `CatchedError` text, for a developer.
    std::string onScreen;  ///< The tip that the editor shows.
};

/// The notice of `motion`, read from `file`; empty texts when the file was read to its end.
CutMotionNotice DescribeCut(const VMD& motion, const std::filesystem::path& file);

/// Sends the host a `CatchedError` of code `kCutMotionError` and shows the tip, when `motion` ended early; nothing
/// for a whole file. While the host's import operations run, the tip is also their `lastNote`. Main thread.
void TellIfCut(const VMD& motion, const std::filesystem::path& file);

/// The `CatchedError` code of a motion file that was read only in part.
inline constexpr int kCutMotionError = 4;

}  // namespace Kuvo3
