#pragma once

#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {
class ArchiveLight;
}

namespace KuvoLab {

// The light pages of the bottom bar: each builds its rows and listens to its own keys from its constructor.

class BMLightInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_BtnClick";
    /// A light of the light row; its parameter is the light's entity index.
    static constexpr std::string_view clickItemEvtKey = "MAIN_UI_BOTTOM_EVENT_BMLightInfo_clickItemEvtKey";
    /// The light chosen in the light row, or none; its archive holds the live settings.
    static inline Ref<Kuvo3::ArchiveLight> lightNode;

    BMLightInfo();
    /// Shows the chosen light's category row in row 2.
    static void ShowLightOneUI();
};

class BMAmbientLightInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMAmbientLightInfo_BtnClick";
    BMAmbientLightInfo();
};

class BMLightShadowInfo {
public:
    BMLightShadowInfo();
};

class BMLightEffectInfo {
public:
    BMLightEffectInfo();
};

}  // namespace KuvoLab
