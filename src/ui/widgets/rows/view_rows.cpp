#include "ui/widgets/rows/view_rows.h"

#include <span>

#include "platform/canvas/rect_transform.h"
#include "ui/widgets/rows/button_group.h"

namespace KuvoLab {

Ref<ButtonGroup> MakeRowIn(Ref<Transform> place) {
    if (!place) throw Error("A button row needs a place");
    const Ref<ButtonGroup> group = ButtonGroup::Create(place, std::span<const ButtonParams>(), 0);
    RectTransform& row = group->GetRect();
    row.SetAnchors({0, 0.5f});
    row.SetPivot({0, 0.5f});
    row.SetAnchoredPosition({0, 0});
    group->SetAlignType(ButtonGroup::AlignType::Left);
    return group;
}

void FillRow(ButtonGroup& row, std::span<const ButtonParams> buttons) {
    // A template's places have their size only once the canvas has laid them out, after the view was made.
    if (const Ref<Transform> place = row.GetTransform().Parent()) {
        if (const Ref<RectTransform> rect = place->GetObject().GetComponent<RectTransform>()) {
            row.EnableScroll(rect->Size());
        }
    }
    row.RefeshButtons(buttons);
}

}  // namespace KuvoLab
