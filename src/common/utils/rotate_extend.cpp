#include "common/utils/rotate_extend.h"

#include "common/utils/euler_angles.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void RotateExtend::Reset() {
    inputAngle = realAngle = kZero;
    FollowTransform(GetTransform().LocalEulerAngles());
}

void RotateExtend::Sync() {
    GetTransform().SetLocalEulerAngles(inputAngle);
    realAngle = KuvoUtils::CalculateEuler(inputAngle, GetTransform().LocalRotation());
}

void RotateExtend::SetAngle(int axis, float value, bool limitX, bool limitY, bool limitZ, float xlv, float ylv,
                            float zlv) {
    if (axis < 0 || axis > 2) return;
    const Vec3 limits{limitX ? xlv : kInfinity, limitY ? ylv : kInfinity, limitZ ? zlv : kInfinity};
    inputAngle[axis] = std::min(value, limits[axis]);
}

void RotateExtend::Describe(Fields& fields) {
    fields("inputAngle", inputAngle);
    fields("realAngle", realAngle);
    fields("lastRotation", lastRotation);
}

void RotateExtend::OnStart() {
    // Angles typed before the first frame, by a host that never looked at them first, already describe the rotation.
    // Its own reading may be the other one, (80, 180, 180) for a typed (100, 0, 0), so the rotation is read as near to
    // them as it can be and only a turn made since counts. A record that nobody typed into takes the transform's own.
    const bool isTyped = inputAngle != kZero || realAngle != kZero;
    FollowTransform(isTyped ? KuvoUtils::CalculateEuler(inputAngle, GetTransform().LocalRotation())
                            : GetTransform().LocalEulerAngles());
}

void RotateExtend::FollowTransform(Vec3 reading) {
    KuvoUtils::SetInpectorEulersByCtrl(GetTransform(), reading);
    lastRotation = GetTransform().LocalRotation();
}

}  // namespace Kuvo3
