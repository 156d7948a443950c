#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Keeps staged presets and builds their frames in the scene.
class PreposingCom final : public ComSingleton<PreposingCom> {
public:
    Shared<pb::DIYPreposing> curPre;  ///< Empty until a preset has been saved or loaded.
    /// The preset of that id, read from `path` on the first call. Empty when it cannot be loaded.
    Shared<pb::DIYPreposing> GetPre(const std::string& pId, const std::string& path);
    /// Makes it current and builds its frame of that name, or its first.
    void LoadPreposing(Shared<pb::DIYPreposing> pre, const std::string& fName);
};

}  // namespace Kuvo3
