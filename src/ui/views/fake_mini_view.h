#pragma once

#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {
class BlendViewComponent;
}

namespace KuvoLab {

/// A stand-in for the mini view: a picture of what the mini view's camera renders, copied every frame, shown in
/// place of the real one when asked. It begins hidden.
class FakeMiniView final : public Component {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/FakeMiniView";

    Ref<BlendViewComponent> view;

private:
    void OnStart() override;
    void Update() override;
};

}  // namespace KuvoLab
