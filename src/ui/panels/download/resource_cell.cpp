/*
 * Lists the row's label and button as named fields, and rebinds the button's click to `onClick` on
 * each `OnSetData`.
 */
#include "ui/panels/download/resource_cell.h"

#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/scene/fields.h"

namespace KuvoLab {

void ResourceCell::Describe(Fields& fields) {
    fields("text", text);
    fields("btn", btn);
}

void ResourceCell::OnSetData() {
    if (!btn) return;
    // Cleared first, so that a reused cell does not also run its earlier action.
    btn->clicked.Clear();
    if (onClick) btn->clicked.Add(onClick);
}

}  // namespace KuvoLab
