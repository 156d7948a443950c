#include "common/ai/ai_prop.h"

#include "platform/base/text.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void AIProp::RegionActive(bool b) {
    if (!region) return;
    region->SetActive(b);
    for (const Ref<SceneObject>& mesh : mo) {
        if (mesh) mesh->SetActive(!b);
    }
    // The parent may be one of the other meshes, and would hide the marker along with itself.
    if (const Ref<Transform> parent = region->GetTransform().Parent()) parent->GetObject().SetActive(true);
}

// The marker of a copy is hidden already, so the copy would not find it by itself.
void AIProp::Describe(Fields& fields) { fields("region", region); }

void AIProp::OnStart() {
    mo.clear();
    for (const Ref<Transform>& node : GetComponentsInChildren<Transform>()) {
        const bool isMesh = node->GetComponent<MeshRenderer>() || node->GetComponent<SkinnedMeshRenderer>();
        if (!isMesh || node.Get() == &GetTransform()) continue;
        (Contains(node->GetName(), "_qy") ? region : mo.emplace_back()) = node->GetObject();
    }
    RegionActive(false);
}

}  // namespace Kuvo3
