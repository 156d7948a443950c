#pragma once

#include "core/prelude.h"

namespace Kuvo3::ExtTransform {

/// Flashes the object's outline, unless the outline preference is off.
void SetHighlightShow(Transform& tran);
/// Outlines exactly these objects, steadily: all in white, or with `chekeFirst` the last in yellow. The outlines of
/// all others go, also while the preference is off.
void SetHighlightShow(const std::vector<Ref<Transform>>& trans, bool chekeFirst);

/// Sets the local scale. With the preference `isOnlyScaleSelf`, attached objects keep their size in the world.
void SetKuvoScale(Transform& setTran, Vec3 scale);

}  // namespace Kuvo3::ExtTransform
