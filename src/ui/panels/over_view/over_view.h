#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The outliner: the scene's objects as a tree. Its content is filled from the scene each time it shows.
class OverView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/OverView";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<OverView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "大纲"; }

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
