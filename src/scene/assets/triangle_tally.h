#pragma once

#include <cstdint>
#include <vector>

#include "core/prelude.h"

namespace platform {
class Mesh;
class MeshRenderer;
}  // namespace platform

namespace Kuvo3 {

/// The number of triangles that the static meshes of one branch draw, less those of the entities attached inside it,
/// which count for themselves, kept so that asking again after a change
/// elsewhere in the scene costs no walk. The branch is counted afresh once its hierarchy or the running of its
/// components has changed, or once one of its renderers holds another mesh or its mesh has changed.
class TriangleTally {
public:
    /// The same number as a fresh walk of the active objects under `root` that stops at attached entities. One tally
    /// serves one root.
    int Count(const Transform& root);

private:
    struct Drawn {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
    };

    bool Holds() const;

    const uint64_t* counter = nullptr;  // The branch's count of changes, which lives as long as its top.
    uint64_t changes = 0;
    int triangles = 0;
    std::vector<Drawn> drawn;
};

}  // namespace Kuvo3
