#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

/// A row of a `RecyclingList`: asked to show the item of an index whenever the list is redrawn.
class ListRow : public Component {
public:
    virtual void onUpdateItem(int index) = 0;
};

/// A scrolling column of rows made from one hidden row template. It keeps its rows and reuses them: redrawing asks
/// each row that shows an item to fill itself, and hides the rows beyond the count. Main thread.
class RecyclingList final : public Component {
public:
    Ref<RectTransform> content;    ///< The column that the rows stand in.
    Ref<SceneObject> rowTemplate;  ///< Inactive; its copies carry a `ListRow`.

    int ItemCount() const { return itemCount_; }
    /// Redraws with that many items.
    void SetItemCount(int count);
    /// Asks every shown row for its item again.
    void RefreshCells();
    /// The row that shows that index, or none.
    Ref<ListRow> RowAt(int index) const;

private:
    std::vector<Ref<ListRow>> rows_;
    int itemCount_ = 0;
};

}  // namespace KuvoLab
