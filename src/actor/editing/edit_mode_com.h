#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Runs the character edit mode.
class EditModeCom final : public ComSingleton<EditModeCom> {
public:
    bool isEditActor = false;
};

}  // namespace Kuvo3
