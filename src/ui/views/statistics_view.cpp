/*
 * Shows one row for each kind of scene statistic, a label beside a count. The rows are cloned once
 * from a template row, and their number texts are kept by type in `numDic`, so a refresh rewrites
 * only those texts. A refresh runs when the view is shown and on an event while it stays shown; it
 * goes through a timer, which reads the counts when it fires. `InitShow` uses `itemPrefab`
 * unchecked and relies on `BindEvent` having run first.
 */
#include "ui/views/statistics_view.h"

#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "scene/assets/assets_com.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

std::string_view StatisticsView::Label(StType type) {
    // Indexed by the value of `StType`, in the same order as `counts` in `UpdateShow`: value 2
    // gives "角色" here and `info.actor()` there. An entry missing at the end still compiles,
    // leaving an empty label here or a 0 there.
    static constexpr std::string_view kLabels[kTypes] = {"个数",   "面数",     "角色",   "道具", "场景",
                                                         "面片",   "特效",     "摄像机", "灯光", "路径",
                                                         "定位器", "关系节点", "组",     "音频"};
    return kLabels[static_cast<int>(type)];
}

void StatisticsView::BindEvent() {
    if (!closeBtn || !itemPrefab)
        throw Error("The template {} lacks a part of the statistics", TemplatePath("StatisticsView"));
    closeBtn->clicked.Add(this, &StatisticsView::CloseMiniView);
    itemPrefab->SetActive(false);
}

void StatisticsView::Init() { InitShow(); }

void StatisticsView::InitShow() {
    const Ref<Transform> parent = itemPrefab->GetTransform().Parent();
    for (int i = 0; i < kTypes; ++i) {
        const auto type = static_cast<StType>(i);
        const Ref<SceneObject> row(KuvoUtils::InstanChild(itemPrefab->GetTransform(), parent)->GetObject());
        row->GetTransform().SetLocalScale({1, 1, 1});
        // The template was switched off in `BindEvent`, so its copy is switched on here.
        row->SetActive(true);
        const Ref<Transform> des = row->GetTransform().Find("desTe"), num = row->GetTransform().Find("numTe");
        if (!des || !num) throw Error("The statistics row lacks \"desTe\" or \"numTe\"");
        des->GetObject().GetComponent<Text>()->SetText(std::string(Label(type)));
        const Ref<Text> number = num->GetObject().GetComponent<Text>();
        number->SetText("");
        numDic[type] = number;
    }
}

void StatisticsView::OnShow() {
    BaseView::OnShow();
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &StatisticsView::OnOrientationChange);
    EventManager::AddEventListener(UIEvent::UPDATE_STATISTICS_INFO, this, &StatisticsView::UpdateShow);
    // Update events posted while the view was hidden went unheard, so the counts are asked for
    // afresh.
    UpdateShow();
}

void StatisticsView::OnHide() {
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &StatisticsView::OnOrientationChange);
    EventManager::RemoveEventListener(UIEvent::UPDATE_STATISTICS_INFO, this, &StatisticsView::UpdateShow);
    BaseView::OnHide();
}

void StatisticsView::UpdateShow() {
    const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>();
    if (!timers) return;
    const Ref<StatisticsView> self = *this;
    timers->AddTimer(std::string(kTimerKey), 50, 1, [self](int) {
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        // Checked when the timer fires, as the view or the service may have gone since it was set.
        if (!self || !assets) return;
        const pb::GetProjectInfo info = assets->GetCurSceneInfo();
        const int counts[kTypes] = {info.num(),     info.tris(),     info.actor(),  info.prop(),  info.scene(),
                                    info.quad(),    info.effect(),   info.camera(), info.light(), info.path(),
                                    info.locator(), info.relation(), info.group(),  info.audio()};
        for (auto& [type, number] : self->numDic) {
            if (number) number->SetText(std::to_string(counts[static_cast<int>(type)]));
        }
    });
}

void StatisticsView::OnOrientationChange(bool) {
    const Ref<Transform> parent = GetTransform().Parent();
    const Ref<RectTransform> parentRect = parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!parentRect) return;
    // Takes x from the two right edges: with the parent's at 960 and this one's at 150, x becomes
    // 810. y returns to 0 and z is kept.
    rect->SetAnchoredPosition3D(
        {parentRect->LocalRect().Max().x - rect->LocalRect().Max().x, 0, rect->AnchoredPosition3D().z});
}

// Only posts the request; the view is not hidden here.
void StatisticsView::CloseMiniView() { EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, false); }

}  // namespace KuvoLab
