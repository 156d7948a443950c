#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The timeline panel. Its content is filled from the scene each time it shows.
class TimeLine final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLine";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<TimeLine> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "时间线"; }

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
