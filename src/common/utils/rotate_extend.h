#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// The Euler angles of a transform as the user knows them. The operations of "euler_angles.h" add it on first use.
class RotateExtend final : public Component {
public:
    /// The typed angles, which go on through full turns. The channel box shows them and keys store them.
    Vec3 inputAngle;
    /// The reading of the rotation that lies nearest to the typed angles, each in [0, 360).
    Vec3 realAngle;
    /// The local rotation when the angles were last taken afresh from the transform.
    Quat lastRotation;

    /// Forgets the turns made so far and takes the angles from the transform.
    void Reset();
    /// Turns the transform to the typed angles.
    void Sync();

    Vec3 GetChanelInputAngle() const { return inputAngle; }

    /// Types the angle of axis 0, 1 or 2, capped from above where that axis has a limit. The transform does not turn.
    void SetAngle(int axis, float value, bool limitX = false, bool limitY = false, bool limitZ = false, float xlv = 0,
                  float ylv = 0, float zlv = 0);

    void Describe(Fields& fields) override;

private:
    void OnStart() override;
    /// Takes the angles from `reading`, a reading of the current rotation.
    void FollowTransform(Vec3 reading);
};

}  // namespace Kuvo3
