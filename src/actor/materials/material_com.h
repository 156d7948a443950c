#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Edits the materials of actors and props.
class MaterialCom final : public ComSingleton<MaterialCom> {
public:
    /// Gives the object with that index the materials stored in the node.
    void RevertMateial(int index, const pb::ArchiveNode& node);
};

}  // namespace Kuvo3
