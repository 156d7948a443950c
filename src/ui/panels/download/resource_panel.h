#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/models/data_model.h"
#include "common/models/res_object.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class Toggle;
}  // namespace platform

namespace KuvoLab {

/// The cached files of one kind of resource, as rows of buttons made from the template `childType` or copied from its
/// first row.
class ResourcePanel final : public Component {
public:
    std::string childType = BaseView::TemplatePath("ResourceCell");
    RES_TYPE res_type = RES_TYPE::actor;
    std::function<void(const Ref<Button>&)> onClickCell;

    /// Rows labelled with the prefix, "_" and their number.
    void SetCellNumber(int number, const std::string& prefix);
    void SetCellNumber(const std::vector<std::string>& labels);
    /// As its toggle goes on: one row per cached file of the panel's kind. A figure's row loads it into the scene.
    void UpdateView(const Ref<Toggle>& toggle);
    void OnClick() {}

private:
    /// Rows 0 to count - 1, made by `make` where there are too few, each labelled and taking `onClick` with its
    /// index; the rows from the count on are hidden.
    void SetRows(const std::vector<std::string>& labels, const std::function<Ref<SceneObject>()>& make,
                 const std::function<void(int)>& onClick);
};

}  // namespace KuvoLab
