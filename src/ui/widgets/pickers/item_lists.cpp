/*
 * Fills and reports on lists of text buttons that are pooled copies of one template item.
 * `FillItems` grows the pool for a longer array and hides the surplus for a shorter one, so an
 * item keeps its place in the pool. `DynamicLayout` marks the selection on the items themselves; a
 * tap goes through `OnItemClick`, which updates the marks before it calls the action. `ListWindow`
 * takes its size from the content it scrolls.
 */
#include "ui/widgets/pickers/item_lists.h"

#include <algorithm>

#include "common/utils/hierarchy.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"

namespace KuvoLab {

void VerticalItem::Select(bool selected) {
    if (selectBg) selectBg->SetActive(selected);
    isSelect = selected;
}

VerticalItem MakeVerticalItem(SceneObject& templateItem, Ref<Transform> parent) {
    const Ref<Transform> copy = KuvoUtils::InstanChild(templateItem.GetTransform(), std::move(parent));
    VerticalItem item;
    item.gameObject = copy->GetObject();
    item.transform = copy;
    item.btn = copy->GetObject().GetComponent<Button>();
    if (const Ref<Transform> bg = copy->Find("selectbg")) item.selectBg = bg->GetObject();
    if (const Ref<Transform> label = copy->Find("btnTe")) item.btnTe = label->GetObject().GetComponent<Text>();
    if (!item.btn) throw Error("A list item has no button");
    return item;
}

void FillItems(std::vector<VerticalItem>& items, std::span<const std::string> strArr, SceneObject& templateItem,
               Ref<Transform> parent, bool toLast, const std::function<void(size_t)>& onClick,
               const std::function<void(VerticalItem&, size_t)>& prepare) {
    const size_t n = strArr.size(), m = items.size();
    // With 5 items and 3 strings, items 0 to 2 are filled and 3 and 4 hidden; with 2 items and 5
    // strings, items 2 to 4 are made on the way.
    for (size_t i = 0; i < std::max(n, m); ++i) {
        if (m < n && i >= m) items.push_back(MakeVerticalItem(templateItem, parent));
        VerticalItem& item = items[i];
        if (i < n) {
            // A reused button still holds the handler of the last fill, which would report the tap
            // a second time.
            item.btn->clicked.Clear();
            item.btn->clicked.Add([onClick, i] { onClick(i); });
            if (item.btnTe) item.btnTe->SetText(strArr[i]);
            item.dataId = static_cast<int>(i);
            prepare(item, i);
            if (toLast) {
                item.transform->SetAsLastSibling();
            } else {
                // Each filled item goes to the front in turn, so a, b, c ends up as c, b, a.
                item.transform->SetSiblingIndex(0);
            }
        }
        item.gameObject->SetActive(i < n);
    }
}

// ---- DynamicLayout

void DynamicLayout::OnCreate() {
    if (btnItem) btnItem->SetActive(false);
}

DynamicLayout& DynamicLayout::SetStrArr(std::span<const std::string> strArr, Action _action) {
    if (strArr.empty()) {
        GetObject().SetActive(false);
        return *this;
    }
    action = std::move(_action);
    GetObject().SetActive(true);
    if (!btnItem || !btnParent) throw Error("The list \"{}\" has no item template or parent", GetName());
    const Ref<DynamicLayout> self = *this;
    FillItems(
        Items, strArr, *btnItem, btnParent, isToLast,
        [self](size_t i) {
            if (self) self->OnItemClick(i);
        },
        [&strArr](VerticalItem& item, size_t i) {
            item.des = strArr[i];
            item.Select(i == 0);
        });
    return *this;
}

void DynamicLayout::OnItemClick(size_t clicked) {
    curItem = clicked;
    if (isSingleSelect) {
        for (size_t i = 0; i < Items.size(); ++i) Items[i].Select(i == clicked);
    } else {
        Items.at(clicked).Select(!Items.at(clicked).isSelect);
    }
    if (action) action(Items.at(clicked));
}

void DynamicLayout::SetSelectItem(const std::string& str) {
    for (VerticalItem& item : Items) item.Select(item.des == str);
}

const VerticalItem* DynamicLayout::GetSelectItem() const {
    for (const VerticalItem& item : Items) {
        // A hidden surplus item can still be marked as selected from a longer array, so being
        // shown is tested too.
        if (item.gameObject && item.gameObject->IsActive() && item.isSelect) return &item;
    }
    return nullptr;
}

void ListWindow::SizeSelf(int axis) {
    if (!content) return;
    const Vec2 size = content->Size();
    float length = axis == 0 ? size.x : size.y;
    // The cap applies along the list's direction: with `maxLength` 626, a vertical content of 280
    // by 1000 gives a window of 280 by 626.
    if (axis == (vertical ? 1 : 0)) length = std::min(length, maxLength);
    GetRect().SetSize(axis, length);
}

// Takes in what `SizeSelf` reads; a new input there belongs here as well.
void ListWindow::AddState(Hasher& state) const {
    state.Add(maxLength, vertical);
    if (content) state.Add(content->Size().x, content->Size().y);
}

}  // namespace KuvoLab
