#pragma once

#include <vector>

#include "core/prelude.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3::Test {

/// A button group of random buttons under `father`.
class CommandTest final : public Component {
public:
    Ref<Transform> father;
    Ref<SceneObject> btn1;

    void CreateGroup();
    static std::vector<KuvoLab::ButtonParams> GetButtonsParams(int n);
    static KuvoLab::ButtonParams GetButtonParams();
    void Test1() {}
};

}  // namespace Kuvo3::Test
