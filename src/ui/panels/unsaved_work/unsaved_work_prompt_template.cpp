// The prompt's template: a veil over the whole screen that takes every tap, and in its middle a panel with the
// question above a row for the three answers, which the prompt makes in its place.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr Vec2 kPanel{720, 300};
constexpr float kQuestion = 130;
constexpr Color kVeil{0, 0, 0, 0.5f};

void BuildPrompt(SceneObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    // The veil takes the taps that miss the panel, so that no other button can act while the question stands.
    Style::AddCellBackground(root, kVeil, 0);
    const Ref<UnsavedWorkPrompt> prompt = root.AddComponent<UnsavedWorkPrompt>();

    SceneObject& panel = Style::AddRect(root, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kPanel);
    Style::AddPanelFrame(panel);
    SceneObject& question = Style::AddRect(panel, "question", {0, 1}, {1, 1}, {0.5f, 1}, {0, -2 * Style::kGap},
                                           {-4 * Style::kGap, kQuestion});
    prompt->question = &Style::AddLabel(question, {}, Style::kTitleSize);
    prompt->answerArea = Style::AddRect(panel, "answers", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 2 * Style::kGap},
                                        {kPanel.x - 4 * Style::kGap, Style::kCell})
                             .GetComponent<RectTransform>();
}

}  // namespace

void RegisterUnsavedWorkPromptTemplate() { Resources::RegisterTemplate(UnsavedWorkPrompt::templatePath, BuildPrompt); }

}  // namespace KuvoLab
