#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"

namespace KuvoLab {

/// The cloth and hair physics of the bound figure, shown beside the current sub-view: switch it on or off, key it,
/// and tune a cloth bone's weight, gravity and damping. The component of the panel's "ControlPanelMain/DynamicView".
class ControlPanelDynamicView final : public Component {
public:
    /// Fills the view's part of the control panel's template on `view` and adds the view to it.
    static void BuildTemplate(SceneObject& view);

    /// Re-reads the top row of switches.
    void UpdateTopRect();
    /// Rebuilds the bone list for the bound figure.
    void UpdateUI();
    /// Marks the bones named in `ikfkNames` selected.
    void UpdateSelect(const std::vector<std::string>& ikfkNames);
};

}  // namespace KuvoLab
