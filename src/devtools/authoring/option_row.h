#pragma once

#include <functional>
#include <vector>

#include "core/prelude.h"

namespace platform {
class Toggle;
}

namespace KuvoLab {

/// A row of switches of which one is on, standing in for a drop-down list: option i is the value i.
class OptionRow final : public Component {
public:
    std::vector<Ref<Toggle>> options;
    int value = 0;
    /// Told of a value that the user picked.
    std::function<void(int)> onChanged;

    /// Shows `choice` as picked without telling `onChanged`.
    void SetValueWithoutNotify(int choice);
    /// Binds the options; the template calls it once they are made.
    void Bind();
};

}  // namespace KuvoLab
