/*
 * Passes five members to the given `Fields`, each under its own member name; `curveDatas` is not
 * passed.
 */
#include "animation/curves/anim_container.h"

#include "platform/scene/fields.h"

namespace Kuvo3 {

void AnimContainer::Describe(Fields& fields) {
    fields("bindTarget", bindTarget);
    fields("clip", clip);
    fields("clip_name", clip_name);
    fields("propertyName", propertyName);
    fields("propertyPath", propertyPath);
}

}  // namespace Kuvo3
