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
    constexpr float kPadding = 24;
    if (shows) backdrop->SetSize(0, commandField->PreferredSize(0).value_or(0) + 2 * kPadding);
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
