#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "import/mmd/reader/mmd_reader_util.h"

namespace Kuvo3 {

struct ModelReadConfig {
    /// Handed to the shared toon look-up, which records only the toon's name: it changes nothing that is read.
    std::optional<std::string> GlobalToonPath;
};

/// Reads a model file of either format into its raw form. A reader keeps nothing between reads, so reads on
/// several threads do not meet.
class ModelReader {
public:
    virtual ~ModelReader() = default;

    /// Chooses the reader by the file's extension, in any case: ".pmd" or ".pmx". Throws `MMDFileParseException`
    /// for another extension, without opening the file, and for a file that its reader refuses.
    static RawMMDModel LoadMmdModel(const std::filesystem::path& path, const ModelReadConfig& config = {});

    /// Reads the whole file at `path`.
    RawMMDModel Read(const std::filesystem::path& path, const ModelReadConfig& config);
    /// The format's own step, over a reader at the first byte of the file.
    virtual RawMMDModel Read(BinaryReader& reader, const ModelReadConfig& config) = 0;
};

}  // namespace Kuvo3
