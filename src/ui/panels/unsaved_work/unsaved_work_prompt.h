#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tools/command_keys.h"
#include "ui/panels/floating_panel.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

class ButtonGroup;

/// Asks, before the work on screen gives way to another, what becomes of its unsaved changes: "保存" saves them into
/// the work's current saved scene and then goes on, "不保存" goes on without them, "取消" keeps the work as it is.
/// A work with nothing unsaved gives way at once, without a question.
///
/// Made on first need under the editor's UI layer and drawn above everything there; until it is answered it takes
/// every tap and every key, so nothing else can change or replace the work meanwhile. Main thread only.
class UnsavedWorkPrompt final : public FloatingPanel {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/UnsavedWorkPrompt";
    static constexpr std::string_view answerKey = "UnsavedWorkPrompt_answer";

    // ---- Set by the template
    Ref<Text> question;
    Ref<RectTransform> answerArea;

    /// Runs `replace` now when the work holds nothing unsaved; else asks, and runs it once the user has chosen
    /// "不保存", or "保存" and the save was written. `action` says what is about to happen, as "新建插画".
    /// `cancelled` runs when the user chose "取消" instead: the menu that asked can close, as a menu does once it has
    /// been answered.
    static void AskThen(std::string action, std::function<void()> replace, std::function<void()> cancelled = {});
    /// Asks whether the work on screen may take the place of another saved one: `question` names that one, "覆盖" runs
    /// `overwrite`, "取消" leaves it as it is and says `keptTip`.
    static void AskToOverwrite(std::string question, std::string keptTip, std::function<void()> overwrite);
    /// The prompt, made once; none before the editor's canvas exists.
    static Ref<UnsavedWorkPrompt> Get();

    void OnAnswer(bool isOn, const std::any& label);

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override { keyboard_.emplace(); }
    void OnDisable() override { keyboard_.reset(); }
    void Ask(const std::string& action, std::function<void()> replace, std::function<void()> cancelled);
    /// Shows the prompt with `text` over the answers `labels`, the row made anew when they change.
    void Pose(const std::string& text, const std::vector<std::string>& labels);

    std::function<void()> pending_;
    std::function<void()> cancelled_;
    std::string action_;
    /// Whether the question is about a saved work that the one on screen would overwrite.
    bool overwriting_ = false;
    std::string keptTip_;
    Ref<ButtonGroup> answers_;
    std::optional<Kuvo3::CommandKeys::Hold> keyboard_;
    std::vector<std::string> answerLabels_;
};

/// Registers the prompt's template.
void RegisterUnsavedWorkPromptTemplate();

}  // namespace KuvoLab
