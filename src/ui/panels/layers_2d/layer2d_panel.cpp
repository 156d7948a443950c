/*
 * BindEvent ties each button's click to a handler that supplies a title and fixed entries, and
 * OpenList turns these into the pop-up list. That list is reached through static calls rather than
 * owned by the panel, so OnDisable has to hide it explicitly.
 */
#include "ui/panels/layers_2d/layer2d_panel.h"

#include "common/utils/ui_metrics.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

void Layer2DPanel::BindEvent() {
    // The member pointer lets one lambda bind and wire all three buttons; the button must be bound
    // before its click can be used.
    const auto find = [this](Ref<Button>& button, std::string_view name, void (Layer2DPanel::*action)()) {
        BindRequired(button, name);
        button->clicked.Add(this, action);
    };
    find(createLayerTog, "createLayerTog", &Layer2DPanel::OnCreatLayerBtnClick);
    find(showRankTog, "showRankTog", &Layer2DPanel::OnShowRankBtnClick);
    find(logicRankTog, "logicRankTog", &Layer2DPanel::OnLogicRankBtnClick);
}

void Layer2DPanel::OpenList(const Button& button, std::string_view name, std::vector<std::string> entries) {
    Log("{}", name);
    const Ref<RectTransform> at = button.GetComponent<RectTransform>();
    if (!at) throw Error("The button {} has no rectangle", name);
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(KuvoUtils::GetRectWordPos(*at), true);
    // The callback keeps its own copy of the entries, since it runs after this method has
    // returned.
    list->SetStrArr(entries).SetAction([entries](int index) {
        if (index >= 0 && index < static_cast<int>(entries.size())) Log("{}", entries[index]);
    });
}

void Layer2DPanel::OnCreatLayerBtnClick() { OpenList(*createLayerTog, "新建图层", {"3D图层"}); }
void Layer2DPanel::OnShowRankBtnClick() {
    OpenList(*showRankTog, "显示排序", {"2D图层", "2D图层", "3D图层", "2D图层", "3D图层", "2D图层", "背景"});
}
void Layer2DPanel::OnLogicRankBtnClick() {
    OpenList(*logicRankTog, "逻辑排序", {"合并顶层", "3D图层", "合并底层", "背景"});
}

void Layer2DPanel::OnDisable() { VerticalLayoutView::SetHide(); }

}  // namespace KuvoLab
