#pragma once

#include <any>
#include <optional>
#include <string>

#include "core/prelude.h"
#include "platform/canvas/ui_events.h"

namespace KuvoLab {

/// The kit's horizontal slider: a knob that follows the pointer between two x positions and posts the value for that
/// place. Its three keys take (float, object): the value of a drag or a click on `dragEvent`, and 0 to 100 across the
/// track when the pointer goes down and up on `beginEvent` and `endEvent`.
class CommonSlider : public Component,
                     public DragHandler,
                     public ClickHandler,
                     public PointerDownHandler,
                     public PointerUpHandler {
public:
    bool dragable = true;
    Ref<SceneObject> circle;  ///< The knob.
    float minPosX = -192.94f;
    float maxPosX = 192.94f;
    int minValue = 0;
    int maxValue = 100;
    std::string dragEvent, beginEvent, endEvent;
    std::any eventParms;

    void SetEvent(std::string e, std::string e1, std::string e2, std::any parms);
    /// Puts the knob at a value; posts nothing.
    void SetValue(float precent);

    void OnDrag(const PointerEvent& event) override;
    void OnClick(const PointerEvent& event) override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    /// Where the pointer is along the track, kept to it, with the knob moved there; none, and the knob left, when the
    /// pointer cannot be placed on the slider's plane.
    std::optional<float> Follow(const PointerEvent& event);
    void MoveKnob(float x);
};

}  // namespace KuvoLab
