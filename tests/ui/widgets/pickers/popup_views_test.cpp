/*
 * Drives the pop-up list and the two object pickers as a user would, by showing them, letting
 * frames run and tapping or dragging at positions read from the laid-out rows. A callback passed
 * when a view is shown appends to a local vector, and that vector tells which entry was handed
 * over and how often. The list view is one shared instance: a second show reuses it, so the tests
 * also check that labels and callback from the earlier show are gone. The longer lists must first
 * be dragged until the wanted row is inside the window, because a tap is aimed at a place on the
 * screen.
 */
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "scene/archive/archive_base.h"
#include "support/actor_test.h"
#include "support/scene_test.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/pickers/object_pickers.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

class PopupViews : public WidgetTestOf<SceneTest> {
protected:
    PopupViews() { UseEditorLayers(); }

    // Gives the labels in the order of the sibling indexes, not of the vector: the view may number
    // its items one way and stack them another. Pairs sort by index first, so the label never
    // decides between siblings. Inactive items are left out, which is how three items shown
    // earlier and one label now still give one label.
    static std::vector<std::string> ShownLabels(const std::vector<VerticalItem>& items) {
        std::vector<std::pair<int, std::string>> shown;
        for (const VerticalItem& item : items) {
            if (item.gameObject->IsActive()) shown.emplace_back(item.transform->SiblingIndex(), item.btnTe->GetText());
        }
        std::ranges::sort(shown);
        std::vector<std::string> labels;
        for (const auto& [place, label] : shown) labels.push_back(label);
        return labels;
    }

    /// The labels of a picker column's shown rows, in order.
    static std::vector<std::string> Column(const std::vector<Ref<Button>>& rows) {
        std::vector<std::string> labels;
        for (const Ref<Button>& row : rows) {
            if (!row->GetObject().IsActive()) continue;
            labels.push_back(row->GetTransform().Find("indexTe")->GetObject().GetComponent<Text>()->GetText());
        }
        return labels;
    }
};

TEST_F(PopupViews, APopUpListReportsTheIndexOfTheTappedEntryAndMovesToTheNextButton) {
    // The first entry is Items[0] and reports 0 although it is the last sibling, so the index
    // follows the label array and not the place in the column.
    std::vector<int> chosen;
    const std::vector<std::string> labels{"一", "二", "三"};
    VerticalLayoutView::SetShow({400, 300, 0}, false)->SetStrArr(labels).SetAction([&](int i) { chosen.push_back(i); });
    const Ref<VerticalLayoutView> list = VerticalLayoutView::view();
    // Standing above its button, the first entry is nearest to it: the column lists the entries bottom-up.
    EXPECT_THAT(ShownLabels(list->Items), testing::ElementsAre("三", "二", "一"));
    RunFrames();
    Tap(CentreOf(*list->Items[0].gameObject));
    EXPECT_THAT(chosen, testing::ElementsAre(0));
    EXPECT_TRUE(list->Items[0].selectBg->IsActive());
    // A choice marks the entry and leaves the list open; it closes only at SetHide below.
    EXPECT_TRUE(list->isShowing);

    std::vector<int> second;
    const std::vector<std::string> other{"甲"};
    VerticalLayoutView::SetShow({900, 700, 0}, true)->SetStrArr(other).SetAction([&](int i) { second.push_back(i); });
    EXPECT_EQ(VerticalLayoutView::view(), list);
    EXPECT_THAT(ShownLabels(list->Items), testing::ElementsAre("甲"));
    EXPECT_THAT(list->pointer->Position(), IsNear(Vec3{900, 700, 0}));
    RunFrames();
    Tap(CentreOf(*list->Items[0].gameObject));
    EXPECT_THAT(second, testing::ElementsAre(0));
    // The first callback still has its single call, so the second SetAction replaced it instead of
    // adding to it.
    EXPECT_THAT(chosen, testing::SizeIs(1));
    VerticalLayoutView::SetHide();
    EXPECT_FALSE(list->isShowing);
}

TEST_F(PopupViews, TheObjectPickerListsTheSceneButTheExcludedObjectAndHandsOverTheTappedOne) {
    // With the middle prop excluded, row 1 belongs to the third prop. A picker that counted the
    // excluded one would hand over the wrong object here.
    const Ref<ArchiveBase> kept = AddProp(), excluded = AddProp(), another = AddProp();
    std::vector<int> chosen;
    const auto pick = [&](ArchiveBase& object) { chosen.push_back(object.index); };
    const Ref<SelectTransformView> view = SelectTransformView::SetShow(pick, excluded->index);
    EXPECT_THAT(Column(view->propList), testing::ElementsAre("index:" + std::to_string(kept->index),
                                                             "index:" + std::to_string(another->index)));
    EXPECT_THAT(Column(view->actorList), testing::IsEmpty());
    RunFrames();
    Tap(CentreOf(view->propList[1]->GetObject()));
    EXPECT_THAT(chosen, testing::ElementsAre(another->index));
    EXPECT_FALSE(view->isShowing);

    // Shown again after a prop went, the surplus row hides; the background closes without a pick.
    another->GetObject().DestroyNow();
    // The index 0 excludes neither prop that is left, so both are listed, including the one left
    // out before: three props less the destroyed one make two rows.
    SelectTransformView::SetShow(pick, 0);
    EXPECT_THAT(Column(view->propList), testing::SizeIs(2));
    RunFrames();
    Tap({20, 20});
    EXPECT_FALSE(view->isShowing);
    EXPECT_THAT(chosen, testing::SizeIs(1));
}

