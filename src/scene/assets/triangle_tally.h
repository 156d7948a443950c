#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/prelude.h"

namespace platform {
class Mesh;
class MeshRenderer;
}  // namespace platform

namespace Kuvo3 {

/// The number of triangles that the static meshes of a branch draw, kept per branch so that asking again after a change
/// elsewhere in the scene costs no walk. A branch is counted afresh once its hierarchy or the running of its components
/// has changed, or once one of its renderers holds another mesh or its mesh has changed.
class TriangleTally {
public:
    /// The same number as a fresh walk of the active objects under `root`.
    int Count(const Transform& root);

    /// Forgets every branch not counted since the last call, so that the tally holds only what the scene still has.
    void Prune();

private:
    struct Drawn {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
    };
    struct Branch {
        bool counted = false;
        uint64_t changes = 0;
        int triangles = 0;
        std::vector<Drawn> drawn;
        bool seen = false;
    };

    static bool Holds(const Branch& branch, const Transform& root);

    std::unordered_map<int, Branch> branches;  // By the instance of the branch's top.
};

}  // namespace Kuvo3
