#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The timeline panel. Its content is filled from the scene each time it shows.
class TimeLine final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/TimeLine/TimeLine";

    static constexpr float frameWidth = 2.71f;  ///< Ruler units per frame at zoom level 1.
    static inline int scaleX = 20;              ///< The zoom level.
    /// Ruler units per frame at the present zoom.
    static float FrameSpace() { return frameWidth * static_cast<float>(scaleX); }

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<TimeLine> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "时间线"; }

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
