#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// The user's preferences.
class PreferenceSettingCom final : public ComSingleton<PreferenceSettingCom> {
public:
    bool isUseBoundingBox = false;
};

}  // namespace Kuvo3
