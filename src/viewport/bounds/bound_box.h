#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// One oriented box around a selected object: a unit box scaled to the object's meshes as measured in the object's
/// own orientation, and turned like it. A box is free (inactive, without a target) or in use; `BoundBoxCom` hands
/// out free ones and never destroys them. Box objects are entities of ring 0 and go with the scene.
class BoundBox final : public Component {
public:
    bool isUser = false;    ///< In use.
    Ref<Transform> target;  ///< What it surrounds; empty while free.
    Vec3 boundsSizeOffset;  ///< Its scale minus the target's world scale, at the last fitting.

    /// Takes the target when free; nothing when in use.
    void SetShow(Ref<Transform> newTarget);
    /// Frees it; nothing when free.
    void SetHide();
    /// Fits it to the target's meshes, skinned ones in their current pose, measured with the target unrotated.
    void UpdateShow();
    /// Follows the target during a drag, in the gizmo's current mode.
    void DrawTargetBounds();
    /// Follows the target wherever something else has moved, turned, scaled or posed it: undo, the channel box, keys,
    /// an IK drag.
    void KeepInStep();

private:
    /// Measures the target with its rotation taken off: the size, and the centre relative to the target's position
    /// in the target's own frame, so that the centre turns and scales with it afterwards.
    void Measure();
    void FollowCentre();

    Vec3 centreInTarget_;
    Vec3 measuredScale_;           ///< The target's world scale when it was measured.
    uint64_t shapesMeasured_ = 0;  ///< The fingerprint of its shapes then, in its own frame.
};

}  // namespace Kuvo3
