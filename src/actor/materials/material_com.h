#pragma once

#include "core/world/com_singleton.h"

namespace platform {
class Material;
}

namespace Kuvo3 {

/// Edits the materials of actors and props.
class MaterialCom final : public ComSingleton<MaterialCom> {
public:
    /// Gives the object with that index the materials stored in the node.
    void RevertMateial(int index, const pb::ArchiveNode& node);
    /// Draws the whole object with one material, until its own are restored.
    void ChangeMat(int index, const Shared<Material>& material);
    void RestoreOriginMat(int index);
};

}  // namespace Kuvo3
