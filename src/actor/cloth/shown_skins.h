#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {

/// The skinned meshes at and below `root` that are active whenever it is, which it need not be now.
inline std::vector<Ref<SkinnedMeshRenderer>> ShownSkins(const Transform& root) {
    auto skins = root.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    std::erase_if(skins, [&](const Ref<SkinnedMeshRenderer>& skin) {
        Ref<Transform> node = skin->GetTransform();
        while (node.Get() != &root && node->GetObject().IsActive()) node = node->Parent();
        return node.Get() != &root || !skin->mesh;
    });
    return skins;
}

}  // namespace Kuvo3
