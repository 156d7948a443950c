#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/base_view.h"

namespace platform {
class Button;
}  // namespace platform

namespace KuvoLab {

/// A panel of the 2D layers whose three buttons open fixed lists beside themselves; the pick is only logged. It finds
/// its buttons among its children by their names when it is made.
class Layer2DPanel final : public BaseSimpleView {
public:
    Ref<Button> createLayerTog, showRankTog, logicRankTog;

    void BindEvent() override;
    void OnCreatLayerBtnClick();
    void OnShowRankBtnClick();
    void OnLogicRankBtnClick();

protected:
    void OnDisable() override;

private:
    void OpenList(const Button& button, std::string_view name, std::vector<std::string> entries);
};

}  // namespace KuvoLab
