#pragma once

#include "core/prelude.h"

namespace platform {
class AimConstraint;
}

namespace KuvoLab {

/// Aims one eye at the gaze target. The gaze is the rotation offset of the constraint that it puts on the eye.
class EyeAimCst {
public:
    /// How the axes of the eye bone lie.
    enum class AxisType { Ohter, MMD, Vriod, Standard };

    /// The eye goes on looking as it does now for as long as `tar` stays where it is.
    EyeAimCst(Transform& eyeBone, Transform& tar);

    Ref<Transform> eye;
    Vec3 up, forward, right;  ///< The eye's own axes that were nearest to those of the world.
    Ref<AimConstraint> cst;
    float maxAngle = 30;
    AxisType axisType = AxisType::Ohter;

    /// A place on the gaze pad, from 0 to 1 each way; 0.5 is straight ahead.
    Vec2 GetEyeCtrlAngle() const;
    void SetEyeCtrlAngle(float xPre, float yPre);
    /// Adds one step of a drag of the gizmo about its present axis, unless that is one of the world's.
    void SetEyeCtrlAngle(Vec3 offset, float rotateAmount);

    Vec3 CstRotationOffset() const;
    void SetCstRotationOffset(Vec3 degrees);
};

}  // namespace KuvoLab
