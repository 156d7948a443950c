#pragma once

#include <filesystem>

// `WriteFile` writes a temporary file beside its target, readable by its owner alone, and renames it. A process
// killed meanwhile leaves that file behind; these find such files by the process that wrote them.

namespace platform {

/// Removes the temporary files that writes of processes that are gone left in `folder`, and with `throughout` in the
/// folders below it too, and returns how many. A write of a living process is never touched. The first write of a
/// process into a folder does this for that folder.
int RemoveAbandonedWrites(const std::filesystem::path& folder, bool throughout = false);

}  // namespace platform
