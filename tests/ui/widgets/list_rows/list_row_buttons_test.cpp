/*
 * Drives the list rows as a user would, by tapping and selecting them, and checks the colours,
 * names, markers and posted events that result. The plain rows are built on a bare cell by the
 * shared fixture, while the thumbnail and layer rows come from their own Create and bring their
 * parts along. Recorders are set up before the tap they watch, because they hold the posts that
 * the checks then count and unpack. Selection is called directly where its look is being checked,
 * and reached by a tap where the routing matters.
 */
#include "ui/widgets/list_rows/list_row_buttons.h"

#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "ui/editor_keys.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

class ListRows : public WidgetTest {
protected:
    /// A row component on a tappable cell of the canvas, with a background and a label.
    template <class Row>
    Ref<Row> MakeRow() {
        // The cell needs a size and a background for a tap at its centre to land on. The parts are
        // wired into the row before the first frames run, so nothing that runs in those frames
        // finds them unset.
        const Ref<RectTransform> rect = RectTransform::Create("Row", canvas->GetTransform());
        rect->SetSizeDelta({300, 56});
        const Ref<RawImage> background = rect->GetObject().AddComponent<RawImage>();
        const Ref<Row> row = rect->GetObject().AddComponent<Row>();
        row->background = background;
        row->text = RectTransform::Create("Text", rect->GetTransform())->GetObject().AddComponent<Text>();
        // The label lies over the cell, so it must let the pointer through for the tap to reach
        // the row beneath.
        row->text->catchesPointer = false;
        RunFrames();
        return row;
    }
};

TEST_F(ListRows, AnOutlinerRowWithItsOwnColourDimsItWhenUnselected) {
    const Ref<OverViewButton> row = MakeRow<OverViewButton>();
    row->OnSelected();
    EXPECT_EQ(row->background->color, ButtonDefines::selectAColor);
    // The row is selected again after its colour is set, and now shows that colour instead of the
    // shared selected one.
    row->SetColor({1, 0.5f, 0, 1});
    row->OnSelected();
    EXPECT_THAT(row->background->color.RGBA(), IsNear(Vec4{1, 0.5f, 0, 1}));
    row->OnUnSelected();
    // Unselecting scales all four channels by 0.8, alpha included: 1 becomes 0.8, 0.5 becomes 0.4,
    // 0 stays 0 and the alpha of 1 becomes 0.8.
    EXPECT_THAT(row->background->color.RGBA(), IsNear(Vec4{0.8f, 0.4f, 0, 0.8f}));
    EXPECT_FALSE(row->isSelected);
}

TEST_F(ListRows, ATappedOutlinerRowPostsItsObjectOrItsOwnEvent) {
    const Ref<OverViewButton> row = MakeRow<OverViewButton>();
    pb::ArchiveNode node;
    node.set_name("Cube");
    node.set_object(12);
    node.set_index(12);
    row->Init(node, 2);
    EXPECT_TRUE(row->isGroup);
    const Recorder<int> clicks(UIEvent::ON_OVER_VIEW_CHILD_CLICK);
    Tap(CentreOf(row->GetObject()));
    EXPECT_THAT(*clicks.posts, testing::ElementsAre(std::tuple{12}));

    const EventKey<std::any> own{"OUTLINER_TEST_ROW"};
    const Recorder<std::any> posts(own);
    // An event of the row's own replaces the default post rather than adding to it: the second tap
    // reaches the new key, and the count on the default key stays at 1.
    row->newEvent = "OUTLINER_TEST_ROW";
    row->eventParms = std::string("scene");
    Tap(CentreOf(row->GetObject()));
    ASSERT_EQ(posts.posts->size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(std::get<0>(posts.posts->front())), "scene");
    EXPECT_EQ(clicks.posts->size(), 1u);
}

TEST_F(ListRows, AClipRowIsNamedByItsParameterAndPostsItWhenTapped) {
    const Ref<ClipsViewButton> row = MakeRow<ClipsViewButton>();
    row->Init("走路", "CLIP_TEST_ROW", 7);
    EXPECT_EQ(row->GetName(), "7");
    EXPECT_EQ(row->text->GetText(), "走路");
    const Recorder<std::any> posts(EventKey<std::any>{"CLIP_TEST_ROW"});
    Tap(CentreOf(row->GetObject()));
    ASSERT_EQ(posts.posts->size(), 1u);
    // The name is the text "7", but the post still carries the int it was given; any_cast to int
    // would throw on a string.
    EXPECT_EQ(std::any_cast<int>(std::get<0>(posts.posts->front())), 7);
    row->OnSelected();
    EXPECT_TRUE(row->isSelected);
    EXPECT_EQ(row->background->color, ButtonDefines::selectAColor);
}

