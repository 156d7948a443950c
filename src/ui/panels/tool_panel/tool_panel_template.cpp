// The quick menu's template: a small frame with its two numbered items side by side, each a rounded picture with an
// icon and a word.

#include <tuple>

#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/panels/tool_panel/tool_panel.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kItem = 120;

void BuildToolPanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0, 0});
    rect->SetPivot({0.5f, 0});
    // Two items with a gap before, between and after them make the width, 240 plus three gaps; one
    // item with a gap above and below makes the height.
    rect->SetSizeDelta({2 * kItem + 3 * Style::kGap, kItem + 2 * Style::kGap});
    Style::AddPanelFrame(root);
    const Ref<ToolPanel> panel = root.AddComponent<ToolPanel>();
    SceneObject& content = Style::AddFill(root, "upperContent", Style::kGap);
    panel->upperContent = &content.GetTransform();

    // Item 1 resets the figure's IK, item 2 locks it.
    const std::tuple<const char*, const char*, const char*> items[] = {{"1", "restart_alt", "复位"},
                                                                       {"2", "lock", "锁定"}};
    float x = 0;
    for (const auto& [name, icon, label] : items) {
        // The name is what `ToolPanel::OnEnter` parses into `selected`, so it has to stay a plain
        // decimal number that `OnHide` knows.
        SceneObject& item = Style::AddRect(content, name, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {kItem, kItem});
        // Added before the icon and the label because `ToolPanel::Tint` colours the item's first
        // child; with another child in front the highlight would miss this picture.
        SceneObject& image = Style::AddFill(item, "image");
        Style::AddCellBackground(image, ToolPanel::kRestColor);
        SceneObject& glyph = Style::AddRect(item, "icon", {0, 0.35f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The icon and the caption lie over the picture and let the pointer through, so they do
        // not take it from the item.
        Style::AddIcon(glyph, icon).catchesPointer = false;
        SceneObject& caption = Style::AddRect(item, "label", {0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Style::AddLabel(caption, label, Style::kSmallTextSize).catchesPointer = false;
        // The first item stands at 0 and the second at 120 plus one gap.
        x += kItem + Style::kGap;
    }
}

}  // namespace

void RegisterToolPanelTemplate() { Resources::RegisterTemplate(BaseView::TemplatePath("ToolPanel"), BuildToolPanel); }

}  // namespace KuvoLab
