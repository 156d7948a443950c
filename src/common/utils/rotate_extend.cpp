#include "common/utils/rotate_extend.h"

#include "common/utils/euler_angles.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void RotateExtend::Reset() {
    inputAngle = realAngle = kZero;
    FollowTransform();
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

void RotateExtend::FollowTransform() {
    KuvoUtils::SetInpectorEulersByCtrl(GetTransform(), GetTransform().LocalEulerAngles());
    lastRotation = GetTransform().LocalRotation();
}

}  // namespace Kuvo3
