#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class SkinnedMeshRenderer;
}  // namespace platform

namespace KuvoLab {

/// Rebinds a skinned mesh to another skeleton by its bones' names. Key Z takes back the bones that key L put aside,
/// key B binds to `targetBone`.
class TestMergeMask final : public Component {
public:
    Ref<SceneObject> target;      ///< Carries the skinned mesh.
    Ref<SceneObject> targetBone;  ///< The root of the skeleton to bind to.
    std::vector<Ref<Transform>> bones;

    /// Gives the renderer a copy of its mesh whose bind poses fit `bones` where they stand.
    static void ResetBindposes(const std::vector<Ref<Transform>>& bones, SkinnedMeshRenderer& r);
    /// Binds the renderer to the namesakes of its bones below `targetBone`, leaving out those that it lacks.
    void Rebind();

protected:
    void Update() override;
};

}  // namespace KuvoLab
