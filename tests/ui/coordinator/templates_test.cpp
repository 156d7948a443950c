// The templates of the menu bar, the coordinator's panels and the views that it shows: each carries its component on
// its root, the children that the code finds by name and the fields that the template sets.

#include <gmock/gmock.h>

#include "common/utils/hierarchy.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/image/codecs.h"
#include "render/layers/layers_component.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/timeline/time_line.h"
#include "ui/views/ar_right_bar.h"
#include "ui/views/bottom_bar.h"
#include "ui/views/debug_view.h"
#include "ui/views/fake_mini_view.h"
#include "ui/views/left_bar.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/views/mini_view.h"
#include "ui/views/statistics_view.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/kuvo_icon_utils.h"

namespace Kuvo3 {
namespace {

// Instantiates UI templates by path and checks that the copies are wired the way the C++ code
// reads them: components, fields that point at children, a few texts and some active states. Make
// builds the copy and reports absent children; a test then takes the component from it and follows
// that component's fields. ASSERT stands where later lines go through a pointer or index a list,
// and EXPECT where the rest of the test can still run. The last test uses no template and checks
// the icon data instead.
class Templates : public CoordinatorTest {
protected:
    /// A copy of the template, which fails the test, naming the path and the child, when a named child is missing.
    Ref<SceneObject> Make(std::string_view path, std::initializer_list<std::string_view> children = {}) {
        const Ref<SceneObject> root = Resources::Instantiate(path);
        for (const std::string_view child : children) {
            // A missing child is a non-fatal failure, so one run reports all the absent names and
            // the copy is still returned. A test that goes on to use the child cannot rely on this
            // check to stop it.
            EXPECT_TRUE(KuvoUtils::FindDeepChild(root->GetTransform(), child)) << path << " lacks " << child;
        }
        return root;
    }
};

TEST_F(Templates, TheMenuBarCarriesItsAreasAndTheBottomBar) {
    const Ref<SceneObject> root =
        Make(NewKuvoLabView::templatePath, {"topArea", "bottomArea", "bottomBar", "arMask", "NewBottombar"});
    const Ref<NewKuvoLabView> view = root->GetComponent<NewKuvoLabView>();
    ASSERT_TRUE(view);
    EXPECT_TRUE(root->GetComponent<ButtonGroupGrid>());
    // Comparing names through the fields shows more than Make does: the child exists, and the
    // field points at that child and not at a neighbour.
    EXPECT_EQ(view->topArea->GetName(), "topArea");
    EXPECT_EQ(view->bottomArea->GetName(), "bottomArea");
    EXPECT_EQ(view->bottomBar->GetName(), "bottomBar");
    EXPECT_EQ(view->arMask->GetName(), "arMask");
    // The mask starts switched off, yet Make has to find it by name, so the deep search must reach
    // inactive children too.
    EXPECT_FALSE(view->arMask->GetObject().IsActive());
}

// Turns a component type into a plain function, so that one table can hold checks for unrelated
// panel types behind the same pointer signature.
template <class Panel>
bool Carries(const Ref<SceneObject>& root) {
    return bool(root->GetComponent<Panel>());
}

TEST_F(Templates, EveryPanelCarriesItsComponentOnItsRoot) {
    struct Case {
        std::string_view path;
        bool (*carries)(const Ref<SceneObject>&);
    };
    const Case cases[] = {
        {"Prefab/UIPrefabs/KuvoLabOpenUI", Carries<KuvoLabOpenUI>},
        {"Prefab/UIPrefabs/OverView", Carries<OverView>},
        {"Prefab/UIPrefabs/LayersView", Carries<LayersView>},
        {"Prefab/UIPrefabs/ClipsView", Carries<ClipsView>},
        {"Prefab/UIPrefabs/SaveLoadView", Carries<SaveLoadView>},
        {"Prefab/UIPrefabs/ChannelBox", Carries<ChannelBoxView>},
        {"Prefab/UIPrefabs/AIPanel", Carries<AIPanel>},
        {"Prefab/UIPrefabs/DrivePanel", Carries<DrivePanel>},
        {"Prefab/UIPrefabs/ControlPanel/ControlPanel", Carries<ControlPanelMainView>},
        {"Prefab/UIPrefabs/ControlPanel/DiyMixView", Carries<DiyMixView>},
        {"Prefab/UIPrefabs/TimeLine/TimeLine", Carries<TimeLine>},
        {"ui/debugview/debugview", Carries<DebugView>},
        {"ui/miniview/miniview", Carries<MiniView>},
        {"ui/statisticsview/statisticsview", Carries<StatisticsView>},
    };
    // No child names are passed, so a row proves only that the path loads and the root has the
    // component. A failing row does not stop the later ones.
    for (const Case& c : cases) EXPECT_TRUE(c.carries(Make(c.path))) << c.path;
}

TEST_F(Templates, TheLeftBarHoldsItsPanelWithTheControlsThatTheCoordinatorReads) {
    const Ref<SceneObject> root =
        Make("ui/leftbar/leftbar", {"LeftPanel", "btnCoord", "miniTog", "daGaneTog", "chanelTog"});
    const Ref<LeftBar> bar = root->GetComponent<LeftBar>();
    // Both links are checked in order, because the reference taken next goes through the bar and
    // then its panel.
    ASSERT_TRUE(bar && bar->leftPanel);
    const LeftPanel& panel = *bar->leftPanel;
    EXPECT_TRUE(panel.btnCoord && panel.coordText && panel.miniTog && panel.daGaneTog && panel.chanelTog);
    // The labels are compared as exact text, so rewording one in the template means changing it
    // here as well.
    EXPECT_EQ(panel.coordText->GetText(), "世界坐标") << "the move gizmo's space";
    EXPECT_EQ(panel.ikText->GetText(), "混合");
    for (const Ref<Toggle>& toggle :
         {panel.switchLockIkTog, panel.switchSkinTog, panel.switchOutlineTog, panel.selectModeParent, panel.viewTog,
          panel.moveTog, panel.rotateTog, panel.scaleTog, panel.moveSelectTog, panel.rotateSelectTog,
          panel.scaleSelectTog, panel.playTog}) {
        EXPECT_TRUE(toggle);
    }
    EXPECT_TRUE(panel.btnIk && panel.selectAllBtn && panel.boxShowBtn && panel.undoBtn && panel.redoBtn);
    ASSERT_TRUE(panel.viewLayout);
    EXPECT_TRUE(panel.viewLayout->btnItem && panel.viewLayout->btnParent);
    EXPECT_TRUE(panel.playTog->GetTransform().Find("select")) << "the playing mark";

    // One toggle per selection mode, every kind with "all" first, and the seven sides named after them.
    EXPECT_EQ(panel.selectModeTog.size(), 4u);
    // Fatal, unlike the count before it, because the loop below takes the position in this list as
    // the expected value.
    ASSERT_EQ(panel.sTypeTogs.size(), 19u);
    // A toggle's position is its kind number: entry 0 must hold sType 0 and entry 18 must hold 18.
    // A toggle inserted in the middle shifts all that follow and fails here.
    for (size_t i = 0; i < panel.sTypeTogs.size(); ++i) EXPECT_EQ(panel.sTypeTogs[i].sType, static_cast<int>(i));
    // The exact count also keeps the indices 6 and 0 used below within the list.
    ASSERT_EQ(panel.shortcutTogs.size(), 7u);
    EXPECT_EQ(panel.shortcutTogs[6]->GetName(), "BottomView");
    // The group is two levels above the toggle, so putting another object between them in the
    // template breaks this lookup.
    const Ref<Transform> sideGroup = panel.shortcutTogs[0]->GetTransform().Parent()->Parent();
    EXPECT_EQ(sideGroup->GetObject().name, "shortcutGroup");

    // Made, the panel hides what no layout shows.
    for (const std::string_view hidden : {"UndoCameraBtn", "RedoCameraBtn", "switchOutlineTog"}) {
        // Hidden does not mean absent: switchOutlineTog must be inactive here, though the loop
        // above requires the panel's field for it to be set.
        EXPECT_FALSE(KuvoUtils::FindDeepChild(root->GetTransform(), hidden)->GetObject().IsActive()) << hidden;
    }
}

TEST_F(Templates, TheArBarsCarryTheirControlsAndLines) {
    constexpr std::string_view kControls[] = {"quitBtn",   "locatorBtn", "shotBtn", "sizeTog", "videoTog",
                                              "shadowTog", "dirTog",     "animTog", "bgTog"};
    const Ref<SceneObject> root = Make("ui/arrightbar/arrightbar", {"parent"});
    // The controls are looked up from this strip and not from the root, so one placed outside it
    // does not count.
    const Ref<Transform> strip = KuvoUtils::FindDeepChild(root->GetTransform(), "parent");
    for (const std::string_view name : kControls) {
        const Ref<Transform> control = strip->Find(name);
        ASSERT_TRUE(control) << "ui/arrightbar/arrightbar lacks parent/" << name;
        // Either kind of control passes, whatever the ending of its name suggests; an object with
        // neither component fails.
        const bool pressable =
            control->GetObject().GetComponent<Button>() || control->GetObject().GetComponent<Toggle>();
        EXPECT_TRUE(pressable) << name;
    }
    EXPECT_TRUE(root->GetComponent<ArRightBar>());

    // A separate template with its own root; it is reached only when the strip above has all nine
    // controls.
    const Ref<SceneObject> bottom = Make("ui/bottombar/bottombar", {"versionTe", "cmdTe"});
    const Ref<BottomBar> bar = bottom->GetComponent<BottomBar>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->versionTe && bar->cmdTe);
}

TEST_F(Templates, TheMainViewOverlayAndTheMiniViewStandInCarryWhatTheirCodeReads) {
    const Ref<SceneObject> overlay = Make(MainUIOverlay::templatePath, {"btnOrbit", "btnToon", "btnReal", "btn2D"});
    const Ref<MainUIOverlay> view = overlay->GetComponent<MainUIOverlay>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->orbitText);
    EXPECT_EQ(view->orbitText->GetText(), "环绕");
    for (const std::string_view name : {"btnOrbit", "btnToon", "btnReal", "btn2D"}) {
        // Make has already looked for these names; this adds that the Button sits on the named
        // object itself.
        EXPECT_TRUE(KuvoUtils::FindDeepChild(overlay->GetTransform(), name)->GetObject().GetComponent<Button>())
            << name;
    }

