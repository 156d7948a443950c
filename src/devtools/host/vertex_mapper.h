#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace KuvoLab {

/// Maps the vertices of the skinned meshes below its root to the bones that move them, where they stand with their
/// blend shapes applied, in their meshes' space: what a developer looks at to see how shapes and bones combine.
class VertexMapper final : public Component {
public:
    Ref<Transform> root;
    OrderedMap<Ref<Transform>, std::vector<Vec3>> vertices;  ///< By bone.

    /// Starts an empty map.
    void Create();
    /// Maps the meshes below `target` afresh.
    void SetRoot(Transform& target);
};

}  // namespace KuvoLab
