#pragma once

#include <string>

namespace Kuvo3::LabAssetsTools {

/// Puts the cached item to use as its kind demands, mostly by queueing the command that a host would send, after
/// fetching what the item needs. An unknown kind is left in the cache.
void AddLibraryItem(const std::string& kind, const std::string& path, const std::string& id);

}  // namespace Kuvo3::LabAssetsTools
