#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Keeps the selection.
class ObjSelectCom final : public ComSingleton<ObjSelectCom> {
public:
    /// Has the bounding boxes follow the selection and the preferences.
    void UpdateOBB();
};

}  // namespace Kuvo3
