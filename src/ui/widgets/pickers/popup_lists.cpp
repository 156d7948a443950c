/*
 * Keeps one shared popup of each list type and drives it through a chain of calls. SetShow makes
 * the view on first use, shows it and places it; the caller then fills it with SetStrArr and may
 * give it an action. Init finds the parts that the later steps dereference, and a click on an item
 * comes back through OnItemClick, which moves the highlight and passes on the item's dataId.
 */
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

template <class Self>
Ref<Self>& PopupList<Self>::view() {
    return EngineLocal<Ref<Self>>();
}

template <class Self>
Ref<Self> PopupList<Self>::SetShow(Vec3 pos, bool isPivotUp) {
    // The slot is filled once and reused, so what a former caller set, such as the action, stays
    // until it is replaced.
    if (!view()) view() = CreateView<Self>(true, KVUILayer::UI);
    if (!view()) throw Error("The list view {} could not be made", TypeName<Self>());
    view()->OnShow();
    view()->SetPos(pos, isPivotUp);
    return view();
}

template <class Self>
void PopupList<Self>::SetHide() {
    if (view()) view()->OnHide();
}

template <class Self>
void PopupList<Self>::Init() {
    window = FindChild<RectTransform>("pointer/window");
    btnParent = FindChild<RectTransform>("pointer/window/parent");
    if (btnParent) {
        if (const Ref<Transform> item = btnParent->GetTransform().Find("child")) btnItem = item->GetObject();
    }
    closeBtnRect = FindChild<RectTransform>("closeBtn");
    pointer = FindChild("pointer");
    // closeBtnRect is left out of this check: a template may lack it, so each use tests it first.
    if (!window || !btnParent || !btnItem || !pointer)
        throw Error("The list view {} lacks its parts", TypeName<Self>());
    btnItem->SetActive(false);
}

template <class Self>
void PopupList<Self>::BindEvent() {
    this->Bind(closeBtnRect, "closeBtn");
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
    // Kept for SetStrArr, which hands it to FillItems; place the list before filling it.
    isPivotUp = _isPivotUp;
    // The window hangs below the point or stands above it; the list rests against the window's edge at the point.
    const Vec2 edge = isPivotUp ? Vec2{0.5f, 1} : Vec2{0.5f, 0};
    window->SetPivot(edge);
    window->SetAnchoredPosition(isPivotUp ? Vec2{15, -35} : Vec2{15, 5});
    btnParent->SetAnchors(edge);
    btnParent->SetPivot(edge);
    btnParent->SetAnchoredPosition({0, 0});
    if (closeBtnRect) {
        const Ref<RectTransform> parentRect = window->Parent();
        // Reads the pivot that was set on the window above, so this must come after it.
        closeBtnRect->SetPivot(window->Pivot());
        if (parentRect) closeBtnRect->SetSizeDelta({parentRect->Size().x, window->WorldRect().height});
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
    // Items and btnItem feed the fill: the hidden child is the pattern, and a list with no strings
    // never gets here, since it hides the view instead.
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
    // Clicking item 2 of 4 lights only index 2 and darkens 0, 1 and 3; an item without a selectBg
    // is passed over.
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].selectBg) Items[i].selectBg->SetActive(i == clicked);
    }
    if (action) action(Items.at(clicked).dataId);
}

// The members are defined in this source file, so only the types instantiated here can be linked;
// a new kind of list needs its own line.
template class PopupList<VerticalLayoutView>;
template class PopupList<HorizontalLayout>;

}  // namespace KuvoLab
