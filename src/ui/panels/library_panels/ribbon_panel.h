#pragma once

#include "ui/framework/base_view.h"

namespace KuvoLab {

/// An empty container for a ribbon of panels.
class RibbonPanel final : public BaseSimpleView {};

}  // namespace KuvoLab
