#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Marks the corners of a selected object.
class BoundingBoxRenderer final : public Component {
public:
    Ref<Transform> renderRoot;  ///< The renderers below it are measured.
};

}  // namespace Kuvo3
