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
///
/// In a list that scrolls across it, a drag that starts off the knob and goes more across the track than along it is
/// the list's: the slider then moves nothing and posts nothing. So the press of such a drag waits, off the knob, until
/// the drag shows its way or the pointer goes up.
class CommonSlider : public Component,
                     public DragFilter,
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
    bool TakesDrag(const PointerEvent& event) override;

private:
    /// The pointer down of the kit's slider: the knob under the pointer, and `beginEvent`.
    void Press(const PointerEvent& event);
    /// Whether the pointer is on the knob, give or take what makes it a whole touch target.
    bool OnKnob(const PointerEvent& event) const;
    /// Where the pointer is along the track, kept to it, with the knob moved there; none, and the knob left, when the
    /// pointer cannot be placed on the slider's plane.
    std::optional<float> Follow(const PointerEvent& event);
    void MoveKnob(float x);

    PointerEvent press_;     // The press that waits, while `waiting_`.
    bool waiting_ = false;   // Pressed off the knob, and neither dragged nor released yet.
    bool passedOn_ = false;  // The press became a drag of the list around it.
};

}  // namespace KuvoLab
