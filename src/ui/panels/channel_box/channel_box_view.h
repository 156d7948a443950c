#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The channel box: the selected object's channels, limits and layers. Its content is filled from the scene each time
/// it shows.
class ChannelBoxView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ChannelBox";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<ChannelBoxView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "通道盒"; }

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
