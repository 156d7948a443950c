/*
 * Pulls an object that has strayed too near a pivot or too far from it back along the line joining
 * the two, so that its direction from the pivot is kept.
 */
#include "actor/rig/ik/ik_limiter.h"

#include "platform/scene/fields.h"

namespace KuvoLab {

void IKLimiter::OnCreate() { RunIn(Phase::DragTargets, &IKLimiter::Limit, /*order=*/-1); }

void IKLimiter::UpdateValue(float minValue, float maxValue) {
    minLength = minValue;
    maxLength = maxValue;
}

void IKLimiter::Limit() {
    if (!isUse || !pivot) return;
    const Vec3 offset = GetTransform().Position() - pivot->Position();
    const float distance = Length(offset);
    // The lower bound is 0 unless `hasMin` is set. With a range of 1 to 2, an object 3 away comes
    // in to 2, and one 1.5 away is not moved.
    const float allowed = Clamp(distance, hasMin ? minLength : 0, maxLength);
    if (!Near(allowed, distance)) GetTransform().SetPosition(pivot->Position() + Normalize(offset) * allowed);
}

void IKLimiter::Describe(Fields& fields) {
    fields("pivot", pivot);
    fields("minLength", minLength);
    fields("maxLength", maxLength);
    fields("hasMin", hasMin);
    fields("isUse", isUse);
}

}  // namespace KuvoLab