TEST_F(ListRows, AParameterWithoutATextFormIsRefusedByName) {
    EXPECT_EQ(ParameterText(std::any(int64_t{12})), "12");
    EXPECT_EQ(ParameterText(std::any()), "");
    const Ref<ClipsViewButton> row = MakeRow<ClipsViewButton>();
    struct Unnamed {};
    try {
        row->Init("走路", "CLIP_TEST_ROW", Vec2{1, 2});
        // Reached only when Init returns normally, so a parameter accepted by mistake fails the
        // test instead of skipping the check in the handler.
        ADD_FAILURE() << "a vector parameter was taken";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Vec2"));
    }
    EXPECT_THROW(ParameterText(std::any(Unnamed{})), Error);
}

TEST_F(ListRows, AThumbnailRowShowsItsMarkerWhileSelected) {
    const Ref<ClothChangingViewButton> row = ClothChangingViewButton::Create(canvas->GetTransform(), "上衣", "", 3);
    EXPECT_FALSE(row->circel->IsActive());
    row->OnSelected();
    EXPECT_TRUE(row->circel->IsActive());
    row->OnUnSelected();
    EXPECT_FALSE(row->circel->IsActive());
    EXPECT_EQ(row->background->color, ButtonDefines::unSelectAColor);
    EXPECT_FALSE(row->image->GetObject().IsActive());
    // The image object stays inactive until it has a texture, and being given one switches it on.
    row->SetImage(MakeShared<Texture2D>(Image(4, 4, {255, 0, 0, 255})));
    EXPECT_TRUE(row->image->GetObject().IsActive());
    // Called directly, so that the row is still there to show that it has let go of its texture.
    row->OnDestory();
    EXPECT_FALSE(row->image->texture);
}

}  // namespace
}  // namespace KuvoLab

namespace KuvoLab {
namespace {

class LayerRow : public WidgetTest {};

TEST_F(LayerRow, TappingItsCellsSelectsFlipsTheSwitchesAndRenamesTheLayer) {
    pb::AnimationLayerData layer;
    layer.set_name("基础层");
    layer.set_isactive(true);
    const Ref<AnimationLayerButton> row = AnimationLayerButton::Create(canvas->GetTransform(), layer);
    const Recorder<pb::AnimationLayerData> selected(AnimationLayerEvents::selectEvent);
    const Recorder<pb::AnimationLayerData> active(AnimationLayerEvents::activeEvent);
    const Recorder<pb::AnimationLayerData> locked(AnimationLayerEvents::lockEvent);
    const Recorder<pb::AnimationLayerData> renamed(AnimationLayerEvents::nameEvent);
    RunFrames();
    EXPECT_EQ(row->GetName(), "基础层");
    EXPECT_EQ(row->lockText->GetText(), "解锁");

    // Unselected, a tap on the name selects the row rather than editing the name.
    Tap(CentreOf(row->nameTex->GetObject()));
    // The order of the taps matters: this first one must find the row unselected, since it is the
    // unselected state that makes a tap on the name select.
    EXPECT_TRUE(row->isSelected);
    EXPECT_EQ(row->nameTex->color, row->selectedColor);
    EXPECT_EQ(selected.posts->size(), 1u);

    Tap(CentreOf(row->activeText->GetObject()));
    // The layer started active, so one tap turns it off, and the post carries the state after the
    // flip, not before it. The lock was never set and starts false, so its tap goes the other way.
    EXPECT_FALSE(row->curData.isactive());
    EXPECT_EQ(row->activeText->GetText(), "取消激活");
    ASSERT_EQ(active.posts->size(), 1u);
    EXPECT_FALSE(std::get<0>(active.posts->front()).isactive());
    Tap(CentreOf(row->lockTex->GetObject()));
    EXPECT_TRUE(row->curData.islock());
    EXPECT_EQ(row->lockText->GetText(), "锁定");
    EXPECT_EQ(locked.posts->size(), 1u);

    // The rename goes through the text field itself, without a tap. By the end of the edit the new
    // text is in the row's data and has been posted exactly once.
    row->textField->BeginEdit();
    row->textField->SetText("上半身");
    row->textField->EndEdit();
    EXPECT_EQ(row->curData.name(), "上半身");
    ASSERT_EQ(renamed.posts->size(), 1u);
    EXPECT_EQ(std::get<0>(renamed.posts->front()).name(), "上半身");
}

}  // namespace
}  // namespace KuvoLab
