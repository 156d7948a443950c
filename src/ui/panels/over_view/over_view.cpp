/*
 * Makes the outliner panel from its template and leaves it switched off; a refresh only calls
 * NotBuilt, filling in nothing.
 */
#include "ui/panels/over_view/over_view.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<OverView> OverView::Create(Ref<Transform> parent) {
    const Ref<OverView> panel = CreateFloatingPanel<OverView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void OverView::Refresh() { NotBuilt("OverView::RefreshRight"); }

}  // namespace KuvoLab
