/*
 * Holds back an action that would replace or overwrite work until the user has answered. `AskThen`
 * and `AskToOverwrite` store the action as a callback in the prompt, and `Pose` shows the question
 * over a row of buttons. A tapped button posts its label under `answerKey`, and `OnAnswer` decides
 * by that label which callback runs. The one prompt is shared, so a new question replaces the
 * callbacks and the mode of the one before.
 */
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"

#include <algorithm>
#include <vector>

#include "core/events/event_manager.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

// The argument types are those of `OnAnswer`, and the string is the one that `Answer` gives each
// button.
constexpr EventKey<bool, std::any> kAnswer{UnsavedWorkPrompt::answerKey};

// The label is both the button's text and the payload of its event. It travels as a `std::string`,
// the type that `OnAnswer` casts to; another string type would make that cast fail and the answer
// be ignored.
ButtonParams Answer(std::string label) {
    ButtonParams button;
    button.name = label;
    button.type = ButtonType::SingleButton;
    button.beginState = ButtonState::UnSelected;
    button.newEvent = std::string(UnsavedWorkPrompt::answerKey);
    button.eventParms = std::move(label);
    return button;
}

}  // namespace

Ref<UnsavedWorkPrompt> UnsavedWorkPrompt::Get() {
    Ref<UnsavedWorkPrompt>& prompt = EngineLocal<Ref<UnsavedWorkPrompt>>();
    if (!prompt) {
        const Ref<Transform> layer = EditorLayer(KVUILayer::UI);
        // Nothing is stored in this case, so a later call tries again once the layer exists.
        if (!layer) return nullptr;
        prompt = CreateFloatingPanel<UnsavedWorkPrompt>(templatePath, layer);
        // Kept inactive until `Pose` shows it; otherwise merely making the prompt would put an
        // empty question on screen.
        prompt->GetObject().SetActive(false);
    }
    return prompt;
}

void UnsavedWorkPrompt::AskThen(std::string action, std::function<void()> replace, std::function<void()> cancelled) {
    const Ref<OperStackCom> history = World::Com<OperStackCom>();
    const Ref<UnsavedWorkPrompt> prompt = history && history->HasUnsavedChanges() ? Get() : nullptr;
    // Reached with no history, with nothing unsaved, or when no prompt can be made. `replace` then
    // runs inside this call and `cancelled` is dropped.
    if (!prompt) return replace();
    prompt->Ask(action, std::move(replace), std::move(cancelled));
}

void UnsavedWorkPrompt::OnCreate() { EventManager::AddEventListener(kAnswer, this, &UnsavedWorkPrompt::OnAnswer); }

void UnsavedWorkPrompt::OnDestroy() { EventManager::RemoveEventListener(kAnswer, this, &UnsavedWorkPrompt::OnAnswer); }

void UnsavedWorkPrompt::AskToOverwrite(std::string question, std::string keptTip, std::function<void()> overwrite) {
    const Ref<UnsavedWorkPrompt> prompt = Get();
    if (!prompt) {
        // Without the editor's canvas nobody could answer: the saved work stays.
        LogError("Not overwritten, since nobody can be asked: {}", question);
        return;
    }
    prompt->pending_ = std::move(overwrite);
    // Drops what an earlier `AskThen` may have left; in this mode `OnAnswer` calls nothing on a
    // refusal.
    prompt->cancelled_ = nullptr;
    prompt->overwriting_ = true;
    prompt->keptTip_ = std::move(keptTip);
    prompt->Pose(question, {"覆盖", "取消"});
    EventManager::Tips("覆盖，还是取消？");
}

void UnsavedWorkPrompt::Ask(const std::string& action, std::function<void()> replace, std::function<void()> cancelled) {
    pending_ = std::move(replace);
    cancelled_ = std::move(cancelled);
    action_ = action;
    // The prompt is reused, so the mode left by an earlier `AskToOverwrite` has to be undone, or
    // "保存" would be taken as a refusal to overwrite.
    overwriting_ = false;
    const Ref<KuvoLabArchiveCom> store = World::Com<KuvoLabArchiveCom>();
    const std::string work = store ? store->GetCurrentArtWorkName() : std::string();
    Pose(fmt::format("{}有未保存的修改。\n{}之前要保存吗？", work.empty() ? "当前作品" : "作品 " + work + " ", action),
         {"保存", "不保存", "取消"});
    EventManager::Tips(fmt::format("{}之前：保存、不保存，还是取消？", action));
}

void UnsavedWorkPrompt::Pose(const std::string& text, const std::vector<std::string>& labels) {
    question->SetText(text);
    Show();
    // The last sibling is drawn on top, above panels that joined the layer after the prompt was
    // made.
    GetTransform().SetAsLastSibling();
    // Going from three answers to two, or back, discards the row; asking with the same labels
    // again reuses it.
    if (answers_ && answerLabels_ != labels) {
        answers_->GetObject().Destroy();
        answers_ = nullptr;
    }
    // A row made out of sight would not come up whole: it is made once the prompt shows.
    if (!answers_) {
        std::vector<ButtonParams> records;
        for (const std::string& label : labels) records.push_back(Answer(label));
        answers_ = ButtonGroup::Create(&answerArea->GetTransform(), records, 0);
        answerLabels_ = labels;
        // The answers stand together in the middle, under the question.
        RectTransform& row = answers_->GetRect();
        row.SetAnchors({0.5f, 0.5f});
        row.SetPivot({0.5f, 0.5f});
        // As wide as the buttons together, so that the centred pivot centres them, and at least
        // one cell high.
        row.SetSizeDelta({answers_->totalLength, std::max(answers_->groupHeight, Style::kCell)});
        row.SetAnchoredPosition({0, 0});
    }
}

void UnsavedWorkPrompt::OnAnswer(bool, const std::any& label) {
    const std::string* answer = std::any_cast<std::string>(&label);
    // Ignores a payload that is no string, and an answer that arrives when the prompt is already
    // hidden, such as a second tap.
    if (!answer || !IsShowing()) return;
    // Both callbacks are taken out before either can run. Each therefore runs at most once, and
    // one that asks a new question fills the members anew without this call clearing them
    // afterwards.
    std::function<void()> replace = std::exchange(pending_, nullptr);
    std::function<void()> cancelled = std::exchange(cancelled_, nullptr);
    Hide();
    if (overwriting_) {
        // Any label but "覆盖" counts as a refusal here, and the callback taken out above is dropped
        // unrun.
        if (*answer != "覆盖") return EventManager::Tips(keptTip_);
        if (replace) replace();
        return;
    }
    if (*answer == "取消") {
        if (cancelled) cancelled();
        return EventManager::Tips(fmt::format("已取消{}，作品保持原样", action_));
    }
    if (*answer == "保存") {
        const Ref<KuvoLabArchiveCom> store = World::Com<KuvoLabArchiveCom>();
        const std::string slot = store ? store->GetCurrentArchiveName() : std::string();
        // A save that is refused or not written has told why; the work stays, so that nothing is lost.
        if (!store || slot.empty()) return EventManager::Tips("没有打开的存档，作品保持原样");
        // The prompt is hidden and the callbacks are gone by now, so after a failed save neither
        // runs and the user has to start the action again.
        if (!store->SaveArchive(slot)) return;
        EventManager::Tips(fmt::format("已保存作品 {}", store->GetCurrentArtWorkName()));
    }
    // Reached after a written save, and directly for "不保存", which matches none of the labels
    // tested above.
    if (replace) replace();
}

}  // namespace KuvoLab
