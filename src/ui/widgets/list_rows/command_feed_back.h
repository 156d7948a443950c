#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "core/prelude.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

/// The editor's message line. Anything posts a text on `UIEvent::NORMAL_COMMAND`,
/// `UIEvent::IMPORTEN_COMMAND`, `UIEvent::IMMEDIATE_COMMAND` or `UIEvent::SHOW_TIPS`, and the line shows the texts
/// one after another. An immediate text (a tip counts as one) replaces what is on show at once; an important one waits
/// for the current text to run out and goes before normal ones, unless the same text is on show or waiting already; a
/// normal one waits at most ten seconds.
class CommandFeedBack : public Component {
public:
    struct Command {
        int importance = -1;  ///< 0 immediate, 1 important, 2 normal, -1 empty.
        std::string text;
        float leftTime = 0;  ///< Seconds.
    };

    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/CommandFeedBack";

    /// How long a normal text may wait before it is dropped unshown.
    static constexpr float kNormalWait = 10;

    Ref<Text> commandField;
    /// The plate behind the text, so that it reads over any scene; it shows only with a text, as wide as the text. A
    /// text wider than the screen is wrapped within it, the line growing upwards.
    Ref<RectTransform> backdrop;
    float messageShowTime = 3;
    std::deque<Command> normalComandPoor, importantCommandPoor;
    Command curCommand;
    const Command emptyCommand{-1, "", 0};

    void AddNormalCommand(const std::string& msg);
    void AddImpotentCommand(const std::string& msg);
    void ShowImaditeCommand(const std::string& msg);

    /// Advances the queues by one frame of `seconds`; the per-frame step.
    void Advance(float seconds);

private:
    void OnStart() override;
    void LateUpdate() override;
    void FitBackdrop();

    Vec2 restSize_;  ///< The line's size for a text that fits on one line.
};

}  // namespace KuvoLab
