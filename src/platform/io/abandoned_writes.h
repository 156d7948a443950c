#pragma once

#include <filesystem>

// `WriteFile` writes a temporary file beside its target, readable by its owner alone, and renames it. A process
// killed meanwhile leaves that file behind; these find such files by the process that wrote them.

namespace platform {

/// Removes the temporary files that writes of processes that are gone left in `folder`, and with `throughout` in the
/// folders below it too, and returns how many. A write of a living process is never touched. The first write of a
/// process into a folder does this for that folder.
int RemoveAbandonedWrites(const std::filesystem::path& folder, bool throughout = false);

/// An empty file beside `path`, readable by its owner alone (or as the file it replaces is) and named as a write's
/// temporary file, for a writer that fills it by name and renames it over `path` once it is whole. If its process dies
/// first, the file is swept as an abandoned write.
std::filesystem::path CreateDraft(const std::filesystem::path& path);

}  // namespace platform
