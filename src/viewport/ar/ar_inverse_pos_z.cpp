/*
 * Flips z in place, so an object left at 2 alternates between -2 and 2.
 */
#include "viewport/ar/ar_inverse_pos_z.h"

namespace Kuvo3 {

void ARInversePosZ::Update() {
    const Vec3 position = GetTransform().Position();
    GetTransform().SetPosition({position.x, position.y, -position.z});
}

}  // namespace Kuvo3
