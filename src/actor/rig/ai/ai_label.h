#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// Marks a scene object as a region of the guide pictures.
class AILabel final : public Component {
public:
    int colorIndex = 0;           ///< Into the `ColorProfile`.
    Ref<Transform> bindingTrans;  ///< Where the host shows the label.

    void Init(int color, Ref<Transform> anchor) {
        colorIndex = color;
        bindingTrans = anchor;
    }

    /// The anchor in pixels of the screen, in whose middle the view lies. Zero without an anchor or a view.
    Vec3 CaculateScreenPos() const;
};

}  // namespace KuvoLab
