#pragma once

#include "core/prelude.h"

namespace Kuvo3::Test {

/// Holds an object's Euler angles in ranges that may wrap through 0.
class LimitTest final : public Component {
public:
    float curX = 0, curY = 0, curZ = 0;
    float curX2 = 0, curY2 = 0, curZ2 = 0;
    bool IsCheck = false, IsUpdate = false;
    float minX = 0, maxX = 360, midX = 0;
    float minY = 0, maxY = 360, midY = 0;
    float minZ = 0, maxZ = 360, midZ = 0;

    /// The middle of the forbidden arc between `max` and `min`.
    static float Conculat(float min, float max);
    /// Moves an angle in the forbidden arc to the nearer end of the range.
    static void CheckAxisEulers(float& cur, float min, float max, float mid);
    void Check(float x, float y, float z);

    void Update() override;
};

}  // namespace Kuvo3::Test
