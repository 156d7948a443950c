/*
 * Drives the cloth settings view through taps and posted events, then checks the simulated cloth,
 * the figure's rig and the operations that were queued. A shared fixture dresses a figure, opens
 * the view and centres its card, and each test starts from there. Tapping a root bone's button
 * gives the view a cloth to edit; entered numbers then reach that cloth through the view's value
 * event, so the tap has to come before any entry.
 */
#include "ui/posing/control_panel_dynamic_view.h"

#include "actor/cloth/cloth_changing_com.h"
#include "actor/rig/fk/fk_componet.h"
#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/cloth/bone_cloth.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ControlPanelDynamicView;

class ClothView : public PosingViewTest {
protected:
    /// The base body in the starter skirt, which swings.
    Ref<ControlPanelDynamicView> OpenOnFigure() {
        // The cloth package is requested before the figure is dressed, and frames run between
        // dressing and opening, so the view starts on a figure that already wears the skirt.
        World::Com<AssetsCom>()->LoadAsset("cloth_ch_vriod_002", LibraryPath("cloth/cloth_ch_vriod_002"));
        const Ref<ArchiveActor> figure = AddFigure();
        World::Com<ClothChangingCom>()->ChangeCloth(figure->index, "pleated_skirt");
        RunFrames(2);
        const Ref<ControlPanelDynamicView> view = Open<ControlPanelDynamicView>();
        // The card stands beside its panel; without one, in the middle.
        RectTransform& card = *view->GetComponent<RectTransform>();
        // Anchors and pivot at one half with a zero offset put the card's middle on its parent's
        // middle.
        card.SetAnchors({0.5f, 0.5f});
        card.SetPivot({0.5f, 0.5f});
        card.SetAnchoredPosition({});
        view->GetObject().SetActive(true);
        RunFrames(2);
        return view;
    }
    // Posts the view's value event directly, with no typing into a row. The label is wrapped as a
    // std::string because std::any gives its content back only as the exact type stored.
    static void Enter(std::string_view label, int value) {
        EventManager::Post(EventKey<int, std::any>{ControlPanelDynamicView::valueKey}, value,
                           std::any(std::string(label)));
    }
};

TEST_F(ClothView, ARootBoneOpensTheSettingsOfItsClothAndTheyReadBackAsEntered) {
    const Ref<ControlPanelDynamicView> view = OpenOnFigure();
    ASSERT_FALSE(view->boneButtonDic.empty()) << "the starter figure's clothes and hair swing";
    // Takes whichever root comes first, so the test depends on no particular bone name.
    const std::string root = view->boneButtonDic.begin()->first;
    Tap(root);
    const pb::IKFKOperation select = LastQueued<pb::IKFKOperation>();
    EXPECT_EQ(select.ikfkname(), "rudude" + root);
    EXPECT_TRUE(select.optbool());
    ASSERT_TRUE(view->mag) << root;
    EXPECT_TRUE(view->extraRoot->GetObject().IsActive());

    platform::BoneCloth& cloth = *view->mag;
    struct Case {
        const char* label;
        int entered;
        float expected;
        // Reads through a reference to the cloth, so each call sees the value after the entry.
        std::function<float()> read;
    };
    const Case cases[] = {
        {"混合权重", 80, 0.8f, [&] { return cloth.weight; }},
        {"开始阻力", 100, 0.3f, [&] { return cloth.settings.damping; }},
        {"开始重力", 0, 1.0f, [&] { return cloth.settings.gravity; }},
        // Down is a negative direction, and can be entered again once changed.
        {"重力Y", 1, 1.0f, [&] { return cloth.settings.gravityDirection.y; }},
        {"重力Y", -1, -1.0f, [&] { return cloth.settings.gravityDirection.y; }},
    };
    for (const Case& c : cases) {
        Enter(c.label, c.entered);
        EXPECT_NEAR(c.read(), c.expected, 1e-5f) << c.label;
    }
    // The rows are rebuilt from the cloth: entering what they show again changes nothing.
    cloth.settings.damping = 0.15f;
    view->ShowOrHideExtra(true);
    // On the scale where 100 gave 0.3, an entry of 50 is 0.15, just what the cloth already holds.
    Enter("开始阻力", 50);
    EXPECT_NEAR(cloth.settings.damping, 0.15f, 1e-5f);
}

// The settings start hidden, and the first tap on their switch shows them.
TEST_F(ClothView, TheFirstTapOnTheSettingsSwitchShowsThem) {
    const Ref<ControlPanelDynamicView> view = OpenOnFigure();
    ASSERT_FALSE(view->extraRoot->GetObject().IsActive());
    Tap("动力学配置");
    EXPECT_TRUE(view->extraRoot->GetObject().IsActive());
}

TEST_F(ClothView, TheSwitchTurnsTheFiguresPhysicsOffAndMultiSelectIsSent) {
    const Ref<ControlPanelDynamicView> view = OpenOnFigure();
    Tap("动力学开关");
    // A single tap must leave the flag false, so physics has to be on when the view opens.
    EXPECT_FALSE(view->fKComponet->isOpenDynamics);
    Tap("多选");
    EXPECT_EQ(LastQueued<pb::IKFKOperation>().opertype(), pb::IKFKOperation::MultiSelect);
    EXPECT_TRUE(LastQueued<pb::IKFKOperation>().optbool());
}

}  // namespace
}  // namespace Kuvo3
