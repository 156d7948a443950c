#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace platform {
class Camera;
}

namespace KuvoLab {

class FKBone;

/// Sits on a hand or on the toes, and shows the handles there only while the camera is near. It does nothing unless the
/// preference `autoChangeFkShow` is on and its actor is the current one, nor in augmented reality.
class FKPhysic final : public Component {
public:
    Ref<FKBone> fk;  ///< The handle of the watched bone.
    bool isRight = false;
    float distanceThreshold = 1;
    float currentDistance = 100;  ///< From the camera, when it was last measured.
    bool isTrigger = false;       ///< The camera is near.
    std::vector<Ref<FKBone>> myChildBone;

    /// The watcher, of any actor, that was last found nearest to the camera.
    static Ref<FKPhysic>& shortestFK();

    /// For the nearest watcher: clears the body's handles out of the way while it is near and in view.
    void ExtraUpdate();
    /// Shows the handles for good once the preference has been switched off.
    void UpdateIsAutoChange();

    static bool isVisibleInCam(const Bounds& bounds, const Camera& camera);

private:
    void OnStart() override;
    void Update() override;

    bool IsWatching() const;
    void ShowHandles(bool isShow);
};

}  // namespace KuvoLab
