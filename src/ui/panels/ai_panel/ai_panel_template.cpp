// The AI picture panel's template: a picture box with its waiting line above two rows of buttons.

#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kStep = Style::kCell + Style::kGap;
constexpr float kWidth = 760;
constexpr Vec2 kBox{kWidth - 2 * Style::kGap, 600};
// From the top: gap, title, gap, box, then two gaps and the two button rows, with one gap between
// the rows and one below them. A further row needs another `kStep` here.
constexpr float kHeight = Style::kGap + Style::kCell + Style::kGap + kBox.y + Style::kGap + 2 * kStep + Style::kGap;

/// The place of a row of buttons, `row` rows above the panel's bottom edge; the panel makes the row in it.
Ref<RectTransform> AddRowPlace(SceneObject& root, std::string name, int row) {
    // The place stretches with the panel's width, less a gap on either side, and is fixed to the
    // bottom edge. It therefore keeps its distance from that edge when `FitToScreen` lowers the
    // panel.
    SceneObject& place =
        Style::AddRect(root, std::move(name), {0, 0}, {1, 0}, {0, 0},
                       {Style::kGap, Style::kGap + kStep * static_cast<float>(row)}, {-2 * Style::kGap, Style::kCell});
    return place.GetComponent<RectTransform>();
}

void BuildAIPanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({kWidth, kHeight});
    Style::AddPanelFrame(root);
    const Ref<AIPanel> panel = root.AddComponent<AIPanel>();

    SceneObject& title = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -Style::kGap}, {0, Style::kCell});
    Style::AddLabel(title, "AI 画面", Style::kTitleSize);

    // The box hangs from the top edge while the rows stand on the bottom one. Taking the same
    // amount off panel and box thus leaves the spacing between them unchanged.
    SceneObject& box =
        Style::AddRect(root, "box", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -(2 * Style::kGap + Style::kCell)}, kBox);
    Style::AddCellBackground(box, ButtonDefines::enableColor);
    // Anchored at the box's centre, so a picture that `FitInto` makes smaller than the box stays
    // in the middle.
    SceneObject& picture = Style::AddRect(box, "targetImage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kBox);
    panel->targetImage = picture.AddComponent<RawImage>();
    panel->targetImage->catchesPointer = false;
    SceneObject& waiting = Style::AddFill(box, "loadingText");
    Style::AddLabel(waiting, "生成中…", Style::kTextSize).color = Style::kDimTextColor;
    // Must start inactive, since `IsWaiting` reads this object's active state and a new panel
    // awaits nothing.
    waiting.SetActive(false);
    panel->loadingText = waiting;

    panel->leftGroupArea = AddRowPlace(root, "leftGroup", 1);
    panel->leftGroup1Area = AddRowPlace(root, "leftGroup1", 0);
}

}  // namespace

void RegisterAIPanelTemplate() { Resources::RegisterTemplate(AIPanel::templatePath, BuildAIPanel); }

}  // namespace KuvoLab
