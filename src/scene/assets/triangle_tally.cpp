#include "scene/assets/triangle_tally.h"

#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Kuvo3 {

bool TriangleTally::Holds(const Branch& branch) {
    if (!branch.counter || branch.changes != *branch.counter) return false;
    return std::ranges::all_of(branch.drawn, [](const Drawn& drawn) {
        return drawn.renderer && drawn.renderer->mesh.get() == drawn.mesh &&
               (!drawn.mesh || drawn.mesh->Version() == drawn.meshVersion);
    });
}

int TriangleTally::Count(const Transform& root) {
    Branch& branch = branches[root.InstanceId()];
    if (branch.round != round) ++countedInRound;
    branch.round = round;
    if (Holds(branch)) return branch.triangles;

    branch.counter = &BranchChangeCounter(root);
    branch.changes = *branch.counter;
    branch.triangles = 0;
    branch.drawn.clear();
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        const Mesh* const mesh = renderer->mesh.get();
        branch.drawn.push_back({renderer, mesh, mesh ? mesh->Version() : 0});
        if (mesh) branch.triangles += mesh->TriangleCount();
    }
    return branch.triangles;
}

void TriangleTally::Prune() {
    if (branches.size() > 2 * countedInRound + 64) {
        std::erase_if(branches, [this](const auto& entry) { return entry.second.round != round; });
    }
    ++round;
    countedInRound = 0;
}

}  // namespace Kuvo3
