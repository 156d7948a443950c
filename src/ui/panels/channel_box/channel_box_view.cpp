#include "ui/panels/channel_box/channel_box_view.h"

#include "ui/not_built.h"

namespace KuvoLab {

Ref<ChannelBoxView> ChannelBoxView::Create(Ref<Transform> parent) {
    const Ref<ChannelBoxView> panel = CreateFloatingPanel<ChannelBoxView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void ChannelBoxView::Refresh() { NotBuilt("ChannelBoxView::RefreshRight"); }

}  // namespace KuvoLab
