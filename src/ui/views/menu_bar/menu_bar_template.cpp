#include "ui/views/menu_bar/menu_bar_template.h"

#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

// The rows stack from the middle of each area: an area is as wide as the part of the screen that the rows may use,
// and as thin as a line, so that the rows grow away from the edge that it lies on.
constexpr Vec2 kAreaSize{1130, 0};

void BuildMenuBar(SceneObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    const Ref<NewKuvoLabView> view = root.AddComponent<NewKuvoLabView>();
    root.AddComponent<ButtonGroupGrid>();

    // Behind the rows, so that it masks the view but never a button.
    SceneObject& mask = Style::AddFill(root, "arMask");
    const Ref<RawImage> shade = mask.AddComponent<RawImage>();
    shade->color = Color{0, 0, 0, 0.5f};
    shade->catchesPointer = false;
    mask.SetActive(false);
    view->arMask = mask.GetComponent<RectTransform>();

    view->topArea = Style::AddRect(root, "topArea", {0, 1}, {0, 1}, {0.5f, 1}, {565, -147}, kAreaSize)
                        .GetComponent<RectTransform>();
    view->bottomArea = Style::AddRect(root, "bottomArea", {0, 0}, {0, 0}, {0.5f, 0}, {565, 147}, kAreaSize)
                           .GetComponent<RectTransform>();
    SceneObject& bar = Style::AddRect(root, "bottomBar", {0, 0}, {0, 0}, {0.5f, 0}, {565, 60}, {0, 0});
    view->bottomBar = bar.GetComponent<RectTransform>();
    Style::AddFill(bar, "NewBottombar");
}

}  // namespace

void RegisterMenuBarTemplate() { Resources::RegisterTemplate(NewKuvoLabView::templatePath, BuildMenuBar); }

}  // namespace KuvoLab
