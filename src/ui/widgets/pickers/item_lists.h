#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/layout.h"
#include "platform/math/vec.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
class RectTransform;
class Text;
}  // namespace platform

namespace KuvoLab {

/// One pooled entry of a text list: a button with a selection background "selectbg" and a label "btnTe".
struct VerticalItem {
    Ref<SceneObject> gameObject;
    Ref<Transform> transform;
    Ref<Button> btn;
    Ref<SceneObject> selectBg;
    Ref<Text> btnTe;
    int dataId = 0;         ///< Its index in the last array.
    bool isSelect = false;  ///< Kept by `DynamicLayout` only.
    std::string des;        ///< Its text, as `DynamicLayout` last set it.

    /// Shows or hides the selection background; `isSelect` follows it.
    void Select(bool selected);
};

/// Makes an item from a copy of `templateItem` under `parent`.
VerticalItem MakeVerticalItem(SceneObject& templateItem, Ref<Transform> parent);

/// Fills a pool of items from an array: makes the missing items, relabels and reconnects the first n, hides the rest.
/// `prepare` runs on each filled item before it is moved to the end of its parent (`toLast`) or to the front.
void FillItems(std::vector<VerticalItem>& items, std::span<const std::string> strArr, SceneObject& templateItem,
               Ref<Transform> parent, bool toLast, const std::function<void(size_t)>& onClick,
               const std::function<void(VerticalItem&, size_t)>& prepare);

/// A text list inside a panel's template: one or many selected items, and the clicked item reported. Items come from
/// a hidden template item, are never destroyed, and the surplus of a shorter array is hidden.
class DynamicLayout : public Component {
public:
    using Action = std::function<void(const VerticalItem&)>;

    Ref<Transform> btnParent;
    Ref<SceneObject> btnItem;
    Action action;
    bool isSingleSelect = true;
    bool isToLast = true;  ///< Items in array order; otherwise reversed.
    std::vector<VerticalItem> Items;
    std::optional<size_t> curItem;  ///< Index into `Items` of the last clicked item.

    /// Fills the list and takes the callback; a missing or empty array hides the list and keeps the callback.
    DynamicLayout& SetStrArr(std::span<const std::string> strArr, Action _action);
    void OnItemClick(size_t item);
    /// Selects exactly the items with that text.
    void SetSelectItem(const std::string& str);
    /// The first shown and selected item, if any.
    const VerticalItem* GetSelectItem() const;

private:
    void OnCreate() override;
};

/// The shared pop-up list that a button opens beside itself: strings in, the index of the tapped one out. It stays
/// open after a pick; its users close it with `SetHide`.
/// The masked window of a pop-up list: as large as the list it scrolls, but no longer than `maxLength` along the
/// list's direction.
class ListWindow final : public Layout {
public:
    Ref<RectTransform> content;
    float maxLength = 0;
    bool vertical = true;

    void SizeSelf(int axis) override;
    void AddState(Hasher& state) const override;
};

template <class Self>
class PopupList : public BaseView {
public:
    using Action = std::function<void(int)>;

    /// The one shared view of this engine, made on first use; empty until then and once it has been destroyed.
    static Ref<Self>& view();
    Ref<RectTransform> btnParent;
    /// The scrolling window that holds `btnParent`.
    Ref<RectTransform> window;
    Ref<SceneObject> btnItem;
    Ref<RectTransform> closeBtnRect;
    Ref<Transform> pointer;
    Action action;
    bool isPivotUp = true;
    bool isSingleSelect = true;
    std::vector<VerticalItem> Items;

    /// Makes the list the first time, shows it and moves it to `pos`.
    static Ref<Self> SetShow(Vec3 pos, bool isPivotUp);
    static void SetHide();

    Self& SetPos(Vec3 pos, bool _isPivotUp);
    Self& SetStrArr(std::span<const std::string> strArr);
    Self& SetAction(Action _action);
    void OnItemClick(size_t item);

    void Init() override;
    void BindEvent() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class VerticalLayoutView final : public PopupList<VerticalLayoutView> {};
/// The same list in a row.
class HorizontalLayout final : public PopupList<HorizontalLayout> {};

extern template class PopupList<VerticalLayoutView>;
extern template class PopupList<HorizontalLayout>;

}  // namespace KuvoLab
