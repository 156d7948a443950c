#pragma once

#include <filesystem>

#include "core/prelude.h"

namespace Kuvo3 {

/// Keeps this run's errors in files that a user can send in, one for each second in which there was any. It begins in
/// its first frame, by deleting those of the last run, and the recording outlasts it and its scene.
class LogMgr final : public Component {
public:
    std::filesystem::path errorLogPath;

private:
    void OnStart() override;
};

}  // namespace Kuvo3
