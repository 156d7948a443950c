/*
 * Checks how a list fills itself from an array of names by copying a template item, and how
 * selection, callbacks and order behave across refills and taps. The fixture builds the template,
 * the column that receives the items and the list, then the tests fill it with SetStrArr and read
 * its Items back. Items outlive a shorter refill as hidden entries, so their number can exceed the
 * number of names last given. Clicks come either as real taps or as direct calls to OnItemClick.
 */
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

/// A panel's list: a column of items made from a hidden template item of the usual parts.
class PanelList : public WidgetTest {
protected:
    Ref<DynamicLayout> MakeList(bool singleSelect, bool toLast = true) {
        const Ref<RectTransform> root = RectTransform::Create("List", canvas->GetTransform());
        root->SetSizeDelta({300, 400});
        const Ref<RectTransform> column = RectTransform::Create("Column", root->GetTransform());
        column->Stretch();
        column->GetObject().AddComponent<LinearLayout>()->direction = LinearLayout::Direction::Vertical;
        // The template hangs beside the column, not in it, so it takes no place among the items
        // when their sibling indices are checked.
        const Ref<RectTransform> item = RectTransform::Create("Item", root->GetTransform());
        item->SetSizeDelta({300, 60});
        item->GetObject().AddComponent<RawImage>();
        item->GetObject().AddComponent<Button>();
        const Ref<RectTransform> bg = RectTransform::Create("selectbg", item->GetTransform());
        // The marker and the label let the pointer through, so a tap on the item reaches its
        // Button.
        bg->GetObject().AddComponent<RawImage>()->catchesPointer = false;
        RectTransform::Create("btnTe", item->GetTransform())->GetObject().AddComponent<Text>()->catchesPointer = false;

        // The host stays inactive until the list's fields are set, so activation finds the
        // template, the column and both options in place.
        const Ref<SceneObject> host = SceneObject::CreateInactive("Host", root->GetTransform());
        const Ref<DynamicLayout> list = host->AddComponent<DynamicLayout>();
        list->btnItem = item->GetObject();
        list->btnParent = column->GetTransform();
        list->isSingleSelect = singleSelect;
        list->isToLast = toLast;
        host->SetActive(true);
        return list;
    }

    // An item counts as selected only when its flag and its visible marker agree. Hidden items are
    // included, so the result is as long as Items.
    static std::vector<bool> Selection(const DynamicLayout& list) {
        std::vector<bool> selected;
        for (const VerticalItem& item : list.Items) selected.push_back(item.isSelect && item.selectBg->IsActive());
        return selected;
    }

    void TapItem(const DynamicLayout& list, size_t index) {
        // Frames run first so that freshly filled items have been laid out before the tap position
        // is taken from them.
        RunFrames();
        Tap(CentreOf(*list.Items.at(index).gameObject));
    }

    std::vector<std::string> reported;
};

TEST_F(PanelList, RefillingReusesItemsHidesTheSurplusAndSelectsTheFirst) {
    const Ref<DynamicLayout> list = MakeList(true);
    const std::vector<std::string> three{"a", "b", "c"}, one{"z"};
    list->SetStrArr(three, nullptr);
    EXPECT_FALSE(list->btnItem->IsActive());
    EXPECT_THAT(Selection(*list), testing::ElementsAre(true, false, false));
    // Moves the selection to the third item, which the next refill hides with its selection still
    // on.
    list->OnItemClick(2);
    list->SetStrArr(one, nullptr);
    ASSERT_EQ(list->Items.size(), 3u);
    EXPECT_TRUE(list->Items[0].gameObject->IsActive());
    EXPECT_FALSE(list->Items[1].gameObject->IsActive());
    EXPECT_EQ(list->Items[0].btnTe->GetText(), "z");
    // Only the filled item is selected again; a hidden item keeps its old selection and is passed over.
    EXPECT_THAT(Selection(*list), testing::ElementsAre(true, false, true));
    EXPECT_EQ(list->GetSelectItem(), &list->Items[0]);
    list->Items[0].Select(false);
    // The hidden third item is still flagged, yet null comes back, because the search looks at
    // shown items only.
    EXPECT_EQ(list->GetSelectItem(), nullptr);
}

TEST_F(PanelList, ASingleSelectListMovesItsSelectionToTheTappedItem) {
    const Ref<DynamicLayout> list = MakeList(true);
    const std::vector<std::string> names{"灯光1", "灯光2", "灯光3"};
    list->SetStrArr(names, [this](const VerticalItem& item) { reported.push_back(item.des); });
    TapItem(*list, 2);
    EXPECT_THAT(reported, testing::ElementsAre("灯光3"));
    EXPECT_THAT(Selection(*list), testing::ElementsAre(false, false, true));
    EXPECT_EQ(list->curItem, 2u);
    EXPECT_EQ(list->GetSelectItem()->des, "灯光3");
}

TEST_F(PanelList, AMultiSelectListTogglesTheTappedItemAndStillReportsIt) {
    const Ref<DynamicLayout> list = MakeList(false);
    const std::vector<std::string> names{"a", "b"};
    list->SetStrArr(names, [this](const VerticalItem& item) { reported.push_back(item.des); });
    TapItem(*list, 0);
    TapItem(*list, 1);
    EXPECT_THAT(reported, testing::ElementsAre("a", "b"));
    // Filling selected the first item, so tapping it turns it off, and it is reported all the
    // same. The states run from true, false through false, false to false, true.
    EXPECT_THAT(Selection(*list), testing::ElementsAre(false, true));
    list->SetSelectItem("a");
    // Selecting by name leaves one item selected even in a multi-select list: "b" is cleared.
    EXPECT_THAT(Selection(*list), testing::ElementsAre(true, false));
}

TEST_F(PanelList, AnEmptyArrayHidesTheListAndKeepsTheCallback) {
    const Ref<DynamicLayout> list = MakeList(true);
    const std::vector<std::string> names{"a"};
    list->SetStrArr(names, [this](const VerticalItem& item) { reported.push_back(item.des); });
    list->SetStrArr({}, nullptr);
    EXPECT_FALSE(list->GetObject().IsActive());
    // A hidden list cannot be tapped, so the click is made directly. It still reports "a": the
    // empty fill replaced neither the callback nor the item's text.
    list->OnItemClick(0);
    EXPECT_THAT(reported, testing::ElementsAre("a"));
}

TEST_F(PanelList, ClearedOrderListsItemsReversed) {
    const Ref<DynamicLayout> list = MakeList(true, false);
    const std::vector<std::string> names{"a", "b", "c"};
    list->SetStrArr(names, nullptr);
    // Items keeps the order of the array, and only the sibling order in the column is reversed:
    // "c" at index 2 comes first and "a" at index 0 comes last.
    EXPECT_EQ(list->Items[2].transform->SiblingIndex(), 0);
    EXPECT_EQ(list->Items[0].transform->SiblingIndex(), 2);
}

}  // namespace
}  // namespace KuvoLab
