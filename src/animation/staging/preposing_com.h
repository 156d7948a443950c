#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Keeps staged presets and builds their frames in the scene.
class PreposingCom final : public ComSingleton<PreposingCom> {
public:
    Shared<pb::DIYPreposing> curPre;  ///< Empty until a preset has been saved or loaded.
    /// Makes it current and builds its frame of that name, or its first.
    void LoadPreposing(Shared<pb::DIYPreposing> pre, const std::string& fName);
};

}  // namespace Kuvo3
