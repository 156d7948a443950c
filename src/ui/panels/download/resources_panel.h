#pragma once

#include <functional>
#include <string>

#include "common/models/data_model.h"
#include "common/models/res_object.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
}  // namespace platform

namespace KuvoLab {

/// A panel of resources of one kind and sub-kind, shown by its toggle.
class ResourcesPanel final : public BaseSimpleView {
public:
    RES_TYPE res_type = RES_TYPE::actor;
    std::string sub_type;
    std::function<void(const Ref<Button>&)> onClickCell;
    Ref<Transform> vScrollView;

    void OnToggle(bool isShow);
    void OnShow() override;
    /// Takes the sub-kind "basic" when none is set.
    void UpdateData();
    void SetCellNumber() {}
};

}  // namespace KuvoLab
