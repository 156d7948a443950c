#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The start screen: new works, the artworks kept on the device, and imports.
class KuvoLabOpenUI final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/KuvoLabOpenUI";

    static Ref<KuvoLabOpenUI> Create(Ref<Transform> parent);
    /// Also brings it in front of its siblings.
    void Show() override;

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
