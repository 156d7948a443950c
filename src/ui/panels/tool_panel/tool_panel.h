#pragma once

#include <string_view>

#include "platform/math/color.h"
#include "ui/framework/base_view.h"

namespace KuvoLab {

/// A quick menu that pops up at a point of the screen. The pointer slides over its items; whichever is chosen when
/// the owner hides the panel is carried out: item 1 posts `IK_RESET`, item 2 `IK_LOCK`.
///
/// Each item is a child of `upperContent` named by its number, whose first child carries its picture. The owner
/// calls `OnShow(x, y)` at the pointer and `OnHide()` when the gesture ends.
class ToolPanel final : public BaseView {
public:
    static constexpr Color kRestColor{0.3607843f, 0.3607843f, 0.3607843f, 1};
    static constexpr Color kChosenColor{0.32156864f, 0.52156866f, 0.6509804f, 1};

    Ref<Transform> upperContent;  ///< Set by the template.
    int selected = -1;            ///< The item under the pointer; -1 for none.

    void Init() override;
    /// Every item at rest, and none chosen.
    void Reset();
    void OnEnter(Transform& item);
    void OnExit(Transform& item);

    using BaseView::OnShow;
    /// Shows the panel with its origin at that point of the screen, in pixels, nothing chosen.
    void OnShow(float x, float y);
    /// Hides it and carries out the item chosen, if any.
    void OnHide() override;

private:
    static void Tint(Transform& item, Color color);
};

/// Registers the quick menu's template.
void RegisterToolPanelTemplate();

}  // namespace KuvoLab
