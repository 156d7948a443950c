/*
 * Moves the scene's parentless objects under one root and lets them out again; both directions
 * first reset the root's own local transform.
 */
#include "scene/archive/archive_ar_root.h"

#include "core/world/ring.h"

namespace Kuvo3 {

void ArchiveArRoot::SetArModel() {
    GetTransform().SetLocal({});
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        // This root is collected too, but its class leaves the type at None, so it is never made
        // its own child.
        const pb::NodeType type = object->nodeType;
        if (object->isHideInOverview) {
            object->GetObject().SetActive(false);
        } else if (!object->GetTransform().Parent() && type != pb::None && type != pb::Camera && type != pb::Light) {
            object->GetTransform().SetParent(GetTransform());
        }
    }
}

void ArchiveArRoot::SetUnArModel() {
    GetTransform().SetLocal({});
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->isHideInOverview) {
            object->GetObject().SetActive(true);
        } else if (object->GetTransform().Parent().Get() == &GetTransform()) {
            // With the local values kept, an object at x 2 under the root ends at x 2 in the
            // world.
            object->GetTransform().SetParent(nullptr, Keep::Local);
        }
    }
}

}  // namespace Kuvo3
