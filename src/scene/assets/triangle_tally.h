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

    /// Ends a round of counts: the branches that it did not count are forgotten once they would make the tally grow
    /// well beyond what the scene still has.
    void Prune();

private:
    struct Drawn {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
    };
    struct Branch {
        const uint64_t* counter = nullptr;  // The branch's count of changes, which lives as long as its top.
        uint64_t changes = 0;
        int triangles = 0;
        std::vector<Drawn> drawn;
        uint64_t round = 0;
    };

    static bool Holds(const Branch& branch);

    std::unordered_map<int, Branch> branches;  // By the instance of the branch's top.
    uint64_t round = 1;
    size_t countedInRound = 0;
};

}  // namespace Kuvo3
