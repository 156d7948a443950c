#include "scene/assets/triangle_tally.h"

#include "core/world/go_entity.h"
#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

/// Whether the object is a scene entity in its own right, whose triangles it reports itself.
bool IsEntity(const SceneObject& object) {
    const Ref<GoEntity> entity = object.GetComponent<GoEntity>();
    return entity && entity->ring == 0 && !entity->isReleased && object.GetComponent<ArchiveBase>();
}

/// Whether the renderer belongs to `root` itself rather than to an entity attached somewhere below it.
bool BelongsTo(const MeshRenderer& renderer, const Transform& root) {
    for (const Transform* at = &renderer.GetTransform(); at && at != &root; at = at->Parent().Get()) {
        if (IsEntity(at->GetObject())) return false;
    }
    return true;
}

}  // namespace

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
        if (!BelongsTo(*renderer, root)) continue;
        const Mesh* const mesh = renderer->mesh.get();
        drawn.push_back({renderer, mesh, mesh ? mesh->Version() : 0});
        if (!mesh) continue;
        mesh->Watch();
        triangles += mesh->TriangleCount();
    }
    return triangles;
}

}  // namespace Kuvo3
