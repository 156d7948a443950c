/*
 * Opens the float window inside a running editor and drives it by the labels a user would tap. A
 * tap on a type fills the slider list and the filter toggles, and a filter then narrows the
 * sliders to one kind. Moving a slider passes through FloatViewModel to the blend shapes of the
 * model's meshes, so the tests read the result from both the view model and the renderers. A test
 * that needs the model builds it before opening the window; the others run without one. The last
 * test skips the window and feeds the view model a small configuration of its own.
 */
#include "ui/framework/float_view.h"

#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"
#include "support/editor_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The float window, opened as its toggle opens it, with the configuration that ships with it: two body types and
/// three head types, of which the mouth has three controls of two kinds.
class FloatWindow : public EditorTest {
protected:
    FloatWindow() {
        RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
        // The menus step aside: some of their labels are the window's too.
        EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    }

    FloatView& Open() {
        EventManager::Post(UIEvent::SHOW_FLOAT_WINDOW, true);
        RunFrames(2);
        return *SceneObject::FindAll<FloatView>().at(0);
    }

    /// The model whose shapes the window drives: three meshes that carry the mouth's shapes in different orders.
    void MakeModel() {
        // Nothing hands the model to the window, so the name has to stay exactly as written.
        const Ref<SceneObject> model = SceneObject::Create("HumenIK_v1");
        // Mouth_Smile sits at index 1, 0 and 1. An index looked up on one mesh and reused on the
        // next would move the wrong shape, and the tests would notice.
        const std::vector<std::vector<std::string>> orders = {
            {"Mouth_Open", "Mouth_Smile"}, {"Mouth_Smile", "Mouth_Open"}, {"Eye_Wide", "Mouth_Smile"}};
        for (const std::vector<std::string>& order : orders) {
            const Ref<SceneObject> part = SceneObject::Create("part", model->GetTransform());
            const Ref<SkinnedMeshRenderer> skin = part->AddComponent<SkinnedMeshRenderer>();
            skin->mesh = std::make_shared<Mesh>();
            skin->mesh->positions = {{0, 0, 0}};
            // Each shape has a single frame at weight 100, with one offset for the mesh's one
            // vertex.
            for (const std::string& name : order) skin->mesh->AddBlendShape({name, {{100, {{1, 0, 0}}}}});
            skins.push_back(skin);
        }
    }

    // The shape must exist on that mesh, since the result of the search is dereferenced unchecked.
    // Mesh 2, for example, has no Mouth_Open.
    float Weight(size_t skin, std::string_view shape) const {
        return skins[skin]->BlendShapeWeight(*skins[skin]->mesh->FindBlendShape(shape));
    }

    /// The labels of the shown rows of a list, top to bottom.
    static std::vector<std::string> Rows(const RecyclingList& list) {
        std::vector<std::string> labels;
        for (int i = 0; i < list.ItemCount(); ++i) {
            const Ref<Text> text = list.RowAt(i)->GetObject().GetComponentInChildren<Text>();
            labels.push_back(text->GetText());
        }
        return labels;
    }

    /// The labels of the shown filter toggles.
    static std::vector<std::string> Kinds(const FloatView& view) {
        std::vector<std::string> kinds;
        for (const Ref<Transform>& child : view.topBar->Children()) {
            // Toggles are kept for reuse, so those the current type does not need may still be
            // children of the bar, switched off.
            if (child->GetObject().IsActive())
                kinds.push_back(child->GetObject().GetComponentInChildren<Text>()->GetText());
        }
        return kinds;
    }

    std::vector<Ref<SkinnedMeshRenderer>> skins;
};