    const Ref<SceneObject> stand = Make(FakeMiniView::templatePath, {"view", "mainCameraLayer"});
    // Here the component is read from the child "view" and not from the template's root, as it is
    // for the other views.
    const Ref<FakeMiniView> fake =
        KuvoUtils::FindDeepChild(stand->GetTransform(), "view")->GetObject().GetComponent<FakeMiniView>();
    ASSERT_TRUE(fake && fake->view);
    EXPECT_TRUE(fake->view->mainCameraLayer);
}

TEST_F(Templates, EachIconIsLoadedOnceAndReadBackTheSame) {
    // The two calls must give equal results, whereas the next line compares addresses: PlayIcon
    // has to return a reference to the same stored bytes every time.
    EXPECT_EQ(KuvoIconUtils::AddIcon(), KuvoIconUtils::AddIcon());
    EXPECT_EQ(&KuvoIconUtils::PlayIcon(), &KuvoIconUtils::PlayIcon());
    // The list holds pointers, so the encoded bytes are not copied; they must outlive the call
    // that returned them.
    for (const Bytes* png : {&KuvoIconUtils::NoneIcon(), &KuvoIconUtils::BtnBgIcon(), &KuvoIconUtils::PlayIcon(),
                             &KuvoIconUtils::StopIcon()}) {
        const Image decoded = DecodeImage(*png);
        EXPECT_EQ(decoded.width, 64);
        // One fully opaque pixel is enough. A picture that decodes to nothing but transparency
        // fails, and so does one without pixels, since any_of is false on an empty range.
        EXPECT_TRUE(std::ranges::any_of(decoded.pixels, [](Color32 p) { return p.a == 255; }));
    }
}

}  // namespace
}  // namespace Kuvo3
