#pragma once

#include <functional>
#include <optional>

#include "common/models/res_object.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace KuvoLab {

/// One row of a resource list: its label and its button, which does `onClick`.
class ResourceCell final : public BaseSimpleView {
public:
    Ref<Text> text;
    Ref<Button> btn;
    std::function<void()> onClick;
    std::optional<ResObject> resObjtect;

    /// Makes `onClick` the button's one click action.
    void OnSetData();
    void Describe(Fields& fields) override;
};

}  // namespace KuvoLab
