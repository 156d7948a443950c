#pragma once

#include "ui/panels/floating_panel.h"

namespace KuvoLab {

/// The clips of the open artwork. Its content is filled from the scene each time it shows.
class ClipsView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/ClipsView";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<ClipsView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "总览"; }

protected:
    void Refresh() override;
};

/// The 3D layers of the open clip. Its content is filled from the scene each time it shows.
class LayersView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/LayersView";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<LayersView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "图层"; }

protected:
    void Refresh() override;
};

/// The saved scenes of the open artwork. Its content is filled from the scene each time it shows.
class SaveLoadView final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/SaveLoadView";

    /// Makes the panel from its template under `parent`, hidden.
    static Ref<SaveLoadView> Create(Ref<Transform> parent);

    std::string_view TopLabel() const override { return "保存读取"; }

protected:
    void Refresh() override;
};

}  // namespace KuvoLab
