/*
 * Rebuilds the vertex map from empty for each new root, handing the same map to the calculation of
 * every skinned mesh below, inactive ones included.
 */
#include "devtools/host/vertex_mapper.h"

#include "actor/body/kuvo_mesh_utils.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

void VertexMapper::Create() {
    root = nullptr;
    vertices.clear();
}

void VertexMapper::SetRoot(Transform& target) {
    root = target;
    vertices.clear();
    for (const Ref<SkinnedMeshRenderer>& mesh :
         target.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        Kuvo3::KuvoMeshUtils::CalculateCurVertices(*mesh, vertices);
    }
}

}  // namespace KuvoLab
