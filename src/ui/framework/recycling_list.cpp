/*
 * Shows a number of items as copies of one row template: setting the count adds the missing rows,
 * has each shown row fill itself by its index and hides the rest.
 */
#include "ui/framework/recycling_list.h"

#include "common/utils/hierarchy.h"
#include "platform/canvas/rect_transform.h"

namespace KuvoLab {

void RecyclingList::SetItemCount(int count) {
    itemCount_ = std::max(count, 0);
    RefreshCells();
}

void RecyclingList::RefreshCells() {
    if (!content || !rowTemplate) throw Error("The list \"{}\" has no content or row template", GetName());
    while (static_cast<int>(rows_.size()) < itemCount_) {
        const Ref<Transform> copy = KuvoUtils::InstanChild(rowTemplate->GetTransform(), content->GetTransform());
        const Ref<ListRow> row = copy->GetObject().GetComponent<ListRow>();
        if (!row) throw Error("The row template of \"{}\" has no row", GetName());
        rows_.push_back(row);
    }
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const Ref<ListRow>& row = rows_[i];
        if (!row) continue;
        // Surplus rows are kept: going from 5 items to 3 hides rows 3 and 4, ready for a later
        // rise.
        row->GetObject().SetActive(i < itemCount_);
        if (i < itemCount_) row->onUpdateItem(i);
    }
}

Ref<ListRow> RecyclingList::RowAt(int index) const {
    // Hidden rows count as out of range too.
    if (index < 0 || index >= itemCount_ || index >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[index];
}

}  // namespace KuvoLab
