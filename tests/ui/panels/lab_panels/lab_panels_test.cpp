// The lab view and its sub-panels: the named controls of each template, the tabs that open the panels, folding the
// view away and back, the events its buttons post, the IK switch, the sky colours of the assist panel, and the
// version check against a server.

#include "ui/panels/lab_panels/lab_panels.h"

#include <gmock/gmock.h>

#include "common/models/mod_model.h"
#include "common/tools/platform_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/managers/download_manager.h"
#include "ui/panels/lab_panels/assist_panel.h"
#include "ui/panels/lab_panels/kuvo_lab_view.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LabPanels : public CoordinatorTest {
protected:
    void SetUp() override {
        // The resource list is asked for from the same server; it gets an empty list, not the version text.
        server.Answer("/android/res.json", {"[]", 200, "application/json"});
        // The address is set before a test opens a lab view, because opening the view starts a
        // version request, and that request has to reach this server.
        PlatformTools::SetKuvoTestServerAddr(server.Address());
        // The lab view sits where the menu bar's block does; the bar steps aside for these checks.
        Manager()->_labView->GetObject().SetActive(false);
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        // Both scene events go into one vector, so the order between them can be checked.
        // CHANGE_SCENE appends its index, CHANGE_SCENE_RUN appends 100 for true and -100 for
        // false: {3, 100} reads as scene 3, then run on.
        EventManager::AddEventListener(MainEvent::CHANGE_SCENE, [this](int scene) { scenes.push_back(scene); });
        EventManager::AddEventListener(MainEvent::CHANGE_SCENE_RUN,
                                       [this](bool run) { scenes.push_back(run ? 100 : -100); });
        EventManager::AddEventListener(UIEvent::SHOW_LEFT_BAR, [this](bool show) { leftBar.push_back(show); });
    }
    // Creates the view and runs two frames before handing it over, so a test starts from a view
    // that has been through its first updates. A missing component is reported with EXPECT, since
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    Ref<KuvoLabView> OpenLab() {
        const Ref<KuvoLabView> view = BaseView::CreateView<KuvoLabView>(false, KVUILayer::UI);
        EXPECT_TRUE(view) << BaseView::TemplatePath("KuvoLabView") << " carries no KuvoLabView";
        RunFrames(2);
        return view;
    }
    /// The sub-panel of that type below the lab view's `panels`.
    template <class Panel>
    static Ref<Panel> PanelOf(const KuvoLabView& view) {
        // A sub-panel is inactive until its tab is on, so the search has to include inactive
        // objects; without that, a closed panel would come back as null.
        return view.panels->GetObject().GetComponentInChildren<Panel>(Inactive::Include);
    }
    static std::vector<Ref<SceneLine>> Lines() {
        std::vector<Ref<SceneLine>> lines;
        // Execute hands out plain references one at a time. They are kept as Refs so that a test
        // can test for an empty result and pick one afterwards.
        Ring::Get().Execute<SceneLine>([&](SceneLine& line) { lines.emplace_back(&line); });
        return lines;
    }

    /// Answers the version check of every lab view.
    StandInServer server{{"3.1.0"}};
    // Holds the texts of IMMEDIATE_COMMAND. The buttons' messages and the version check's progress
    // both arrive here, so a test that compares the whole vector must first let the check finish.
    std::vector<std::string> tips;
    std::vector<int> scenes;
    std::vector<bool> leftBar;
};

