#pragma once

#include "core/prelude.h"

namespace Kuvo3::ExtTransform {

/// Flashes the object's outline.
void SetHighlightShow(Transform& tran);

/// Sets the local scale. With the preference `isOnlyScaleSelf`, attached objects keep their size in the world.
void SetKuvoScale(Transform& setTran, Vec3 scale);

}  // namespace Kuvo3::ExtTransform
