#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The AI picture panel. Its content is filled from the scene each time it shows.
class AIPanel final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/AIPanel";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<AIPanel> Create(Ref<Transform> parent);

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