TEST_F(LabPanels, EachTemplateCarriesItsNamedControls) {
    // The children are paths from the template's root, with a slash for each level, as Find takes
    // them. Renaming or moving one of these objects in a template fails here with the template's
    // path and the child's name.
    const std::pair<const char*, std::vector<const char*>> contracts[] = {
        {"KuvoLabView",
         {"btnShowUI", "mainPanel", "panels", "mainPanel/topGroup/actorTab", "mainPanel/topGroup/assistTab",
          "mainPanel/btmGroup/testTog", "mainPanel/hideBtn", "mainPanel/resetBtn", "mainPanel/ikBtn"}},
        {"ActorPanel", {"actorTog", "actorTogList", "objTog", "poseTog", "animTog"}},
        {"ScenePanel", {"sceneTog", "sceneTogList", "textureTog", "matTog"}},
        {"AssistPanel",
         {"angleBtn", "assistBtn", "locationBtn", "importImgBtn", "skyModes/gradientTog",
          "skyModes/gradientImg1Frame/gradientImg1", "skyModes/gradientImg2Frame/gradientImg2", "skyModes/fillTog",
          "skyModes/fillImgFrame/fillImg"}},
        {"SavePanel", {"saveBtn", "loadBtn"}},
        {"ShotPanel", {"shotBtn", "mangaBtn"}},
        {"PaintPanel", {"painting0", "painting3"}},
        {"SettingPanel", {"angleTog"}},
    };
    for (const auto& [typeName, children] : contracts) {
        // The setting panel is no view.
        const bool isView = std::string_view(typeName) != "SettingPanel";
        const Ref<BaseView> view = isView ? BaseView::CreateView(typeName, false, KVUILayer::UI) : nullptr;
        // Both ways of creating end in a root object, so the search for children below is the same
        // for views and for the plain setting panel.
        const Ref<SceneObject> root = isView ? Ref<SceneObject>(view->GetObject())
                                             : Resources::Instantiate(BaseView::TemplatePath(typeName), nullptr);
        ASSERT_TRUE(root) << BaseView::TemplatePath(typeName);
        for (const char* child : children) {
            EXPECT_TRUE(root->GetTransform().Find(child)) << BaseView::TemplatePath(typeName) << " lacks " << child;
        }
        // The root goes before the next template is made, so objects of one template do not pile
        // up beside those of the next.
        root->Destroy();
    }
    const Ref<KuvoLabView> lab = OpenLab();
    // Finding the children by path does not show that the components are bound to them, so the
    // fields of a live view are checked as well.
    EXPECT_TRUE(lab->btnShowUI && lab->mainPanel && lab->panels && lab->topGroup && lab->btmGroup);
    const Ref<AssistPanel> assist = PanelOf<AssistPanel>(*lab);
    ASSERT_TRUE(assist);
    EXPECT_TRUE(assist->angleBtn && assist->importImgBtn && assist->gradientTog && assist->fillTog &&
                assist->gradientImg1 && assist->gradientImg2 && assist->fillImg);
    EXPECT_EQ(assist->gradientTog->Group(), assist->fillTog->Group()) << "the sky modes are one exclusive pair";
}

TEST_F(LabPanels, TabsOpenTheirPanelsAndEveryCloseResetsBothRows) {
    const Ref<KuvoLabView> lab = OpenLab();
    // ElementsAre also fixes the count: opening the view posts the event once, not once per frame.
    EXPECT_THAT(leftBar, ElementsAre(true)) << "showing the view shows the left bar";
    const Ref<SavePanel> save = PanelOf<SavePanel>(*lab);
    const Ref<ActorPanel> actor = PanelOf<ActorPanel>(*lab);
    ASSERT_TRUE(save && actor);
    EXPECT_FALSE(save->GetObject().IsActive());

    Tap("保存");
    EXPECT_TRUE(save->GetObject().IsActive());
    Tap("保存场景");
    EXPECT_TRUE(Heard("SAVE_3D"));
    Tap("读取场景");
    EXPECT_TRUE(Heard("LOAD_3D"));

    // The actor tab asks for the actor view, and the actor panel answers by showing itself.
    posted.clear();
    // `posted` was cleared just before, so Heard can only find an event that this tap caused.
    Tap("角色");
    EXPECT_TRUE(Heard("OPEN_ACTOR_VIEW"));
    EXPECT_TRUE(actor->GetObject().IsActive());
    EXPECT_FALSE(save->GetObject().IsActive()) << "one tab of the row is on at a time";

    // Turns a second toggle on before everything is closed. With the bottom row already empty, the
    // check that it is reset would pass without proving anything.
    Tap("测试");
    EXPECT_TRUE(Heard("SHOW_DEBUG_VIEW"));
    EventManager::Post(UIEvent::CLOSE_ALL_TOGGLE);
    EXPECT_FALSE(actor->GetObject().IsActive());
    // Current() is empty when no toggle of the group is on, so closing must reset the toggles as
    // well as hide the panel they opened.
    EXPECT_FALSE(lab->topGroup->Current());
    EXPECT_FALSE(lab->btmGroup->Current()) << "the bottom row is reset too";

    // Switched off by hand, the actor tab posts nothing.
    Tap("角色");
    // The first tap turns the tab on and posts OPEN_ACTOR_VIEW. Clearing between the two taps
    // leaves just the events of switching it off.
    posted.clear();
    Tap("角色");
    EXPECT_FALSE(Heard("OPEN_ACTOR_VIEW"));
    EXPECT_FALSE(actor->GetObject().IsActive());

    Tap("作品");
    Tap("作品3");
    EXPECT_TRUE(Heard("SELECT_PAINTING"));
    // Reset has two effects to keep: it posts SCENE_RESET, and it closes the painting panel that
    // the taps above opened.
    Tap("重置");
    EXPECT_TRUE(Heard("SCENE_RESET"));
    EXPECT_FALSE(PanelOf<PaintPanel>(*lab)->GetObject().IsActive());
}

