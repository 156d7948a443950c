/*
 * Plain arithmetic that sizes a picture to the view and measures how far a box reaches into it.
 */
#include "scene/quads/quad_framing.h"

namespace Kuvo3 {

using namespace platform;

float HalfViewHeight(float fieldOfView, float distance) { return std::tan(ToRadians(fieldOfView / 2)) * distance; }

Vec3 FitInView(Vec2 picture, Vec2 view) {
    const bool isViewWider = view.x * picture.y > view.y * picture.x;
    if (isViewWider) return {view.y * picture.x / picture.y, view.y, view.y};
    return {view.x, view.x * picture.y / picture.x, view.x};
}

bool IsEnoughInView(Vec2 centre, Vec2 size, Vec2 view, float weight, float range) {
    const Vec2 span = Abs(centre - view / 2) + (view + size) / 2;
    if (span.x < view.x && span.y < view.y) return true;
    // Without the floor at zero, two negative reaches would multiply into a positive area. For a
    // view of 100 and a box of 20 centred at 105, the span is 115 and the reach 5.
    const Vec2 overlap = Max(view + size - span, Vec2{});
    return overlap.x * overlap.y * weight > range * size.x * size.y;
}

}  // namespace Kuvo3
