#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Whether a model's own flag holds, or is overridden.
enum class MMDConfigSwitch : int32_t { AsConfig = 0, ForceTrue = 1, ForceFalse = 2 };

/// How an import treats the models' shadow and outline flags.
struct MMDVexaConfig {
    MMDConfigSwitch EnableDrawSelfShadow = MMDConfigSwitch::AsConfig;
    MMDConfigSwitch EnableCastShadow = MMDConfigSwitch::AsConfig;
    MMDConfigSwitch EnableEdge = MMDConfigSwitch::AsConfig;

    /// The flag after the switch. Throws for a value that is no switch.
    static bool DealSwitch(MMDConfigSwitch switchVal, bool configVal) {
        switch (switchVal) {
            case MMDConfigSwitch::AsConfig: return configVal;
            case MMDConfigSwitch::ForceTrue: return true;
            case MMDConfigSwitch::ForceFalse: return false;
        }
        throw Error("switchVal {} is no switch", static_cast<int>(switchVal));
    }
};

}  // namespace Kuvo3