TEST_F(LabPanels, TheViewFoldsToItsShowButtonAndBack) {
    const Ref<KuvoLabView> lab = OpenLab();
    // Opening the view has already added a true. Dropping it leaves the two values of this test:
    // false from folding, true from unfolding.
    leftBar.clear();
    Tap("收起");
    EXPECT_FALSE(lab->mainPanel->GetObject().IsActive());
    EXPECT_TRUE(lab->btnShowUI->GetObject().IsActive());
    EXPECT_TRUE(Matches("保存").empty()) << "the tabs fold away";
    Tap("展开");
    EXPECT_TRUE(lab->mainPanel->GetObject().IsActive());
    EXPECT_FALSE(lab->btnShowUI->GetObject().IsActive());
    EXPECT_THAT(leftBar, ElementsAre(false, true));
}

TEST_F(LabPanels, SceneSwitchesComeInOrderAndTheIkSwitchFlipsBack) {
    OpenLab();
    Tap("载入场景");
    // The index comes before the run flag: 3 from CHANGE_SCENE, then 100 from CHANGE_SCENE_RUN
    // with true.
    EXPECT_THAT(scenes, ElementsAre(3, 100));
    // This error is expected, and taking it here checks that it is the single one. The failed
    // switch does not stop the button: its next tap asks for scene 1.
    EXPECT_THAT(TakeErrors(), ElementsAre("There is no scene with index 3")) << "the lab has no loading scene";
    scenes.clear();
    Tap("载入场景");
    EXPECT_THAT(scenes, ElementsAre(1));

    // ModModel is a shared instance, so the flag is given a known value first. From true, the tap
    // on 新ik启用 makes it false and the label becomes 默认IK; the tap on that makes it true again and
    // brings the first label back.
    ModModel::Instance().isNewIkMode = true;
    Tap("新ik启用");
    EXPECT_FALSE(ModModel::Instance().isNewIkMode);
    Tap("默认IK");
    EXPECT_TRUE(ModModel::Instance().isNewIkMode);
    EXPECT_THAT(Matches("新ik启用"), testing::SizeIs(1));

    posted.clear();
    Tap("更新资源");
    EXPECT_TRUE(Heard("UPDATE_RES_CONFIG"));
    Tap("图片平面");
    EXPECT_TRUE(Heard("CREATE_PLANE"));
}

