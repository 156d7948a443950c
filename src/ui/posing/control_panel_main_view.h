#pragma once

#include "ui/panels/floating_panel.h"

namespace Kuvo3 {
class ArchiveActor;
}  // namespace Kuvo3

namespace KuvoLab {

/// The posing control panel of the selected figure. Its content is filled from the scene each time it shows.
class ControlPanelMainView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/ControlPanel";

    /// The figure the panel is bound to, read by every sub-view; none when the selection is not a figure.
    static inline Ref<ArchiveActor> curActor;

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<ControlPanelMainView> Create(Ref<Transform> parent);

    /// Also marks "控制面板" unselected and stops motion capture.
    void Hide() override;

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
