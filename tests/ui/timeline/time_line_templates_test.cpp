// The timeline's templates: each carries its component on its root, the children that the code finds by name and the
// fields that the template sets.

#include "common/utils/hierarchy.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "ui/timeline/timeline_test.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/widgets/style/style.h"

namespace Kuvo3 {
namespace {

using namespace KuvoLab;

// Instantiates the timeline's templates by path and checks, without driving any input, that the
// named children, the component references and the starting states are in place. Each test takes a
// fresh copy, reads the view component from it and looks at that component's fields. Ticks are the
// exception: they are made through their own factory under a bare parent, so their key and cut
// states are exercised as well. Children are matched by exact name, so renaming one in a template
// fails the test that lists it.
class TimelineTemplates : public CoordinatorTest {
protected:
    /// A copy of the template, which fails the test, naming the path and the child, when a named child is missing.
    static Ref<SceneObject> Make(std::string_view path, std::initializer_list<std::string_view> children = {}) {
        // The copy is returned even when a child is missing, so the caller's own checks still run.
        const Ref<SceneObject> root = Resources::Instantiate(path);
        for (const std::string_view child : children) {
            // A non-fatal check, so one run reports each missing child; a fatal one could not
            // stand here anyway, as it needs a function that returns nothing.
            EXPECT_TRUE(KuvoUtils::FindDeepChild(root->GetTransform(), child)) << path << " lacks " << child;
        }
        return root;
    }
};

TEST_F(TimelineTemplates, ThePanelWiresItsRowsRulerAndTrackView) {
    const Ref<SceneObject> root =
        Make(TimeLine::templatePath, {"group1", "group3", "extraGroup", "mainArea", "TimeLineController", "frames",
                                      "leftArrow", "rightArrow", "centerArrow", "multiSelectArea", "singleSelecter",
                                      "TimeLineTrack", "buttons", "extrabuttons", "extrabuttons2"});
    // Looked up on the root itself, not among its children, so the test fails if the component
    // moves down a level.
    const Ref<TimeLine> panel = root->GetComponent<TimeLine>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->group1 && panel->group3 && panel->extraGroup && panel->mainArea && panel->track);
    // The extra row is wired but starts hidden; the template itself has to leave it inactive.
    EXPECT_FALSE(panel->extraGroup->GetObject().IsActive());
    const TimeLineController& ruler = *panel->controller;
    EXPECT_TRUE(ruler.mainArea && ruler.frames && ruler.bg && ruler.scrollRect && ruler.singleSelecter);
    EXPECT_TRUE(ruler.leftTime1 && ruler.leftTime2 && ruler.rightTime1 && ruler.rightTime2 && ruler.curframeText &&
                ruler.totaltime);
    // The strip follows the frame exactly.
    EXPECT_FALSE(ruler.scrollRect->inertia);
    EXPECT_EQ(ruler.scrollRect->edges, ScrollView::Edges::Hard);
    const TimeLineTrack& track = *panel->track;
    EXPECT_TRUE(track.buttons && track.extrabuttons && track.extrabuttons2 && track.mainArea && track.mask);
    EXPECT_FALSE(track.scrollRect->inertia);
    EXPECT_EQ(track.scrollRect->edges, ScrollView::Edges::Hard);
}

TEST_F(TimelineTemplates, ATickShowsOnlyItsOwnLineAndAMediumOneItsFrame) {
    // Ticks are created under a given transform, so a plain object with a RectTransform stands in
    // for the ruler's strip.
    const Ref<SceneObject> parent = SceneObject::Create("ticks");
    parent->AddComponent<RectTransform>();
    for (const auto type : {TimeLineElement::ElementType::Medium, TimeLineElement::ElementType::Short}) {
        const Ref<TimeLineElement> tick = TimeLineElement::Create(&parent->GetTransform(), type, "key", 30);
        // The tick's object is named after its frame: 30 gives "30".
        EXPECT_EQ(tick->GetObject().name, "30");
        EXPECT_EQ(tick->mediumLine->IsActive(), type == TimeLineElement::ElementType::Medium);
        EXPECT_EQ(tick->shortLine->IsActive(), type == TimeLineElement::ElementType::Short);
        // Neither of the two types tried here shows the long line.
        EXPECT_FALSE(tick->longLine->IsActive());
        // One tick goes through the cycle of keyed, cut and unkeyed. Cutting dims the background
        // to an alpha of 0.2, and deleting the key afterwards must still clear the key state.
        tick->AddKey();
        EXPECT_TRUE(tick->IsKey());
        tick->OnCut();
        EXPECT_FLOAT_EQ(tick->bg->color.a, 0.2f);
        tick->DeleteKey();
        EXPECT_FALSE(tick->IsKey());
    }
    const Ref<SceneObject> bar = Make(TimeLineController::yellowPrefabPath);
    EXPECT_TRUE(bar->GetComponent<Picture>());
}

TEST_F(TimelineTemplates, ARowHasItsHeaderAndAClipItsBodyAndHandles) {
    const Ref<SceneObject> row =
        Make("Prefab/UIPrefabs/TimeLine/TimeLineTrackElement", {"header", "stroage", "extend"});
    // Searched through the children too, unlike the clip's view below, which has to be on the
    // root.
    const Ref<TimeLineTrackView> view = row->GetComponentInChildren<TimeLineTrackView>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->text && view->bg && view->stroage && view->extend);

    const Ref<SceneObject> clip = Make(TimeLineClipElementBase::templatePath, {"center", "left", "right"});
    const Ref<TimeLineClipView> box = clip->GetComponent<TimeLineClipView>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text && box->bg);
    // The handles show only on a selected clip.
    EXPECT_FALSE(KuvoUtils::FindDeepChild(clip->GetTransform(), "left")->GetObject().IsActive());

    // A frame mark lets presses through to its row; a weight mark takes them on a finger-sized target.
    const Ref<SceneObject> frame = Make(TimeLineAnimaitonFrameElement::templatePath);
    // Fatal, because the next line reads a field through the same component.
    ASSERT_TRUE(frame->GetComponent<RawImage>());
    EXPECT_FALSE(frame->GetComponent<RawImage>()->catchesPointer);
    const Ref<SceneObject> weight = Make(TimeLineAnimaitonWeightElement::templatePath, {"dot"});
    ASSERT_TRUE(weight->GetComponent<RectTransform>());
    // The width alone is compared, and a wider target passes too.
    EXPECT_GE(weight->GetComponent<RectTransform>()->SizeDelta().x, Style::kMinTarget);
}

}  // namespace
}  // namespace Kuvo3
