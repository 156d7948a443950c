#pragma once

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Slider;
}

namespace KuvoLab {

/// Picks colours off the colour picture of its own object, a sprite image on a screen canvas whose pivot is its
/// top-left corner. When it starts, the picture is given one pixel per unit of its rectangle and the colour under the
/// marker is taken. The template forwards the pointer's entering, leaving and clicking to `OnEnter`, `OnExit` and
/// `OnClick`. A pixel that is too transparent is never picked.
class ColorPicker final : public Component {
public:
    bool isDraggable = false;    ///< The pointer is over the picture.
    Color pickedColor = kWhite;  ///< The last colour picked.
    Ref<Transform> pickerObj;    ///< The marker at the picked point.
    Ref<Slider> slider;          ///< Kept for the template; the picker does not use it.
    /// A pixel counts when its alpha is at least (255 - this) / 255.
    int alphaTolerancy = 0;

    void OnEnter() { isDraggable = true; }
    void OnExit() { isDraggable = false; }
    /// Over the picture, picks the colour under the pointer and moves the marker there.
    void OnClick();

    /// Takes the colour under the screen point, if it may; true when it did.
    bool PickAt(Vec2 screenPoint);

    void Describe(Fields& fields) override;

private:
    void OnStart() override;
};

}  // namespace KuvoLab
