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

namespace {

/// Fills a pool of items from an array: makes the missing items, relabels and reconnects the first n, hides the rest.
/// `prepare` runs on each filled item, before it is placed in its parent.
template <class OnClick, class Prepare>
void FillItems(std::vector<VerticalItem>& items, std::span<const std::string> strArr, SceneObject& templateItem,
               Ref<Transform> parent, bool toLast, OnClick onClick, Prepare prepare) {
    const size_t n = strArr.size(), m = items.size();
    for (size_t i = 0; i < std::max(n, m); ++i) {
        if (m < n && i >= m) items.push_back(MakeVerticalItem(templateItem, parent));
        VerticalItem& item = items[i];
        if (i < n) {
            item.btn->clicked.Clear();
            item.btn->clicked.Add([onClick, i] { onClick(i); });
            if (item.btnTe) item.btnTe->SetText(strArr[i]);
            item.dataId = static_cast<int>(i);
            prepare(item, i);
            if (toLast) {
                item.transform->SetAsLastSibling();
            } else {
                item.transform->SetSiblingIndex(0);
            }
        }
        item.gameObject->SetActive(i < n);
    }
}

}  // namespace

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
        if (item.gameObject && item.gameObject->IsActive() && item.isSelect) return &item;
    }
    return nullptr;
}

// ---- The pop-up lists

template <class Self>
Ref<Self> PopupList<Self>::SetShow(Vec3 pos, bool isPivotUp) {
    if (!view) view = CreateView<Self>(true, KVUILayer::UI);
    if (!view) throw Error("The list view {} could not be made", TypeName<Self>());
    view->OnShow();
    view->SetPos(pos, isPivotUp);
    return view;
}

template <class Self>
void PopupList<Self>::SetHide() {
    if (view) view->OnHide();
}

template <class Self>
void PopupList<Self>::Init() {
    btnParent = FindChild<RectTransform>("pointer/parent");
    if (btnParent) {
        if (const Ref<Transform> item = btnParent->GetTransform().Find("child")) btnItem = item->GetObject();
    }
    closeBtnRect = FindChild<RectTransform>("closeBtn");
    pointer = FindChild("pointer");
    if (!btnParent || !btnItem || !pointer) throw Error("The list view {} lacks its parts", TypeName<Self>());
    btnItem->SetActive(false);
}

template <class Self>
void PopupList<Self>::BindEvent() {
    if (!closeBtnRect) closeBtnRect = FindChild<RectTransform>("closeBtn");
    if (!closeBtnRect) return;
    if (const Ref<Button> close = closeBtnRect->GetObject().GetComponent<Button>()) {
        close->clicked.Add(this, [this] { OnHide(); });
    }
    closeBtnRect->GetObject().SetActive(false);
}

template <class Self>
void PopupList<Self>::OnEnable() {
    // Drawn above its siblings whenever it shows.
    GetTransform().SetAsLastSibling();
}

template <class Self>
void PopupList<Self>::OnDisable() {
    isSingleSelect = true;
}

template <class Self>
Self& PopupList<Self>::SetPos(Vec3 pos, bool _isPivotUp) {
    isPivotUp = _isPivotUp;
    btnParent->SetPivot(isPivotUp ? Vec2{0.5f, 1} : Vec2{0.5f, 0});
    btnParent->SetAnchoredPosition(isPivotUp ? Vec2{15, -35} : Vec2{15, 5});
    if (closeBtnRect) {
        const Ref<RectTransform> parentRect = btnParent->Parent();
        closeBtnRect->SetPivot(btnParent->Pivot());
        if (parentRect) closeBtnRect->SetSizeDelta({parentRect->Size().x, btnParent->WorldRect().height});
    }
    pointer->SetPosition(pos);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& PopupList<Self>::SetStrArr(std::span<const std::string> strArr) {
    if (strArr.empty()) {
        GetObject().SetActive(false);
        return static_cast<Self&>(*this);
    }
    GetObject().SetActive(true);
    const Ref<Self> self = static_cast<Self&>(*this);
    FillItems(
        Items, strArr, *btnItem, btnParent->GetTransform(), isPivotUp,
        [self](size_t i) {
            if (self) self->OnItemClick(i);
        },
        [](VerticalItem& item, size_t) { item.Select(false); });
    return static_cast<Self&>(*this);
}

template <class Self>
Self& PopupList<Self>::SetAction(Action _action) {
    action = std::move(_action);
    return static_cast<Self&>(*this);
}

template <class Self>
void PopupList<Self>::OnItemClick(size_t clicked) {
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].selectBg) Items[i].selectBg->SetActive(i == clicked);
    }
    if (action) action(Items.at(clicked).dataId);
}

template class PopupList<VerticalLayoutView>;
template class PopupList<HorizontalLayout>;

}  // namespace KuvoLab
