#pragma once

#include <functional>
#include <vector>

#include "core/prelude.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {

/// Stands the bones of a skin as they were when it was bound, until the end of the scope. Clothes and reference
/// skeletons are made for that pose, so this is how they are fitted to an actor that stands in another.
class [[nodiscard]] ScopedRestPose {
public:
    /// What the bones get back.
    enum class Restore { All, AllButPositions };

    /// Does nothing without a skin.
    explicit ScopedRestPose(Ref<SkinnedMeshRenderer> skin, Restore restore = Restore::All);
    ~ScopedRestPose();
    ScopedRestPose(const ScopedRestPose&) = delete;
    ScopedRestPose& operator=(const ScopedRestPose&) = delete;

private:
    std::vector<std::pair<Ref<Transform>, Placement>> posed_;
    Restore restore_;
};

/// Runs `move`, and binds the skinned meshes at and below `root` anew so that they look as before: the joints move
/// under the skin. Each gets a copy of its mesh.
void MoveBonesUnderSkins(const Transform& root, const std::function<void()>& move);

}  // namespace Kuvo3
