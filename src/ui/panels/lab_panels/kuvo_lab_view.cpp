/*
 * Runs the lab's main view: folding it away and back, closing its tabs and sub-panels, and turning
 * button presses into events for the rest of the program. The template connects the controls to
 * these methods, apart from the show button, which is connected on creation. `Clear` is the shared
 * way back to a closed state, used on showing, hiding, resetting and before a resource update. The
 * view also asks once, on creation, for the server's version text and passes the answer to the
 * test component.
 */
#include "ui/panels/lab_panels/kuvo_lab_view.h"

#include "common/models/game_model.h"
#include "common/models/mod_model.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/events/triggers.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/net/http.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"
#include "ui/views/left_bar.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// Switches off every toggle of the group, each one that was on reporting it.
void AllOff(const Ref<ToggleGroup>& group) {
    if (group) group->SetAllTogglesOff(true);
}

}  // namespace

void KuvoLabView::OnCreate() {
    EventManager::AddEventListener(UIEvent::CLOSE_ALL_TOGGLE, this, &KuvoLabView::CloseAllTab);
    if (btnShowUI) {
        // `btnShowUI` is a plain transform and not a button, so the click comes through a trigger
        // on it.
        EventManager::AddTrigger(TriggerType::Click, btnShowUI,
                                 [view = Ref<KuvoLabView>(this)](const UiEvent&) { view->Expand(); });
    }
    UpdateVersion();
    BaseSimpleView::OnCreate();
}

void KuvoLabView::OnShow() {
    BaseSimpleView::OnShow();
    Clear();
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, true);
}

void KuvoLabView::OnHide() {
    BaseSimpleView::OnHide();
    Clear();
}

// Sub-panels are switched off directly, which also closes one that no tab opened. The tabs then
// report going off, and their handlers run: if the load-scene tab was on, this posts the change
// back to scene 1.
void KuvoLabView::Clear() {
    if (panels) {
        for (const Ref<Transform>& child : panels->Children()) child->GetObject().SetActive(false);
    }
    AllOff(topGroup);
    AllOff(btmGroup);
}

void KuvoLabView::Expand() {
    if (btnShowUI) btnShowUI->GetObject().SetActive(false);
    if (mainPanel) mainPanel->GetObject().SetActive(true);
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, true);
}

// The reverse of `Expand`. It leaves the tabs alone, and `panels` is not under `mainPanel` in the
// template, so an open sub-panel stays open.
void KuvoLabView::BtnHide() {
    if (btnShowUI) btnShowUI->GetObject().SetActive(true);
    if (mainPanel) mainPanel->GetObject().SetActive(false);
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, false);
}

void KuvoLabView::BtnReset() {
    // Comes first, so the events from tabs going off are posted ahead of the reset.
    Clear();
    EventManager::Post(MainEvent::SCENE_RESET);
}

void KuvoLabView::BtnActor(const Ref<Toggle>& toggle) {
    // Nothing is posted as the tab goes off; the template's handler switches the actor panel off
    // itself.
    if (toggle && toggle->IsOn()) EventManager::Post(UIEvent::OPEN_ACTOR_VIEW);
}

void KuvoLabView::BtnDown() {
    CloseAllTab();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
}

void KuvoLabView::BtnAnimView() { EventManager::Post(AnimateEvent::OPEN_ANIMATE_VIEW, true); }

void KuvoLabView::BtnCreatePlane() { EventManager::Post(ProtoEvent::CREATE_PLANE); }

// Entering posts two events, the change to scene 3 and then the order to run; leaving posts only
// the change to scene 1.
void KuvoLabView::OnEnterLoadScene(bool isLoad) {
    if (isLoad) {
        EventManager::Post(MainEvent::CHANGE_SCENE, 3);
        EventManager::Post(MainEvent::CHANGE_SCENE_RUN, true);
    } else {
        EventManager::Post(MainEvent::CHANGE_SCENE, 1);
    }
}

void KuvoLabView::OnChangeRunScene(bool isOpen) { EventManager::Post(MainEvent::CHANGE_SCENE_RUN, isOpen); }

void KuvoLabView::OnChangeIK(const Ref<Text>& text) {
    ModModel& model = ModModel::Instance();
    // The flag lives in the shared model, so it flips even when there is no text to name it in.
    model.isNewIkMode = !model.isNewIkMode;
    if (text) text->SetText(model.isNewIkMode ? "新ik启用" : "默认IK");
}

void KuvoLabView::OnAddEffectTogValueChange(bool /*isOn*/) { Log("添加特效"); }

void KuvoLabView::OnLeftbarEnableTogChange(bool isOn) {
    if (!leftBar) {
        const std::vector<Ref<LeftBar>> bars = SceneObject::FindAll<LeftBar>();
        if (bars.empty()) return;
        // The bar found is kept for later calls. While there is none, each call searches again.
        leftBar = bars.front();
    }
    leftBar->GetObject().SetActive(isOn);
}

void KuvoLabView::OnTestTogValueChange(bool isOn) { EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, isOn); }

namespace {
constexpr std::string_view kVersionUri = "/versionLab.txt";
}  // namespace

void KuvoLabView::UpdateVersion() {
    const Ref<DownloadManager> downloads = GameModel::GetController<DownloadManager>();
    // Another lab view made at the same time waits for the same answer; asking again would abort it.
    if (!downloads || downloads->IsDownloading(DownloadManager::UriAddress(kVersionUri))) return;
    downloads->DownloadUri(
        std::string(kVersionUri),
        [](const HttpResponse& response) {
            // The test component is looked up when the answer arrives, not when it is asked for;
            // without one the text is dropped.
            if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) {
                harness->labVersion = std::string(response.Text());
            }
        },
        [](const HttpResponse&) {},
        [](int64_t received, int64_t expected) {
            // Converted to float before dividing, as whole numbers would give 0 until the end: 512
            // of 2048 bytes shows 25.
            const float percent = static_cast<float>(received) / static_cast<float>(expected) * 100;
            EventManager::Tips(fmt::format("加载中:{}%", percent), true);
            if (received >= expected) EventManager::Tips("", true);
        },
        false, false);
}

}  // namespace KuvoLab