TEST_F(FloatWindow, TheTypeListHasTheBodyAndHeadTypesUnderTheirHeadings) {
    const FloatView& view = Open();
    EXPECT_THAT(Rows(*view.typeScrollView), ElementsAre("Body", "体型", "四肢", "Head", "眉毛", "眼睛", "嘴巴"));
    // Row 3 is "Head", after the heading "Body" and its two types.
    const Text& heading = *view.typeScrollView->RowAt(3)->GetObject().GetComponentInChildren<Text>();
    EXPECT_EQ(heading.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(heading.alignment.x, 0);

    posted.clear();
    // A heading is a row like the others but not a type, so a tap on it must neither announce a
    // change nor fill the sliders.
    Tap("Head");
    EXPECT_FALSE(Heard("CHANGE_TYPE"));
    EXPECT_EQ(view.sliderScrollView->ItemCount(), 0);
}

TEST_F(FloatWindow, AFilterNarrowsTheSlidersToOneKindAndTheToggleIsReusedByTheNextType) {
    FloatView& view = Open();
    Tap("嘴巴");
    EXPECT_THAT(Rows(*view.sliderScrollView), ElementsAre("张嘴", "微笑", "嘟嘴"));
    EXPECT_THAT(Kinds(view), ElementsAre("口型", "表情"));

    Tap("表情");
    EXPECT_EQ(view.filter, "表情");
    EXPECT_THAT(Rows(*view.sliderScrollView), ElementsAre("微笑"));
    Tap("表情");
    EXPECT_EQ(view.filter, "");
    EXPECT_THAT(Rows(*view.sliderScrollView), ElementsAre("张嘴", "微笑", "嘟嘴"));

    // The eyes have as many controls: the list shows theirs, and two of the same toggles carry their kinds.
    Tap("表情");
    // The filter is still on at this point, so the type change itself has to clear it. Otherwise
    // the eyes would be filtered by a kind they do not have.
    Tap("眼睛");
    EXPECT_EQ(view.filter, "");
    EXPECT_THAT(Rows(*view.sliderScrollView), ElementsAre("闭左眼", "闭右眼", "睁大"));
    EXPECT_THAT(Kinds(view), ElementsAre("左", "右"));
    // ChildCount includes inactive toggles. Two therefore means that the mouth's toggles were
    // reused and none were added.
    EXPECT_EQ(view.topBar->ChildCount(), 2);
}

TEST_F(FloatWindow, ASliderSetsItsShapeOnEveryMeshThatHasItAndClearingResetsThemAll) {
    MakeModel();
    FloatView& view = Open();
    Tap("嘴巴");
    // Row 1 is "微笑", the control that drives Mouth_Smile.
    const Ref<Slider> smile = view.sliderScrollView->RowAt(1)->GetObject().GetComponentInChildren<Slider>();
    EXPECT_EQ(smile->Value(), 0);
    smile->SetValue(60);
    for (size_t skin = 0; skin < 3; ++skin) EXPECT_EQ(Weight(skin, "Mouth_Smile"), 60) << "mesh " << skin;
    EXPECT_EQ(Weight(0, "Mouth_Open"), 0);
    EXPECT_EQ(FloatViewModel::Instance().GetBlendShapeValue("Mouth_Smile"), 60);

    // Shown again, the slider starts from the shape's weight.
    Tap("眼睛");
    Tap("嘴巴");
    EXPECT_EQ(view.sliderScrollView->RowAt(1)->GetObject().GetComponentInChildren<Slider>()->Value(), 60);

    // Index 0 of the third mesh is Eye_Wide. It is set behind the window's back and belongs to no
    // slider of the mouth, so its reset shows that clearing reaches beyond the shown list.
    skins[2]->SetBlendShapeWeight(0, 30);
    Tap("清空");
    for (size_t skin = 0; skin < 3; ++skin) EXPECT_EQ(Weight(skin, "Mouth_Smile"), 0);
    EXPECT_EQ(Weight(2, "Eye_Wide"), 0);
}

TEST_F(FloatWindow, WithoutTheModelTheSlidersStartAtZeroAndMoveNothing) {
    FloatView& view = Open();
    Tap("嘴巴");
    const Ref<Slider> open = view.sliderScrollView->RowAt(0)->GetObject().GetComponentInChildren<Slider>();
    EXPECT_EQ(open->Value(), 0);
    open->SetValue(40);
    view.ClearAllShape();
    // The slider was moved to 40, but the value is read from the model's shapes, and without a
    // model it is 0.
    EXPECT_EQ(FloatViewModel::Instance().GetBlendShapeValue("Mouth_Open"), 0);
    EXPECT_THAT(TakeErrors(), IsEmpty());
}

TEST_F(FloatWindow, TheConfigurationReadsMissingMembersAsEmpty) {
    FloatViewModel& model = FloatViewModel::Instance();
    // The list of head types is absent, and the one control has only a name. The type's
    // config_name, "x", is the key under which its controls are found.
    model.config = R"({"body_config": [{"head_name": "a", "config_name": "x"}], "x": [{"control_name": "c"}]})";
    EXPECT_EQ(model.GetBodyTypeConfig().size(), 1u);
    EXPECT_THAT(model.GetHeadTypeConfig(), IsEmpty());
    EXPECT_THAT(model.GetConfig<BS_CONFIG>("missing"), IsEmpty());
    const std::vector<BS_CONFIG> controls = model.GetConfig<BS_CONFIG>("x");
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].control_name, "c");
    EXPECT_THAT(controls[0].control_bs, IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
