#include "ui/widgets/list_rows/command_feed_back.h"

#include <algorithm>

#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/runtime/clock.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void CommandFeedBack::OnStart() {
    EventManager::AddEventListener(UIEvent::NORMAL_COMMAND, this, &CommandFeedBack::AddNormalCommand);
    EventManager::AddEventListener(UIEvent::IMPORTEN_COMMAND, this, &CommandFeedBack::AddImpotentCommand);
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, this, &CommandFeedBack::ShowImaditeCommand);
    // Tips are told like a command that cannot wait, so that every one of them reaches the line.
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, this, &CommandFeedBack::ShowImaditeCommand);
    normalComandPoor.clear();
    importantCommandPoor.clear();
    curCommand = emptyCommand;
    if (const Ref<RectTransform> line = GetComponent<RectTransform>()) restSize_ = line->Size();
}

void CommandFeedBack::AddNormalCommand(const std::string& msg) { normalComandPoor.push_back({2, msg, kNormalWait}); }

void CommandFeedBack::AddImpotentCommand(const std::string& msg) {
    // One choice in the library may fetch several packages, a figure with its clothes, face and drive presets, and
    // each says "下载资源完成" when it is in: the line says it once, for its usual time, not once for each of them.
    const bool onShow = curCommand.leftTime > 0 && curCommand.text == msg;
    const bool waiting =
        std::ranges::any_of(importantCommandPoor, [&](const Command& queued) { return queued.text == msg; });
    if (onShow || waiting) return;
    importantCommandPoor.push_back({1, msg, messageShowTime});
}

void CommandFeedBack::ShowImaditeCommand(const std::string& msg) { curCommand = {0, msg, messageShowTime}; }

void CommandFeedBack::FitBackdrop() {
    if (!backdrop) return;
    const bool shows = !curCommand.text.empty();
    backdrop->GetObject().SetActive(shows);
    if (!shows) return;
    constexpr float kPadding = 24, kScreenMargin = 16, kLineGap = 12;
    const float natural = commandField->PreferredSize(0).value_or(0);
    const Ref<RectTransform> line = GetComponent<RectTransform>();
    const Ref<RectTransform> field = commandField->GetComponent<RectTransform>();
    const float room = line && field ? line->ParentRect().width - 2 * kScreenMargin : 0;
    // A text wider than the screen, as a refusal that names a file, its cause and what to do may be, is wrapped onto
    // as many lines as it takes within the screen, and the line grows upwards to hold them: cut at both edges, it
    // would lose the file's name and the advice.
    // One wider than the line at rest but within the screen widens the line to hold it on one line.
    commandField->wrap = room > 2 * kPadding && natural + 2 * kPadding > room;
    if (line && field) {
        line->SetSize(0, commandField->wrap ? room : std::max(restSize_.x, std::min(natural + 2 * kPadding, room)));
        field->Stretch({kPadding, 0});
        const float height = commandField->wrap ? commandField->PreferredSize(1).value_or(0) + 2 * kLineGap : 0;
        line->SetSize(1, std::max(restSize_.y, height));
    }
    backdrop->SetSize(0, std::min(natural, field ? field->Size().x : natural) + 2 * kPadding);
}

// A frame that stalls, as one that writes a large save does, counts for at most this long: a text shown at its end
// must not have run out before the next frame has drawn it.
constexpr float kLongestFrame = 0.1f;

void CommandFeedBack::LateUpdate() { Advance(std::min(Clock::DeltaTime(), kLongestFrame)); }

void CommandFeedBack::Advance(float seconds) {
    for (Command& waiting : normalComandPoor) waiting.leftTime -= seconds;
    std::erase_if(normalComandPoor, [](const Command& waiting) { return waiting.leftTime <= 0; });

    if (curCommand.leftTime <= 0) {
        if (!importantCommandPoor.empty()) {
            curCommand = importantCommandPoor.front();
            importantCommandPoor.pop_front();
        } else if (!normalComandPoor.empty()) {
            curCommand = normalComandPoor.front();
            curCommand.leftTime = messageShowTime;
            normalComandPoor.pop_front();
        } else {
            curCommand = emptyCommand;
        }
    }
    if (commandField && commandField->GetText() != curCommand.text) {
        commandField->SetText(curCommand.text);
        FitBackdrop();
    }
    curCommand.leftTime -= seconds;
}

}  // namespace KuvoLab