TEST_F(PopupViews, ALongPopUpListScrollsToItsFarthestEntry) {
    std::vector<std::string> labels;
    for (int i = 0; i < 30; ++i) labels.push_back(std::to_string(i));
    std::vector<int> chosen;
    VerticalLayoutView::SetShow({400, 60, 0}, false)->SetStrArr(labels).SetAction([&](int i) { chosen.push_back(i); });
    const Ref<VerticalLayoutView> list = VerticalLayoutView::view();
    RunFrames(3);
    const Rect window = list->window->WorldRect();
    const auto rectOf = [&](size_t i) {
        return list->Items[i].transform->GetObject().GetComponent<RectTransform>()->WorldRect();
    };
    // The window is ten entries long, and the first entry sits at its bottom, by the button.
    EXPECT_NEAR(window.height / list->btnParent->WorldRect().height, 626.0f / (6 + 30 * 62), 0.01f);
    EXPECT_GE(rectOf(0).y, window.y);
    EXPECT_GT(rectOf(29).y, window.Max().y);
    // The farthest entry lies above the window, so the finger pulls downwards from near the top
    // edge to near the bottom. The count of ten ends the loop if the list does not move, and the
    // assertion below then fails. The frames after each drag give the scrolling time to settle
    // before the rectangle is read again.
    for (int drags = 0; drags < 10 && rectOf(29).Max().y > window.Max().y; ++drags) {
        Drag({window.Center().x, window.Max().y - 30}, {window.Center().x, window.y + 30});
        RunFrames(30);
    }
    ASSERT_LE(rectOf(29).Max().y, window.Max().y + 0.5f);
    Tap(CentreOf(*list->Items[29].gameObject));
    EXPECT_THAT(chosen, testing::ElementsAre(29));
}

TEST_F(PopupViews, APickerColumnLongerThanItsPanelScrollsToItsLastRow) {
    std::vector<Ref<ArchiveBase>> props;
    for (int i = 0; i < 20; ++i) props.push_back(AddProp());
    std::vector<int> chosen;
    const Ref<SelectTransformView> view =
        SelectTransformView::SetShow([&](ArchiveBase& object) { chosen.push_back(object.index); }, -1);
    ASSERT_THAT(Column(view->propList), testing::SizeIs(20));
    RunFrames();
    // The rows' parent is the moving content; its own parent is the window that they are seen
    // through.
    const Rect window = view->propParent->Parent()->GetObject().GetComponent<RectTransform>()->WorldRect();
    const auto rectOf = [](const Ref<Button>& row) {
        return row->GetObject().GetComponent<RectTransform>()->WorldRect();
    };
    const Ref<Button> last = view->propList.back();
    // At first the last row is out of the window, and a tap where it lies reaches nothing of the picker's.
    EXPECT_LT(rectOf(last).Max().y, window.y);
    // This column runs downwards from its first row, so the drag goes up, opposite to the pop-up
    // list above. It stops once the lower edge of the last row has reached the lower edge of the
    // window.
    for (int drags = 0; drags < 8 && rectOf(last).y < window.y; ++drags) {
        Drag({window.Center().x, window.y + 30}, {window.Center().x, window.Max().y - 30});
        RunFrames(30);
    }
    ASSERT_GE(rectOf(last).y, window.y - 0.5f);
    Tap(CentreOf(last->GetObject()));
    EXPECT_THAT(chosen, testing::ElementsAre(props.back()->index));
}

}  // namespace
}  // namespace KuvoLab

namespace KuvoLab {
namespace {

class TransformPicker : public WidgetTestOf<ActorTest> {
protected:
    TransformPicker() { UseEditorLayers(); }
};

TEST_F(TransformPicker, AnActorThenOneOfItsTransformsIsHandedOverByPath) {
    ArchiveActor& first = AddSkeleton("first");
    ArchiveActor& second = AddSkeleton("second");
    std::vector<std::tuple<int, std::string, std::string>> chosen;
    const Ref<TransformTreeView> view = TransformTreeView::SetShow(
        [&](int index, const std::string& path, const std::string& name) { chosen.emplace_back(index, path, name); });
    // Fatal, because actorList[1] is used below. The tree starts with the actors alone; paths are
    // filled in when one of them is tapped.
    ASSERT_EQ(view->archiveActors.size(), 2u);
    EXPECT_TRUE(view->childPaths.empty());
    RunFrames();
    Tap(CentreOf(view->actorList[1]->GetObject()));
    EXPECT_EQ(view->curArchive->index, second.index);
    ASSERT_FALSE(view->childPaths.empty());
    // Names and paths are parallel arrays: entry i of both describes one transform, and row i of
    // propList hands over that pair.
    ASSERT_EQ(view->childNames.size(), view->childPaths.size());
    // Each path leads from the actor to the transform of that name.
    for (size_t i = 0; i < view->childPaths.size(); ++i) {
        const Ref<Transform> found = second.GetTransform().Find(view->childPaths[i]);
        ASSERT_TRUE(found) << view->childPaths[i];
        EXPECT_EQ(found->GetName(), view->childNames[i]);
    }
    RunFrames();
    Tap(CentreOf(view->propList[0]->GetObject()));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(std::get<0>(chosen[0]), second.index);
    EXPECT_EQ(std::get<1>(chosen[0]), view->childPaths[0]);
    EXPECT_EQ(std::get<2>(chosen[0]), view->childNames[0]);
    EXPECT_FALSE(view->isShowing);

    // The object picker leaves the excluded actor out.
    const Ref<SelectTransformView> objects = SelectTransformView::SetShow([](ArchiveBase&) {}, first.index);
    ASSERT_EQ(objects->archiveActors.size(), 1u);
    EXPECT_EQ(objects->archiveActors[0]->index, second.index);
}

}  // namespace
}  // namespace KuvoLab
