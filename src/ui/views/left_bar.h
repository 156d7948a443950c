#pragma once

#include "ui/framework/base_view.h"
#include "ui/views/left_panel.h"

namespace KuvoLab {

/// The left tool bar that the coordinator shows with the floating panels.
class LeftBar final : public BaseView {
public:
    Ref<LeftPanel> leftPanel;
};

}  // namespace KuvoLab
