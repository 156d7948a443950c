#pragma once

#include <utility>
#include <vector>

#include "core/prelude.h"

namespace platform {
class Camera;
class ImmediateBatch;
}  // namespace platform

namespace Kuvo3::Test {

/// A skeleton's bones, root first, drawn over the view of every render camera: a green cube at the root, a blue line
/// from each other bone to its parent and a small blue cube at the bone.
class ViewSkeleton final : public Component {
public:
    Ref<Transform> rootNode;
    std::vector<Ref<Transform>> childNodes;

    void PopulateChildren();
    /// The lines of the overlay: from each bone but the root to its parent.
    std::vector<std::pair<Vec3, Vec3>> Lines();
    /// Adds the overlay's shapes to a camera's batch.
    void Draw(ImmediateBatch& batch);

private:
    void OnEnable() override;
    void OnDisable() override;
    void DrawFor(Camera& camera, ImmediateBatch& batch);
};

}  // namespace Kuvo3::Test
