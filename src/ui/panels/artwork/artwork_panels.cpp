#include "ui/panels/artwork/artwork_panels.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<ClipsView> ClipsView::Create(Ref<Transform> parent) {
    const Ref<ClipsView> panel = CreateFloatingPanel<ClipsView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void ClipsView::Refresh() { NotBuilt("ClipsView::RefreshRight"); }

Ref<LayersView> LayersView::Create(Ref<Transform> parent) {
    const Ref<LayersView> panel = CreateFloatingPanel<LayersView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void LayersView::Refresh() { NotBuilt("LayersView::RefreshRight"); }

Ref<SaveLoadView> SaveLoadView::Create(Ref<Transform> parent) {
    const Ref<SaveLoadView> panel = CreateFloatingPanel<SaveLoadView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void SaveLoadView::Refresh() { NotBuilt("SaveLoadView::RefreshRight"); }

}  // namespace KuvoLab
