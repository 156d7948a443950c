#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Shows an actor as the outline of a box, in place of its renderers.
class BoneBoxRenderer final : public Component {
public:
    /// The box is that of the renderers below `renderRoot`.
    void SetRenderRoot(Transform& renderRoot);
    void SetIsShow(bool isShow);
};

}  // namespace Kuvo3
