/*
 * Turns presses, toggles and drags in the framework's small views into posted events, and writes
 * incoming progress values and texts into their widgets. The start screen and the IK window hold
 * no model logic: their handlers post keys and leave the work to the listeners. The loading view
 * also listens, taking its line of text from an event between BindEvent and OnDestroy. Most widget
 * references are tested before use, so a view with an unset one skips that part.
 */
#include "ui/framework/framework_views.h"

#include "common/models/mod_model.h"
#include "common/tools/log_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/events/triggers.h"
#include "core/events/ui_event.h"
#include "platform/canvas/button.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void LoadingView::OnShow(float value, bool isShowBG) {
    OnShow();
    if (bar) bar->SetValue(value);
    if (!bg) return;
    // An opaque cover holds the taps back; a see-through one lets them reach what shows beneath it.
    bg->color.a = isShowBG ? 1.0f : 0.0f;
    bg->catchesPointer = isShowBG;
}

void LoadingView::BindEvent() {
    EventManager::AddEventListener(UIEvent::SET_LOADING_TIPS, this, &LoadingView::SetTips);
}

void LoadingView::SetTips(const std::string& text) {
    if (tip) tip->SetText(text);
}

// Names the same key, object and method as BindEvent, so that no listener is left pointing at a
// destroyed view.
void LoadingView::OnDestroy() {
    EventManager::RemoveEventListener(UIEvent::SET_LOADING_TIPS, this, &LoadingView::SetTips);
}

void TipsView::OnShowMessage(const std::string& msg, bool isToon) {
    OnShow();
    // A fade still running would go on lowering the alpha of the new message. With a linear fade
    // over 7 seconds, a message arriving after 3.5 would start at about half.
    fade_.Stop();
    if (!text) return;
    text->SetText(msg);
    // Also brings the alpha back to 1 after an earlier fade, which leaves the text see-through.
    text->color = kWhite;
    if (!isToon) return;
    const Ref<Text> faded = text;
    fade_ = TweenFloat(faded, 1, 0, [faded](float alpha) { faded->color.a = alpha; },
                       {.seconds = kFadeSeconds, .ease = Ease::Linear});
}

void StartView::Init() {
    using EventManager::AddTrigger;
    AddTrigger(TriggerType::Click, btnImport, [](const UiEvent&) {
        LogTools::Log("导入资源");
        // Posted ahead of the load, so that the loading view is asked for before LOAD_MODEL's
        // listeners start.
        EventManager::Post(UIEvent::SHOW_LOADING_VIEW, false, 0.0f, true);
        EventManager::PostParam(MODEL_EVENT::LOAD_MODEL, {std::any(0)});
    });
    AddTrigger(TriggerType::Click, btnGallery, [](const UiEvent&) {
        LogTools::Log("打开相册");
        EventManager::Post(START_EVENT::OPEN_GALLERY);
    });
    AddTrigger(TriggerType::Click, btnDownload,
               [](const UiEvent&) { EventManager::Post(START_EVENT::OPEN_DOWNLOAD, true); });
}

void StartView::Close() { EventManager::Post(UIEvent::SHOW_STARTVIEW, false); }

void ikView::Init() {
    if (drag && drag->Parent()) {
        // The frame moves at half the finger's pace, so that it can be placed finely.
        EventManager::AddTrigger(TriggerType::Drag, drag, [frame = drag->Parent()](const UiEvent& event) {
            const auto* pointer = dynamic_cast<const PointerEvent*>(&event);
            if (!frame || !pointer) return;
            const Vec3 at = frame->LocalPosition();
            // A pointer delta of (10, -4) moves the frame by (5, -2); its local z is set to 0 on
            // each drag.
            frame->SetLocalPosition({at.x + 0.5f * pointer->delta.x, at.y + 0.5f * pointer->delta.y, 0});
        });
    }
    if (Tpose) Tpose->clicked.Add(this, &ikView::SetTpose);
    if (fbToggle) fbToggle->changed.Add([this](bool) { SwitchIK(); });
    if (boneToggle) boneToggle->changed.Add([this](bool) { SwitchBone(); });
}

void ikView::OnShow() {
    BaseView::OnShow();
    // With no current model, selectTarger keeps its previous value.
    if (const Ref<SceneObject> model = ModModel::Instance()._model) selectTarger = &model->GetTransform();
}

void ikView::SetTpose() { EventManager::Post(MODEL_EVENT::RESET_T_POSE); }
// Reads the toggle itself, not the callback's argument, so a direct call posts the current state
// too; without a toggle it posts false.
void ikView::SwitchIK() { EventManager::Post(MODEL_EVENT::SWITCH_IK, fbToggle && fbToggle->IsOn()); }
void ikView::SwitchBone() { EventManager::Post(MODEL_EVENT::SWITCH_BONE, boneToggle && boneToggle->IsOn()); }
void ikView::ResetBone() { EventManager::Post(MODEL_EVENT::RESET_BONE); }

}  // namespace KuvoLab
