#pragma once

#include <span>
#include <string>
#include <string_view>

#include "content/prelude.h"
#include "messages/pb.h"
#include "platform/assets/package_writer.h"

namespace content {

/// One package of the starter library.
struct LibraryItem {
    /// The package's own name, and its path in the library without ".kvb".
    std::string_view name;
    /// Runs in a process of its own with a fresh `Runtime`, and must give the same bytes every time.
    void (*fill)(PackageWriter& package);
};

std::span<const LibraryItem> LibraryItems();

/// A staged preset, scene template or global-colour preset, which is one message in a file of its own.
struct LibraryPreset {
    std::string_view name;  ///< Its path in the library without ".kvm".
    pb::DIYPreposing (*make)();
};

std::span<const LibraryPreset> LibraryPresets();

/// A file that is read as it stands, such as a sound.
struct LibraryFile {
    std::string_view name;  ///< Its path in the library, with its extension.
    std::string (*make)();
};

std::span<const LibraryFile> LibraryFiles();

}  // namespace content
