#include "ui/panels/ai_panel/ai_panel.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<AIPanel> AIPanel::Create(Ref<Transform> parent) {
    const Ref<AIPanel> panel = CreateFloatingPanel<AIPanel>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void AIPanel::Refresh() { NotBuilt("AIPanel::Refresh"); }

}  // namespace KuvoLab
