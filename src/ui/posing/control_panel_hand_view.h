#pragma once

#include "ui/posing/control_panel_limb_view.h"

namespace KuvoLab {

/// The fingers of one hand.
class ControlPanelHandView final : public ControlPanelLimbView {
public:
    static const LimbTraits kTraits;

    ControlPanelHandView() : ControlPanelLimbView(kTraits) {}
    /// Fills the view's part of the control panel's template on `view` and adds the view to it: the right hand's
    /// diagram, which the left hand mirrors.
    static void BuildTemplate(SceneObject& view);

    /// Chooses the hand that the view shows; the main view calls it before it switches to the view.
    void SetIsRightHand(bool right) { SetIsRight(right); }
    bool IsRightHand() const { return isRight; }
};

}  // namespace KuvoLab
