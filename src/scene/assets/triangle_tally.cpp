#include "scene/assets/triangle_tally.h"

#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Kuvo3 {

bool TriangleTally::Holds(const Branch& branch, const Transform& root) {
    if (!branch.counted || branch.changes != BranchChangeCount(root)) return false;
    return std::ranges::all_of(branch.drawn, [](const Drawn& drawn) {
        return drawn.renderer && drawn.renderer->mesh.get() == drawn.mesh &&
               (!drawn.mesh || drawn.mesh->Version() == drawn.meshVersion);
    });
}

int TriangleTally::Count(const Transform& root) {
    Branch& branch = branches[root.InstanceId()];
    branch.seen = true;
    if (Holds(branch, root)) return branch.triangles;

    branch.counted = true;
    branch.changes = BranchChangeCount(root);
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
    std::erase_if(branches, [](const auto& entry) { return !entry.second.seen; });
    for (auto& [top, branch] : branches) branch.seen = false;
}

}  // namespace Kuvo3
