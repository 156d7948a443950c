#include "ui/panels/channel_box/channel_box_view.h"

#include <algorithm>
#include <limits>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_animation_layer_area.h"
#include "ui/panels/channel_box/channel_box_display_layer_area.h"
#include "ui/panels/channel_box/channel_box_main_area.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

Ref<ChannelBoxView> ChannelBoxView::Create(Ref<Transform> parent) {
    const Ref<ChannelBoxView> panel = CreateFloatingPanel<ChannelBoxView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    panel->Init();
    return panel;
}

void ChannelBoxView::Init() {
    if (!mainArea || !displayLayerArea || !animationLayerArea) {
        throw Error("The template {} lacks one of the channel box's areas", templatePath);
    }
    curArea = mainArea;
    if (!std::exchange(initialised_, true)) {
        EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ChannelBoxView::ResetRectPos);
        EventManager::AddEventListener(UIEvent::CHANNEL_BOX_UPDATE_SELECT, this, &ChannelBoxView::OnUpadateSelect);
        EventManager::AddEventListener(UIEvent::CHANNEL_BOX_UPDATE_DATA, this, &ChannelBoxView::OnUpadateData);
        EventManager::AddEventListener(UIEvent::CHANNEL_BOX_CHANGE_AREA, this, &ChannelBoxView::OnChangeArea);
    }
    RefreshRight();
    RefreshTop();
    RefreshLeft();
}

void ChannelBoxView::RefreshRight() { curArea->RefreshRight(); }
void ChannelBoxView::RefreshTop() { curArea->RefreshTop(); }
void ChannelBoxView::RefreshLeft() { curArea->RefreshLeft(); }

void ChannelBoxView::Refresh() {
    ResetRectPos(false);
    RefreshRight();
    RefreshTop();
    RefreshLeft();
}

// The window closes itself through the coordinator, so that the left bar's toggle and the coordinator's memory of
// open panels follow; a plain `Hide`, as the floating-panel switch does, leaves both as they are.
void ChannelBoxView::Close() {
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    const Ref<LeftPanel> bar = manager && manager->_leftbar ? manager->_leftbar->leftPanel : nullptr;
    if (bar && bar->chanelTog && bar->chanelTog->IsOn()) {
        bar->chanelTog->SetOn(false);
    } else {
        EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, false);
    }
    if (IsShowing()) Hide();
}

void ChannelBoxView::OnUpadateSelect() {
    if (!IsShowing()) return;
    Log("CHANNEL_BOX_UPDATE_SELECT");
    curArea->UpdateSelect();
}

void ChannelBoxView::OnUpadateData() {
    if (IsShowing()) curArea->UpdateData();
}

void ChannelBoxView::OnChangeArea(bool, const std::any& msg) {
    Log("CHANNEL_BOX_CHANGE_DATA");
    const auto* label = std::any_cast<std::string>(&msg);
    if (!label) return;
    Ref<ChannelBoxAreaBase> target;
    if (*label == "通道盒") {
        target = displayLayerArea;
    } else if (*label == "显示层") {
        target = animationLayerArea;
    } else if (*label == "动画层") {
        target = mainArea;
    } else if (*label == "关闭") {
        return Close();
    } else {
        return;
    }
    curArea->Hide();
    curArea = target;
    target->Show();
    // Its column was laid out when it last showed, perhaps for another height of the window.
    curArea->RestackColumn();
}

void ChannelBoxView::ResetRectPos(bool) {
    if (!rect) return;
    const Ref<RectTransform> parent = rect->Parent();
    if (!parent) return;
    if (drawnSize_ == Vec2{}) drawnSize_ = rect->SizeDelta();
    // The window stands in the middle of the parent's height, where the first top and the first bottom row leave the
    // same room above and below it.
    const float height = std::min(drawnSize_.y, Style::RoomBetweenRows(parent->LocalRect().Size()));
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    if (curArea) curArea->RestackColumn();
    FollowColumn();
}

void ChannelBoxView::FollowColumn() {
    if (!rect || drawnSize_ == Vec2{}) return;
    const Ref<RectTransform> parent = rect->Parent();
    if (!parent) return;
    const float widening = curArea ? curArea->ColumnWidening() : 0;
    if (rect->SizeDelta().x != drawnSize_.x + widening)
        rect->SetSizeDelta({drawnSize_.x + widening, rect->SizeDelta().y});
    // Measured from the parent's right edge, whatever the anchors; a screen too narrow for the gap there gives up as
    // much of it as keeps the window's left edge on the screen.
    const Rect bounds = parent->LocalRect();
    const float gap = std::min(kRightGap, std::max(0.0f, bounds.width - rect->SizeDelta().x - Style::kGap));
    const float anchorX = bounds.x + bounds.width * rect->AnchorMin().x;
    const float x = bounds.Max().x - anchorX - rect->LocalRect().Max().x - gap;
    if (rect->AnchoredPosition().x != x) rect->SetAnchoredPosition3D({x, 0, rect->GetTransform().LocalPosition().z});
}

int ChannelBoxView::MostColumns() const {
    const Ref<RectTransform> parent = rect ? rect->Parent() : nullptr;
    if (!parent || drawnSize_ == Vec2{}) return std::numeric_limits<int>::max();
    const float room = parent->LocalRect().width - 2 * Style::kGap - drawnSize_.x;
    return 1 + std::max(0, static_cast<int>(room / (Style::kCell + Style::kGap)));
}

}  // namespace KuvoLab
