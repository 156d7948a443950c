#pragma once

#include <string>
#include <vector>

#include "core/world/com_singleton.h"

namespace KuvoLab {

/// The artworks kept on the device, one file each under "/kuvolab_archives/", and the one open now.
class KuvoLabArchiveCom final : public ComSingleton<KuvoLabArchiveCom> {
public:
    /// Creates the artwork `id` with a first clip, layer and saved scene, and opens it. False when it exists.
    bool AddArtWork(const std::string& id);
    /// Opens the artwork `id`. False when its file is missing.
    bool ActiveArtWork(const std::string& id);
    /// The names of the kept artworks, in the store's order.
    std::vector<std::string> GetLocalArtWorkName() const;
    /// Empty when none is open.
    std::string GetCurrentArtWorkName() const;
    /// Copies the artwork `source` to a new one named `target`. False when the source is missing or the target exists.
    bool CopyArtWork(const std::string& source, const std::string& target);
    /// Deletes the artwork `id`. False when it is missing.
    bool DeleteArtWork(const std::string& id);
    /// Opens the artwork that was edited last, if any.
    void LoadLastArchive();
};

}  // namespace KuvoLab
