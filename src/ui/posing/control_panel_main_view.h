#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

class ArchiveActor;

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

/// The drive panel of the selected prop. Its content is filled from the scene each time it shows.
class DrivePanel final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/DrivePanel";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<DrivePanel> Create(Ref<Transform> parent);

protected:
    void Refresh() override;
};

}  // namespace KuvoLab

namespace KuvoLab {

/// The morph mix of the figure in edit mode, for one category at a time.
class DiyMixView final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ControlPanel/DiyMixView";

    static Ref<DiyMixView> Create(Ref<Transform> parent);
    /// Shows the mix of that category ("表情" and "脸部表情" show the face).
    void Show(const std::string& category);
    void Hide();

    std::string category;  ///< The one last shown.
};

}  // namespace KuvoLab
