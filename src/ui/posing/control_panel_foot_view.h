#pragma once

#include "ui/posing/control_panel_limb_view.h"

namespace KuvoLab {

/// The toes, heel and ankle of one foot.
class ControlPanelFootView final : public ControlPanelLimbView {
public:
    static const LimbTraits kTraits;

    ControlPanelFootView() : ControlPanelLimbView(kTraits) {}
    /// Fills the view's part of the control panel's template on `view` and adds the view to it: the left foot's
    /// diagram, which the right foot mirrors.
    static void BuildTemplate(SceneObject& view);

    /// Takes effect at once, whether or not the view has been built or shown yet: its labels, its sliders and "重置"
    /// follow the new side from the next refresh on.
    void SetIsRightFoot(bool right) { SetIsRight(right); }
    bool IsRightFoot() const { return isRight; }
};

}  // namespace KuvoLab
