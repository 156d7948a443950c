#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<KuvoLabOpenUI> KuvoLabOpenUI::Create(Ref<Transform> parent) {
    const Ref<KuvoLabOpenUI> screen = CreateFloatingPanel<KuvoLabOpenUI>(templatePath, std::move(parent));
    screen->GetObject().SetActive(false);
    return screen;
}

void KuvoLabOpenUI::Show() {
    FloatingPanel::Show();
    GetTransform().SetAsLastSibling();
}

void KuvoLabOpenUI::Refresh() { NotBuilt("KuvoLabOpenUI::RefeshAll"); }

}  // namespace KuvoLab
