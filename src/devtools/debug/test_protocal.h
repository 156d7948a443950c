#pragma once

#include <filesystem>

#include "core/prelude.h"

namespace Kuvo3::Test {

/// Checks a pose library's round trip when it starts: records `target`'s local transform as the one pose of a
/// library, writes the library beside the data folder and reads it back, then gives `target1` that pose.
class TestProtocal final : public Component {
public:
    Ref<Transform> target, target1;

    /// The library file: "Output/1.poseLib" beside the data folder.
    static std::filesystem::path LibraryFile();

protected:
    void OnStart() override;
};

}  // namespace Kuvo3::Test
