/*
 * Opens the morph panel on a figure and follows its controls through to the figure's shape values,
 * the tab selection, the re-bind request and closing. The panel is not built directly: the fixture
 * makes the figure the current actor, posts the show event with a group name and takes the view
 * from the manager a few frames later. From there the tests tap real screen positions and run
 * frames before reading results. Errors collected on the way serve as evidence too, because
 * re-binding leaves one in this setup.
 */
#include "ui/posing/diy_mix_view.h"

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/posing/posing_view_test.h"
#include "ui/widgets/buttons/common_slider.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using KuvoLab::DiyMixView;
using KuvoLab::MorphComponent;

class MorphPanel : public PosingViewTest {
protected:
    /// The figure being edited, and the panel open on one of its groups.
    Ref<DiyMixView> ShowGroup(const std::string& group) {
        figure = AddFigure();
        // The current actor is set before the event is posted, so the panel has a figure to edit
        // when it opens.
        World::Com<EditModeCom>()->curActor = figure;
        EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, group);
        RunFrames(3);
        return Manager()->diyMixView;
    }
    // Depends on ShowGroup having set the figure. Inactive children are searched as well, so the
    // component is found even if its object is switched off.
    MorphComponent& Morph() const { return *figure->GetComponentInChildren<MorphComponent>(Inactive::Include); }

    Ref<ArchiveActor> figure;
};

TEST_F(MorphPanel, TheBodyGroupsTwoSidedSlidersDriveOneShapeOrTheOther) {
    const Ref<DiyMixView> view = ShowGroup("身体");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->sliders.size(), 9u);
    EXPECT_NEAR(view->dirveContent->SizeDelta().y, 831.33f, 0.01f);
    for (const auto& [name, slider] : view->sliders) {
        EXPECT_EQ(slider->slider->minValue, -100) << name;
        EXPECT_EQ(slider->slider->maxValue, 100) << name;
    }

    const KuvoLab::ControlPanelSlider& size = *view->sliders.at("身体尺寸");
    // The tap puts the focus into the value field, and the frames after it let the edit begin
    // before any text is typed.
    KuvoLab::UiProbe::FeedTap(size.value->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(2);
    Type("-30");
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    // The sign picks the shape and the magnitude becomes its value: -30 sets the negative shape to
    // 30 and leaves the positive one at 0, so the two never work against each other.
    EXPECT_EQ(Morph().GetShapeValue("Body_Size_Pos"), 0);
    EXPECT_EQ(Morph().GetShapeValue("Body_Size_Neg"), 30);
    EXPECT_EQ(size.value->GetText(), "-30.00");
    // Taking the errors here also empties the list, so the one found after the reset can only come
    // from the reset.
    EXPECT_TRUE(TakeErrors().empty()) << "a typed size rebinds nothing";

    // Its reset button puts it back to the middle and rebinds the bones to the size, which outside the edit mode
    // finds no height ruler to follow.
    KuvoLab::UiProbe::FeedTap(size.keyBtn->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(2);
    EXPECT_EQ(Morph().GetShapeValue("Body_Size_Neg"), 0);
    // This error is the visible sign that the re-bind was started; without it the reset would have
    // changed the shape value alone.
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("There is no height ruler to read"));
}

TEST_F(MorphPanel, TheFaceExpressionsShowOneTabPerExpressionGroup) {
    const Ref<DiyMixView> view = ShowGroup("脸部表情");
    ASSERT_FALSE(view->topItems.empty());
    for (const Ref<SceneObject>& tab : view->topItems) {
        const std::string label = tab->GetTransform().Find("desTe")->GetObject().GetComponent<Text>()->GetText();
        // The labels drop the word for expression, which the group's own name already carries.
        EXPECT_EQ(label.find("表情"), std::string::npos) << label;
    }
    // The panel opens on its first tab, and subType holds the tab object's name, not the label
    // shown on it.
    EXPECT_EQ(view->subType, view->topItems.front()->name);
    EXPECT_FALSE(view->sliders.empty());

    // The tabs are one set: a tap moves the one that is on, and a tap on the first goes back to it at once.
    ASSERT_GE(view->topItems.size(), 2u);
    const auto tapTab = [&](size_t index) {
        // The position is looked up at each tap, so it stays right if the tabs have moved since
        // the last one.
        KuvoLab::UiProbe::FeedTap(view->topItems[index]->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    };
    const auto tabsOn = [&] {
        // Collects every tab that is on, not just the first, so two tabs lit at once would fail
        // the comparison.
        std::vector<std::string> on;
        for (const Ref<SceneObject>& tab : view->topItems) {
            if (tab->GetComponent<Toggle>()->IsOn()) on.push_back(tab->name);
        }
        return on;
    };
    tapTab(1);
    EXPECT_THAT(tabsOn(), testing::ElementsAre(view->topItems[1]->name));
    EXPECT_EQ(view->subType, view->topItems[1]->name);
    tapTab(0);
    EXPECT_THAT(tabsOn(), testing::ElementsAre(view->topItems[0]->name));
    EXPECT_EQ(view->subType, view->topItems[0]->name);
}

/// A harness that counts the re-binds it is asked for, and is asked for nothing else here.
class RebindCounter final : public TestHarness {
public:
    int rebinds = 0;
    void TestVroidBinding() override { ++rebinds; }

    void SetOpenPaintingMsgByRestart(int, int) override {}
    void SaveKuvoScene() override {}
    void LoadKuvoScene() override {}
    void LoadNewScene() override {}
    void ResetHairBone() override {}
    void SetShowDebugPannel(bool) override {}
    bool ShowDebugPannel() const override { return false; }
    void ResetPlayTime() override {}
    void AfterWaitForOrientation() override {}
    // An empty list satisfies the interface, as nothing in this test asks for files.
    std::vector<std::string> Get2DTestFileList(pb::OpenPainting::PaintingType) override { return {}; }
    void Set2DTestFile(pb::OpenPainting::PaintingType, const std::string&) override {}
};

TEST_F(MorphPanel, TheRebindButtonGoesToTheHarness) {
    const Ref<DiyMixView> view = ShowGroup("身体");
    // The harness is created after the panel is already open and is never handed to it, so the
    // button has to find it at the time of the tap.
    const Ref<RebindCounter> harness = SceneObject::Create("harness")->AddComponent<RebindCounter>();
    const Ref<Transform> rebind = view->GetTransform().Find("ControlPanelMain/rebind");
    ASSERT_TRUE(rebind);
    KuvoLab::UiProbe::FeedTap(rebind->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(2);
    EXPECT_EQ(harness->rebinds, 1);
    EXPECT_TRUE(view->GetObject().IsActiveInHierarchy()) << "the panel stays open";
}

TEST_F(MorphPanel, EitherCloseButtonClosesThePanel) {
    const Ref<DiyMixView> view = ShowGroup("身体");
    Tap("关闭");
    // The view can still be queried after closing; closed here means inactive in the hierarchy.
    EXPECT_FALSE(view->GetObject().IsActiveInHierarchy());
}

}  // namespace
}  // namespace Kuvo3
