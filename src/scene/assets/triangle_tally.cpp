#include "scene/assets/triangle_tally.h"

#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace Kuvo3 {

bool TriangleTally::Holds() const {
    if (!counter || changes != *counter) return false;
    return std::ranges::all_of(drawn, [](const Drawn& each) {
        return each.renderer && each.renderer->mesh.get() == each.mesh &&
               (!each.mesh || each.mesh->Version() == each.meshVersion);
    });
}

int TriangleTally::Count(const Transform& root) {
    if (Holds()) return triangles;

    counter = &BranchChangeCounter(root);
    changes = *counter;
    triangles = 0;
    drawn.clear();
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        const Mesh* const mesh = renderer->mesh.get();
        drawn.push_back({renderer, mesh, mesh ? mesh->Version() : 0});
        if (!mesh) continue;
        mesh->Watch();
        triangles += mesh->TriangleCount();
    }
    return triangles;
}

}  // namespace Kuvo3
