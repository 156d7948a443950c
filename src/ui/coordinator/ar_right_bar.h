#pragma once

#include "common/views/base_view.h"

namespace KuvoLab {

/// The bar at the right edge in AR placement: its exit and capture buttons.
class ArRightBar final : public BaseView {
public:
    void Init() override;
};

}  // namespace KuvoLab
