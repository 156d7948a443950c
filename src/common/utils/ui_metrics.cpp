/*
 * Works out layout figures from the current screen's size and density, and finds the centre of a
 * canvas rectangle in world space.
 */
#include "common/utils/ui_metrics.h"

#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"

namespace Kuvo3::KuvoUtils {

bool IsPad() { return Length(ToVec2(Screen::Get().size)) >= 7 * Screen::Get().dpi; }

float GetScreenScaleRatio() { return Dot(ToVec2(Screen::Get().size) / Vec2{UIWidth, UIHeight}, Vec2{0.65f, 0.35f}); }

Vec3 GetRectWordPos(const RectTransform& rect) {
    const Transform& node = rect.GetTransform();
    // The offset leads from the pivot to the middle: with the pivot at (0, 0), a size delta of 100
    // by 40 gives (50, 20).
    const Vec3 center = node.LocalPosition() + ToVec3(rect.SizeDelta() * (Vec2{0.5f, 0.5f} - rect.Pivot()));
    return node.Parent() ? node.Parent()->TransformPoint(center) : center;
}

}  // namespace Kuvo3::KuvoUtils
