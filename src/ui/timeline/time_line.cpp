#include "ui/timeline/time_line.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<TimeLine> TimeLine::Create(Ref<Transform> parent) {
    const Ref<TimeLine> panel = CreateFloatingPanel<TimeLine>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void TimeLine::Refresh() { NotBuilt("TimeLine::RefreshElements"); }

}  // namespace KuvoLab
