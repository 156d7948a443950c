#pragma once

#include <filesystem>

#include "platform/base/bytes.h"
#include "platform/io/files.h"

namespace platform {

/// A file written piece by piece, for content too large to hold whole: `WriteFile` in steps. The pieces go to a
/// temporary file beside the target, readable by its owner alone, which `Commit` renames over the target. A writer
/// dropped before that, by a failure or on purpose, leaves nothing of its own and the earlier file whole. The folder
/// must exist. One thread at a time; a failure throws an `Error` that names the path and the fault.
class FileWriter {
public:
    explicit FileWriter(std::filesystem::path path, Readers readers = Readers::Owner);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Appends `content`.
    void Write(ByteView content);

    /// Puts what was written in place of the target, once it is on the disk. Nothing may be written after it.
    void Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int file_ = -1;
    bool doomed_ = false;  ///< Fails at the first write, halfway, for `FailNextWrite`.
};

}  // namespace platform