TEST_F(LabPanels, TheAssistPanelOpensOnTheSkysModeAndWritesOnlyWhenToldTo) {
    // Must be fatal: calling front() on an empty vector below would be undefined behaviour.
    ASSERT_FALSE(Lines().empty()) << "the scene has no grid object";
    const Ref<SceneLine> line = Lines().front();
    const Ref<KuvoLabView> lab = OpenLab();
    const Ref<AssistPanel> assist = PanelOf<AssistPanel>(*lab);
    // The version check's progress tips would otherwise land among the ones this test reads.
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    ASSERT_TRUE(harness);
    RunUntil([&] { return harness->labVersion == "3.1.0"; }, "the lab's version");

    // Equal ends open the flat mode, without writing to the sky.
    const Color grey{0.3f, 0.3f, 0.3f, 1};
    // The sky is set before the tab is tapped, because the panel chooses its mode from the two
    // colours at the moment it opens.
    line->skStartColor = line->skEndColor = grey;
    Tap("辅助工具");
    EXPECT_TRUE(assist->fillTog->IsOn());
    EXPECT_FALSE(assist->gradientTog->IsOn());
    EXPECT_EQ(assist->fillImg->color, grey);

    // In flat mode, a gradient swatch opens no picker.
    if (ColorUiTools::KuvoColorPickerView::view())
        ColorUiTools::KuvoColorPickerView::view()->GetObject().SetActive(false);
    // The click handler is called directly, without a tap, so what is tested is the handler's own
    // check of the mode. The picker was hidden above, so an active one afterwards could only come
    // from this call.
    assist->OnGradient1BtnClick();
    EXPECT_TRUE(!ColorUiTools::KuvoColorPickerView::view() ||
                !ColorUiTools::KuvoColorPickerView::view()->GetObject().IsActive());
    assist->OnFillBtnClick();
    // The picker is shared and reports through its `action`. Both are checked before the call
    // below, since invoking an empty std::function throws.
    ASSERT_TRUE(ColorUiTools::KuvoColorPickerView::view() && ColorUiTools::KuvoColorPickerView::view()->action);
    const Color red{1, 0, 0, 1};
    // Calls the action as the picker does when a colour is chosen. In flat mode one choice has to
    // reach three places: both ends of the sky and the swatch.
    ColorUiTools::KuvoColorPickerView::view()->action(red);
    EXPECT_EQ(line->skStartColor, red);
    EXPECT_EQ(line->skEndColor, red);
    EXPECT_EQ(assist->fillImg->color, red);
    ColorUiTools::KuvoColorPickerView::view()->GetObject().SetActive(false);

    // A difference of 1e-5 in one channel opens the gradient mode.
    Tap("辅助工具");
    // The tap before this closed the panel and the one after opens it again, so the mode is chosen
    // anew: start {1, 0, 0, 1} against end {1, 0.00001, 0, 1}. A comparison with a coarser
    // tolerance would call them equal and open the flat mode.
    line->skEndColor = {1, 1e-5f, 0, 1};
    Tap("辅助工具");
    EXPECT_TRUE(assist->gradientTog->IsOn());
    EXPECT_EQ(assist->gradientImg1->color, red);
    EXPECT_EQ(line->skEndColor, (Color{1, 1e-5f, 0, 1})) << "opening the panel writes nothing";

    // Switching the mode to flat makes the sky the flat swatch's colour.
    Tap("纯色");
    // The start was red already; the end is what moves, its green going from 0.00001 back to 0.
    EXPECT_EQ(line->skStartColor, red);
    EXPECT_EQ(line->skEndColor, red);

    tips.clear();
    Tap("定位器");
    // The index counts from 0, so 2 is the third entry, whose text 注解 is the second tip. The list
    // is one shared object: the tap on 角度 fills it anew, and index 0 then belongs to that list.
    VerticalLayoutView::view()->OnItemClick(2);
    Tap("角度");
    VerticalLayoutView::view()->OnItemClick(0);
    EXPECT_THAT(tips, ElementsAre("定位器", "注解", "角度")) << "a view angle names nothing";
}

TEST_F(LabPanels, TheVersionCheckShowsItsProgressAndKeepsTheAnswer) {
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    ASSERT_TRUE(harness);
    OpenLab();
    // The answer arrives over several frames, so the requests and tips are read after the version
    // has been stored.
    RunUntil([&] { return harness->labVersion == "3.1.0"; }, "the lab's version");
    EXPECT_THAT(server.Requests(),
                testing::Contains(testing::Field(&StandInServer::Request::path, testing::EndsWith("/versionLab.txt"))));
    // Guards the iterator arithmetic on the next line, since end() - 2 needs at least two
    // elements. Only the last two tips are compared, as the number of progress steps before them
    // is not fixed here.
    ASSERT_GE(tips.size(), 2u);
    EXPECT_THAT(std::vector(tips.end() - 2, tips.end()), ElementsAre("加载中:100%", ""));

    // A failed request leaves the version as it was.
    server.AnswerOtherwise({"gone", 404});
    // The server still remembers the first view's requests, so the wait below needs this count to
    // recognise a new one.
    const std::size_t asked = server.Requests().size();
    OpenLab();
    std::vector<std::string> errors;
    RunUntil(
        [&] {
            // TakeErrors is called again on every pass of the wait, so what it returns is
            // collected outside the lambda; an error taken on an early pass would otherwise be
            // lost to the final check.
            for (std::string& error : TakeErrors()) errors.push_back(std::move(error));
            // Waits for the request and for its error. Stopping at the request alone would compare
            // the version before the failure had been handled.
            return server.Requests().size() > asked && !errors.empty();
        },
        "the second check's failure");
    EXPECT_EQ(harness->labVersion, "3.1.0");
    EXPECT_THAT(errors, ElementsAre(testing::HasSubstr("404")));
}

}  // namespace
}  // namespace Kuvo3
