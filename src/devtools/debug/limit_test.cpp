/*
 * Sets an object's local rotation from three angle fields, optionally held to limits per axis.
 * Update computes the midpoints before Check uses them, and Check, running last, overrides the
 * rotation that IsUpdate wrote.
 */
#include "devtools/debug/limit_test.h"

#include <cmath>

namespace Kuvo3::Test {

float LimitTest::Conculat(float min, float max) {
    // Unrolls a range that crosses 0: for 330 to 30, `max` becomes 390 and the result is 180,
    // opposite the range's middle.
    if (max < 180 && min > 180) max += 360;
    float mid = (min + max) * 0.5f - 180;
    if (mid < 0) mid += 360;
    return mid;
}

void LimitTest::CheckAxisEulers(float& cur, float min, float max, float mid) {
    if (max < cur && cur < mid) {
        cur = max;
    } else if (mid < cur && cur < min) {
        cur = min;
    }
}

void LimitTest::Check(float x, float y, float z) {
    CheckAxisEulers(x, minX, maxX, midX);
    CheckAxisEulers(y, minY, maxY, midY);
    CheckAxisEulers(z, minZ, maxZ, midZ);
    GetTransform().SetLocalRotation(Quat::Euler({x, y, z}));
}

void LimitTest::Update() {
    const Vec3 current = GetTransform().LocalEulerAngles();
    curX2 = current.x;
    curY2 = current.y;
    curZ2 = current.z;
    midX = Conculat(minX, maxX);
    midY = Conculat(minY, maxY);
    midZ = Conculat(minZ, maxZ);
    // Wraps by whole turns, so -30 becomes 330.
    for (float* angle : {&curX, &curY, &curZ}) {
        *angle = std::clamp(*angle - std::floor(*angle / 360) * 360, 0.0f, 360.0f);
    }
    if (IsUpdate) GetTransform().SetLocalRotation(Quat::Euler({curX, curY, curZ}));
    if (IsCheck) Check(curX, curY, curZ);
}

}  // namespace Kuvo3::Test
