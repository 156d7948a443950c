#pragma once

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class ImmediateBatch;
}

namespace Kuvo3 {

/// Marks the corners of the world-aligned box around a scene object's renderers. Every scene object carries one while
/// the `isUseBoundingBox` preference is on; the selection's overlay has the selected ones draw.
class BoundingBoxRenderer final : public Component {
public:
    static constexpr Color kMarkColor{1, 0.92156863f, 0.015686275f, 1};

    Vec3 pointMax, pointMin;    ///< The box of the last drawing, in the world.
    Ref<Transform> renderRoot;  ///< The renderers at and below it are measured.

    void SetRenderRoot(Ref<Transform> trans) { renderRoot = std::move(trans); }
    /// Three short lines into the box from each corner, a fifth of the edge long. Line renderers widen the box only
    /// when one is the first renderer. Nothing without a root or renderers.
    void UpdateMesh(ImmediateBatch& batch);
};

}  // namespace Kuvo3
