#pragma once

#include <string>

#include "core/prelude.h"

namespace Kuvo3::LabAssetsTools {

/// Puts the cached item to use as its kind demands, mostly by queueing the command that a host would send, after
/// fetching what the item needs. An unknown kind is left in the cache.
void AddLibraryItem(const std::string& kind, const std::string& path, const std::string& id);

/// Fetches the figure ("ch/...") or prop ("pro/...") at the library path `fullPath` and queues the command that places
/// it where the screen point `screen`, in pixels from the bottom left, meets the scene, with the creation preferences.
/// A figure is queued once what it needs is fetched, as `AddLibraryItem` does. Nothing is queued for any other kind,
/// nor when the package cannot be had.
void AddLibraryItemAt(const std::string& fullPath, Vec2 screen);

}  // namespace Kuvo3::LabAssetsTools
