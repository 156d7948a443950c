#pragma once

#include "core/prelude.h"

namespace platform {
class RectTransform;
}

namespace Kuvo3 {

/// Fits the area in which a panel may be dragged into its parent, clear of the editor's bars, however the screen lies.
class DragRectAutoChange final : public Component {
public:
    Ref<RectTransform> rect;
    Vec2 minOffset, maxOffset;  ///< Added to the bottom-left and the top-right corner.

    /// Applies the margins. The screen's size decides which, whatever the event says.
    void OnScreenChange(bool isPortrait);

    void Describe(Fields& fields) override;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kuvo3
