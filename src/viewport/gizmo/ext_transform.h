#pragma once

#include "core/prelude.h"

namespace Kuvo3::ExtTransform {

/// Flashes the object's outline.
void SetHighlightShow(Transform& tran);

}  // namespace Kuvo3::ExtTransform
