// The clip, 3D-layer and saved-scene panels, opened from the top menu and driven by taps: their rows and markers,
// their buttons' states and what each does to the artwork store.

#include "ui/panels/artwork/artwork_panels.h"

#include <gmock/gmock.h>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/ui_probe.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/focus/rt_focus_camera.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::Optional;

class ArtworkPanels : public CoordinatorTest {
protected:
    explicit ArtworkPanels(const Device& device = Device{}) : CoordinatorTest(device) {
        RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the first scene");
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        TakeErrors();
    }

    static KuvoLabArchiveCom& Store() { return *KuvoLabArchiveCom::Get(); }

    /// The labels of the list's rows, top to bottom, and the one that carries the in-use marker.
    static std::vector<std::string> Rows(const ArtworkLevelPanel& panel) {
        std::vector<std::pair<float, std::string>> placed;
        for (const auto& [key, row] : panel.rows) {
            placed.emplace_back(-row->GetObject().GetComponent<RectTransform>()->AnchoredPosition().y,
                                panel.RowLabel(key) + (row->circel->IsActive() ? "*" : ""));
        }
        std::ranges::sort(placed);
        std::vector<std::string> labels;
        for (auto& [y, label] : placed) labels.push_back(std::move(label));
        return labels;
    }

    /// Whether each of the panel's buttons with these labels takes a tap.
    static std::vector<bool> Enabled(const ArtworkLevelPanel& panel, std::initializer_list<std::string_view> labels) {
        std::vector<bool> enabled;
        for (const std::string_view label : labels) {
            std::optional<bool> found;
            for (const auto* list : {&panel.topButtons, &panel.leftButtons}) {
                for (const Ref<CommonButton>& button : *list) {
                    if (button->view->GetText() == label) found = button->CurrentState() != ButtonState::Disable;
                }
            }
            if (!found) ADD_FAILURE() << "No button " << label;
            enabled.push_back(found.value_or(false));
        }
        return enabled;
    }

    static const pb::KuvoLabArtWork& Artwork() { return *Store().CurrentArtWork(); }

    /// Puts the starter library's door into the scene, so that a saved scene holds something.
    void AddDoor() {
        pb::AddProp prop;
        prop.set_id("pro_door");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_door.kvb").string());
        Queue(prop);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
    }

    std::vector<std::string> tips;
    /// What the message line shows now.
    std::string Line() const { return Manager()->feedback->curCommand.text; }
};

TEST_F(ArtworkPanels, TheSavedScenePanelSavesAsNewLoadsAndRefusesASaveDuringTheLoad) {
    ASSERT_EQ(Store().GetCurrentArtWorkName(), "1");
    Tap("保存读取");
    const SaveLoadView& panel = *Manager()->saveLoadView;
    ASSERT_TRUE(panel.IsShowing());
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01*"));
    EXPECT_THAT(Enabled(panel, {"保存", "删除", "复制", "读取", "另存", "新建"}),
                ElementsAre(false, false, false, false, true, true));

    Tap("另存");
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01*", "存档_02"));
    EXPECT_THAT(Store().GetArchivesNameOfCurrentLayer(), Optional(ElementsAre("1", "2")));
    EXPECT_EQ(Store().GetCurrentArchiveName(), "1");

    Tap("存档_02");
    EXPECT_THAT(Enabled(panel, {"保存", "删除", "复制", "读取"}), ElementsAre(true, true, true, true));
    // Two clicks in one frame, as the buttons post them: "读取", and "保存" before the stored scene stands, which
    // would put the old scene into the slot just loaded.
    const auto click = [](std::string label) {
        EventManager::Post(EventKey<bool, std::any>{"ON_SAVELOAD_VIEW_BUTTON_CLICK"}, true, std::any(std::move(label)));
    };
    click("读取");
    EXPECT_EQ(Store().GetCurrentArchiveName(), "2");
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01", "存档_02*"));
    ASSERT_TRUE(SceneCom::Get()->IsLoading());
    const std::string before = Artwork().SerializeAsString();
    click("保存");
    EXPECT_TRUE(Artwork().SerializeAsString() == before);
    EXPECT_THAT(tips, testing::Contains("场景读取中，请稍后保存"));
    EXPECT_EQ(Line(), "未能保存：作品 1 › 片段_01 › 3D_01 › 存档_02，场景读取中，请稍后保存");
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the stored scene");
    Tap("保存");
    EXPECT_THAT(Store().GetArchivesNameOfCurrentLayer(), Optional(ElementsAre("1", "2")));

    // The tool toggles ask the coordinator for the template, face and scene editors.
    for (const auto& [label, key] :
         {std::pair{"保存模板", "SHOW_PROPOSIGN_EDIT_VIEW"}, std::pair{"表情工具", "SHOW_FACE_EDIT_VIEW"},
          std::pair{"场景工具", "SHOW_SCENE_EDIT_VIEW"}}) {
        posted.clear();
        Tap(label);
        EXPECT_TRUE(Heard(key)) << label;
    }
    TakeErrors();  // The editors may not be there to show.

    Tap("删除");
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01"));
    EXPECT_EQ(Store().GetCurrentArchiveName(), "");
    EXPECT_THAT(Enabled(panel, {"保存", "删除", "复制", "读取"}), ElementsAre(false, false, false, false));
}

// A disk that takes no more: the file and the list stay as they were, and the user reads that the save failed.
TEST_F(ArtworkPanels, ASaveThatCannotBeWrittenIsReportedKeptAndWrittenWithTheNext) {
    Tap("保存读取");
    const SaveLoadView& panel = *Manager()->saveLoadView;
    const std::string before(AsText(ReadFile(Store().PathOf("1"))));
    FailNextWrite("1.artwork");
    Tap("另存");
    TakeErrors();
    EXPECT_THAT(tips, testing::Contains("作品 1 保存失败"));
    EXPECT_EQ(Line(), "未能保存：作品 1 › 片段_01 › 3D_01 › 存档_02，作品 1 保存失败") << "the reason stays in sight";
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01*", "存档_02")) << "what was saved is not thrown away";
    EXPECT_TRUE(std::string(AsText(ReadFile(Store().PathOf("1")))) == before) << "the file stays whole";

    // The next save that can be written stores both.
    Tap("另存");
    EXPECT_THAT(Rows(panel), ElementsAre("存档_01*", "存档_02", "存档_03"));
    EXPECT_THAT(ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf("1"))
                    ->archives(0)
                    .value()
                    .layers(0)
                    .value()
                    .scenes(),
                testing::SizeIs(3));
}

TEST_F(ArtworkPanels, TheClipPanelAddsCopiesAndActivatesAClipWithItsOwnLayer) {
    Tap("总览");
    const ClipsView& panel = *Manager()->clipsView;
    EXPECT_THAT(Rows(panel), ElementsAre("片段_01*"));

    Tap("新建");
    EXPECT_THAT(Rows(panel), ElementsAre("片段_01*", "片段_02"));
    Tap("片段_02");
    Tap("复制");
    EXPECT_THAT(Rows(panel), ElementsAre("片段_01*", "片段_02", "片段_03"));
    EXPECT_EQ(MapAt(Artwork().archives(), "3").archivename(), "3");
    EXPECT_TRUE(panel.rows.at("2")->isSelected);

    posted.clear();
    Tap("激活");
    EXPECT_EQ(Artwork().curarchive(), "2");
    EXPECT_THAT(Rows(panel), ElementsAre("片段_01", "片段_02*", "片段_03"));
    std::vector<std::string> refreshes;
    for (const std::string& event : posted) {
        if (event.ends_with("_VIEW_REFRESH")) refreshes.push_back(event);
    }
    EXPECT_THAT(refreshes, ElementsAre("LAYERS_VIEW_REFRESH", "SAVE_LOAD_VIEW_REFRESH"));

    // Clip 2 has no layer: nothing is current to save into, rather than the layer of clip 1.
    EXPECT_EQ(Store().GetCurrentLayerName(), "");
    Tap("关闭");
    Tap("保存读取");
    EXPECT_THAT(Enabled(*Manager()->saveLoadView, {"另存", "新建"}), ElementsAre(false, false));
}

// "新建" needs an open artwork: a panel first shown with none takes clips again once a work is open.
TEST_F(ArtworkPanels, TheClipPanelsNewFollowsTheOpenArtworkAtEachShow) {
    ASSERT_TRUE(Store().DeleteArtWork(Store().GetCurrentArtWorkName()));
    Tap("总览");
    const ClipsView& panel = *Manager()->clipsView;
    EXPECT_THAT(Enabled(panel, {"新建"}), ElementsAre(false));
    Tap("关闭");

    Tap("新建重启");
    Tap("3D插画");
    Tap("A4", 2);
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the new work's scene");
    ASSERT_FALSE(Store().GetCurrentArtWorkName().empty());
    Tap("总览");
    EXPECT_THAT(Enabled(panel, {"新建"}), ElementsAre(true));
    Tap("新建");
    EXPECT_THAT(Rows(panel), ElementsAre("片段_01*", "片段_02"));
}

TEST_F(ArtworkPanels, TheLayerPanelFollowsTheCurrentClipOnlyWhileShown) {
    Tap("图层");
    const LayersView& panel = *Manager()->layersView;
    EXPECT_THAT(Rows(panel), ElementsAre("3D_01*"));
    Tap("新建");
    Tap("3D_02");
    Tap("激活");
    EXPECT_EQ(Store().GetCurrentLayerName(), "2");
    EXPECT_THAT(Rows(panel), ElementsAre("3D_01", "3D_02*"));

    // Hidden, it ignores its refresh; shown again, its list is rebuilt.
    Tap("关闭");
    ASSERT_TRUE(Store().AddLayer("10"));
    EventManager::Post(UIEvent::LAYERS_VIEW_REFRESH);
    EXPECT_EQ(panel.rows.size(), 2u);
    Tap("图层");
    EXPECT_THAT(Rows(panel), ElementsAre("3D_01", "3D_02*", "3D_10"));

    // The next key follows the largest number, not the count.
    Tap("新建");
    EXPECT_THAT(Rows(panel), ElementsAre("3D_01", "3D_02*", "3D_10", "3D_11"));
    Tap("3D_02");
    Tap("删除");
    EXPECT_EQ(Store().GetCurrentLayerName(), "");
    EXPECT_THAT(Enabled(panel, {"删除", "复制", "激活"}), ElementsAre(false, false, false));
}

// Deleting the clip in use takes its layers and saved scenes out of use: the panels below list nothing and offer no
// button that the store would refuse, until another clip is made current.
TEST_F(ArtworkPanels, DeletingTheClipInUseEmptiesThePanelsBelowAndDisablesWhatTheyCannotDo) {
    Tap("保存读取");
    const SaveLoadView& saves = *Manager()->saveLoadView;
    Tap("存档_01");
    Tap("关闭");
    Tap("图层");
    const LayersView& layers = *Manager()->layersView;
    Tap("关闭");

    Tap("总览");
    Tap("新建");
    Tap("片段_01");
    Tap("删除");
    EXPECT_EQ(Store().GetCurrentClipName(), "");
    Tap("关闭");

    Tap("图层");
    EXPECT_THAT(Rows(layers), testing::IsEmpty());
    EXPECT_THAT(Enabled(layers, {"新建"}), ElementsAre(false));
    Tap("关闭");
    Tap("保存读取");
    EXPECT_THAT(Rows(saves), testing::IsEmpty());
    EXPECT_THAT(Enabled(saves, {"保存", "另存", "新建", "删除", "读取"}),
                ElementsAre(false, false, false, false, false));
    EXPECT_EQ(saves.placeLine->GetText(), "作品 1");
    Tap("关闭");

    // With another clip in use, the layer panel makes layers in it again.
    Tap("总览");
    Tap("片段_02");
    Tap("激活");
    Tap("关闭");
    Tap("图层");
    EXPECT_THAT(Enabled(layers, {"新建"}), ElementsAre(true));
    Tap("新建");
    EXPECT_THAT(Rows(layers), ElementsAre("3D_01"));
    EXPECT_THAT(Store().GetLayersNameOfCurrentClip(), Optional(ElementsAre("1")));
}

TEST_F(ArtworkPanels, AnActionThatNeedsARowDoesNothingWithoutOne) {
    Tap("总览");
    Tap("关闭");
    const std::pair<const char*, const char*> cases[] = {
        {"ON_CLIPS_VIEW_BUTTON_CLICK", "激活"},    {"ON_CLIPS_VIEW_BUTTON_CLICK", "删除"},
        {"ON_CLIPS_VIEW_BUTTON_CLICK", "复制"},    {"ON_SAVELOAD_VIEW_BUTTON_CLICK", "保存"},
        {"ON_SAVELOAD_VIEW_BUTTON_CLICK", "读取"}, {"ON_LAYER_VIEW_BUTTON_CLICK", "复制"},
    };
    EventManager::Post(UIEvent::SHOW_SAVELOAD_PANEL, false);
    EventManager::Post(UIEvent::SHOW_LAYER_PANEL, false);
    const std::string before = Artwork().SerializeAsString();
    log.TakeLines();
    for (const auto& [key, label] : cases) {
        EventManager::Post(EventKey<bool, std::any>{key}, true, std::any(std::string(label)));
        EXPECT_TRUE(Artwork().SerializeAsString() == before) << key << " " << label;
    }
    for (const std::string& line : log.TakeLines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr("VIEW_REFRESH")));
}

TEST_F(ArtworkPanels, ThePanelStandsByTheRightEdgeWithItsRowsStackedDown) {
    Tap("保存读取");
    Tap("另存");
    const SaveLoadView& panel = *Manager()->saveLoadView;
    const Rect parent = panel.mainArea->Parent()->WorldRect();
    EXPECT_LE(panel.mainArea->WorldRect().Max().x, parent.Max().x);
    EXPECT_GT(panel.mainArea->WorldRect().Max().x, parent.Max().x - 140);
    EXPECT_LE(panel.mainArea->WorldRect().height, parent.height);
    EXPECT_FLOAT_EQ(panel.rightArea->SizeDelta().y, 2 * 84.27f);
    const RectTransform& second = *panel.rows.at("2")->GetObject().GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(second.AnchoredPosition().x, 2.71f);
    EXPECT_FLOAT_EQ(second.AnchoredPosition().y, -2 * 84.27f);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

class ArtworkTemplates : public CoordinatorTest {};

template <class Panel>
void ExpectArtworkTemplate() {
    const std::string_view path = Panel::templatePath;
    const Ref<SceneObject> root = Resources::Instantiate(path);
    const Ref<Panel> panel = root->GetComponent<Panel>();
    ASSERT_TRUE(panel) << path;
    EXPECT_EQ(panel->mainArea, root->GetComponent<RectTransform>()) << path;
    for (const auto& [name, area] : {std::pair{"topArea", panel->topArea}, std::pair{"leftArea", panel->leftArea},
                                     std::pair{"rightArea", panel->rightArea}}) {
        ASSERT_TRUE(area) << path << " lacks " << name;
        EXPECT_EQ(area->GetObject().name, name) << path;
    }
    const Ref<Transform> window = root->GetTransform().Find("scrollRect");
    ASSERT_TRUE(window) << path << " lacks scrollRect";
    const Ref<ScrollView> scroll = window->GetObject().GetComponent<ScrollView>();
    ASSERT_TRUE(scroll) << path;
    EXPECT_EQ(scroll->content, panel->rightArea) << path;
}

TEST_F(ArtworkTemplates, EachPanelCarriesItsFourAreasAndAListThatScrolls) {
    ExpectArtworkTemplate<ClipsView>();
    ExpectArtworkTemplate<LayersView>();
    ExpectArtworkTemplate<SaveLoadView>();
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(ArtworkPanels, ANewWorkMakesTheNextArtworkOnAnEmptySceneAndLeavesTheFirstAlone) {
    AddDoor();
    ASSERT_TRUE(Store().SaveArchive("1"));
    const std::filesystem::path first = Store().PathOf("1");
    const std::string before(AsText(ReadFile(first)));

    // The top menu's pop-up: a new illustration of page size A4, upright.
    Tap("新建重启");
    ASSERT_FALSE(Matches("3D插画").empty()) << "the new-work pop-up is missing";
    Tap("3D插画");
    Tap("A4", 2);
    RunUntil([] { return !SceneCom::Get()->IsLoading() && !Ring::Get().GetGoEntityCom<ArchiveProp>(); },
             "the new work's scene");

    EXPECT_THAT(Store().GetLocalArtWorkName(), testing::UnorderedElementsAre("1", "2"));
    EXPECT_EQ(Store().GetCurrentArtWorkName(), "2");
    const pb::KuvoLabArtWork& fresh = Artwork();
    const pb::KuvoScene& scene = MapAt(MapAt(MapAt(fresh.archives(), "1").layers(), "1").scenes(), "1");
    EXPECT_EQ(scene.archiveuuid(), "1");
    EXPECT_TRUE(scene.isempty());
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), "2");
    EXPECT_TRUE(std::string(AsText(ReadFile(first))) == before);
}

// After a fresh start the first new work is artwork 1, which the start made and nothing was saved into, so that its
// first entry writes 1.artwork; the panel and the feedback line name what was saved in the words of the lists, and the
// line still shows it after a frame that stalled.
TEST_F(ArtworkPanels, TheFirstNewWorkTakesTheEmptyArtworkAndEachSaveSaysWhatItWrote) {
    ASSERT_EQ(Store().GetLocalArtWorkName(), std::vector<std::string>{"1"});
    Tap("新建重启");
    Tap("3D插画");
    Tap("A4", 2);
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the new work's scene");
    EXPECT_EQ(Store().GetLocalArtWorkName(), std::vector<std::string>{"1"}) << "no empty artwork is left behind";
    ASSERT_EQ(Store().GetCurrentArtWorkName(), "1");

    AddDoor();
    Tap("保存读取");
    const SaveLoadView& panel = *Manager()->saveLoadView;
    EXPECT_EQ(panel.placeLine->GetText(), "作品 1 › 片段_01 › 3D_01");
    Tap("存档_01");
    tips.clear();
    Tap("保存");
    const auto saved = ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf("1"));
    ASSERT_TRUE(saved);
    const pb::KuvoScene& entry = MapAt(MapAt(MapAt(saved->archives(), "1").layers(), "1").scenes(), "1");
    EXPECT_TRUE(std::ranges::any_of(entry.nodes(), [](const auto& node) { return node.id() == "pro_door"; }))
        << "存档_01 of 作品 1 is in 1.artwork";
    const std::string told = "已保存：作品 1 › 片段_01 › 3D_01 › 存档_01";
    EXPECT_THAT(tips, ElementsAre(told));
    EXPECT_THAT(panel.outcomeLine->GetText(), testing::StartsWith("已保存 存档_01  "));
    RunFrames(1, 4.0);  // A frame as long as a slow save.
    RunFrames();
    EXPECT_EQ(Manager()->feedback->commandField->GetText(), told) << "the line outlasts a frame that stalled";
    RunSeconds(3.5);
    EXPECT_NE(Manager()->feedback->commandField->GetText(), told) << "for a few seconds";

    // The next new work has an artwork of its own, and the panel says so.
    Tap("关闭");
    Tap("新建重启");
    Tap("3D插画");
    Tap("A4", 2);
    RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the second work's scene");
    EXPECT_EQ(Store().GetCurrentArtWorkName(), "2");
    Tap("保存读取");
    EXPECT_EQ(panel.placeLine->GetText(), "作品 2 › 片段_01 › 3D_01");
    EXPECT_EQ(panel.outcomeLine->GetText(), "") << "nothing has been saved in it yet";
}

TEST_F(ArtworkPanels, ASavedSceneOpenedOverTheStartScreenComesToTheFront) {
    AddDoor();
    ASSERT_TRUE(Store().SaveArchive("1"));

    // As after a restart: the start screen over the view, the saved scene opened from the top menu's panel.
    Tap("退出工具");
    const KuvoLab::KuvoLabOpenUI& start = *KuvoLab::KuvoLabManager::openUI();
    ASSERT_TRUE(start.IsShowing());
    Tap("保存读取");
    Tap("存档_01");
    Tap("读取");
    RunUntil([] { return !SceneCom::Get()->IsLoading() && Ring::Get().GetGoEntityCom<ArchiveProp>(); },
             "the saved scene");
    EXPECT_FALSE(start.IsShowing()) << "the start screen still covers the scene just opened";
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// A work keeps the canvas it was made on: its saved scene opens on a page of that shape after a new work of another
// shape, and after a restart, when the run before has left nothing but its files.
class ArtworkCanvas : public ArtworkPanels {
protected:
    using ArtworkPanels::ArtworkPanels;

    /// Width over height of the page that the editor opened last.
    float PageShape() const {
        const pb::Size page = LastQueued<pb::OpenPainting>().pagesize();
        return page.width() / page.height();
    }

    /// A new illustration of that shape from the start screen's landscape row, on its page.
    void StartWork(std::string_view shape) {
        Tap("退出工具");
        queued.clear();
        Tap(shape, 1);
        RunUntil([this] { return !SceneCom::Get()->IsLoading() && !QueuedOf("OpenPainting").empty(); }, "the page");
        RunFrames(3);
    }

    /// Opens the first saved scene of the open artwork from the save panel, and waits for its page.
    void ReadFirstSave() {
        Tap("保存读取");
        Tap("存档_01");
        queued.clear();
        Tap("读取");
        RunUntil([this] { return !SceneCom::Get()->IsLoading() && !QueuedOf("OpenPainting").empty(); }, "the page");
        RunFrames(3);
        Tap("关闭");
    }

    std::vector<std::string> QueuedOf(std::string_view method) const {
        std::vector<std::string> methods = QueuedMethods();
        std::erase_if(methods, [method](const std::string& name) { return name != method; });
        return methods;
    }

    static constexpr float kWide = 16.0f / 9, kScreen = 1080.0f / 2340;
};

TEST_F(ArtworkCanvas, ASavedWorkOpensOnItsCanvasAfterANewWorkOfAnotherShape) {
    StartWork("16:9");
    const std::string wide = Store().GetCurrentArtWorkName();
    EXPECT_NEAR(PageShape(), kWide, 0.01f);
    AddDoor();
    Tap("保存读取");
    Tap("存档_01");
    Tap("保存");
    Tap("关闭");

    StartWork("4:3");
    ASSERT_NE(Store().GetCurrentArtWorkName(), wide);
    EXPECT_NEAR(PageShape(), 4.0f / 3, 0.01f);

    // The wide work again, from the top menu's list of works, and its saved scene.
    Tap("新建重启");
    Tap("作品");
    Tap(wide);
    Tap("激活");
    Tap("新建重启");
    ASSERT_EQ(Store().GetCurrentArtWorkName(), wide);
    ReadFirstSave();
    ASSERT_TRUE(Ring::Get().GetGoEntityCom<ArchiveProp>()) << "the saved scene";
    EXPECT_NEAR(PageShape(), kWide, 0.01f) << "the saved work opened on the page of the work before";
}

/// The files that a first run leaves in its folder, by their paths in it: a wide work with a door, saved in its first
/// slot. With `older`, the work's file is rewritten as it was before works kept their canvas.
std::vector<std::pair<std::filesystem::path, std::string>> FilesOfAWideWork(bool older) {
    struct FirstRun final : ArtworkCanvas {
        void TestBody() override {}
        std::vector<std::pair<std::filesystem::path, std::string>> Make(bool older) {
            StartWork("16:9");
            AddDoor();
            Tap("保存读取");
            Tap("存档_01");
            Tap("保存");
            if (older) {
                pb::KuvoLabArtWork artwork = Artwork();
                artwork.clear_canvas();
                EXPECT_TRUE(ProtocalTools::WriteMsgToFile(Store().PathOf(artwork.artworkname()), artwork));
            }
            std::vector<std::pair<std::filesystem::path, std::string>> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
                if (!entry.is_regular_file()) continue;
                files.emplace_back(std::filesystem::relative(entry.path(), home.Path()),
                                   std::string(AsText(ReadFile(entry.path()))));
            }
            return files;
        }
    };
    return FirstRun().Make(older);
}

class ArtworkCanvasAfterARestart : public ArtworkCanvas {
protected:
    explicit ArtworkCanvasAfterARestart(bool older = false) : ArtworkCanvas(Device{.files = FilesOfAWideWork(older)}) {}
};

class ArtworkCanvasAfterARestartOfAnOlderFile : public ArtworkCanvasAfterARestart {
protected:
    ArtworkCanvasAfterARestartOfAnOlderFile() : ArtworkCanvasAfterARestart(true) {}
};

TEST_F(ArtworkCanvasAfterARestart, TheWorkEditedLastAndItsSavedSceneOpenOnItsCanvas) {
    ASSERT_EQ(Store().GetCurrentArtWorkName(), "1");
    EXPECT_NEAR(PageShape(), kWide, 0.01f) << "the work shown at the start";
    ReadFirstSave();
    EXPECT_NEAR(PageShape(), kWide, 0.01f) << "the saved scene";
}

// A file written before works kept their canvas opens as it always did: on a page of the screen's shape.
TEST_F(ArtworkCanvasAfterARestartOfAnOlderFile, ItsSavedSceneOpensOnAPageOfTheScreensShape) {
    ASSERT_EQ(Store().GetCurrentArtWorkName(), "1");
    ReadFirstSave();
    ASSERT_TRUE(Ring::Get().GetGoEntityCom<ArchiveProp>()) << "the saved scene";
    EXPECT_NEAR(PageShape(), kScreen, 0.01f);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

/// Where the view stands and where it looks, in the world.
Pose ViewPose() { return World::Com<LayerCom>()->mainCamera()->GetTransform().WorldPose(); }

void ExpectSameView(const Pose& shown, const Pose& saved, std::string_view road) {
    EXPECT_THAT(shown.position, IsNear(saved.position, 1e-3f)) << road;
    EXPECT_LT(RotationAngle(shown.rotation, saved.rotation), 0.05f) << road;
}

// A work framed by dragging the view is saved with that view, and every way back to it shows it again: its entry in
// the save panel, the local scene of Ctrl+S, an autosave and a host's load.
class SavedView : public ArtworkCanvas {
protected:
    /// A new wide work, its view dragged round and up, as a person frames the figures.
    Pose FrameTheView() {
        StartWork("16:9");
        EXPECT_EQ(World::Com<CameraCom>()->curVCameraId, "c_1") << "the page is seen through a camera of the scene";
        const Pose before = ViewPose();
        MouseDrag({540, 1170}, {{60, 0}, {60, 0}, {60, 20}, {60, 20}});
        RunSeconds(1);  // The orbit eases out.
        EXPECT_GT(Distance(ViewPose().position, before.position), 0.1f) << "the drag moved the view";
        return ViewPose();
    }

    /// Another drag, so that what comes back cannot be the view that was left.
    void DragElsewhere() {
        MouseDrag({540, 1170}, {{-90, 0}, {-90, -30}});
        RunSeconds(1);
    }

    void AwaitLoad() {
        RunUntil([this] { return !SceneCom::Get()->IsLoading() && !QueuedOf("OpenPainting").empty(); }, "the page");
        RunSeconds(0.5);
    }
};

TEST_F(SavedView, TheSaveOfTheSavePanelTheLocalSceneAnAutosaveAndAHostsLoadEachBringTheViewBack) {
    const Pose framed = FrameTheView();
    Tap("保存读取");
    Tap("存档_01");
    Tap("保存");
    Tap("关闭");
    const std::filesystem::path folder = DataFolder() / "self" / "KuvoScene" / "tmp";
    KuvoLab::Kuvo3TestCom::Get()->AutoSaveKuvoScene();
    Input::FeedKey(Key::LeftControl, true);
    RunFrames();
    Input::FeedKey(Key::S, true);
    RunFrames();
    Input::FeedKey(Key::S, false);
    Input::FeedKey(Key::LeftControl, false);
    RunFrames(3);
    const std::filesystem::path local = KuvoLab::Kuvo3TestCom::Get()->scenePath;
    ASSERT_TRUE(std::filesystem::exists(local)) << "Ctrl+S wrote the local scene";
    EXPECT_THAT(tips, testing::Contains(testing::StartsWith("已保存本地场景："))) << "and said so";

    DragElsewhere();
    ReadFirstSave();
    ExpectSameView(ViewPose(), framed, "the save panel's entry");

    DragElsewhere();
    queued.clear();
    KuvoLab::Kuvo3TestCom::Get()->LoadKuvoScene();
    AwaitLoad();
    ExpectSameView(ViewPose(), framed, "the local scene");

    // The autosave, from the scene maker's list of them.
    DragElsewhere();
    std::vector<std::filesystem::path> autosaves;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) autosaves.push_back(entry.path());
    ASSERT_EQ(autosaves.size(), 1u);
    TapCategory(".");
    Tap("临时存档");
    queued.clear();
    Tap(autosaves[0].stem().string());
    AwaitLoad();
    ExpectSameView(ViewPose(), framed, "the autosave");

    // A host that opens the local scene's file.
    DragElsewhere();
    queued.clear();
    Send(Msg<pb::LoadKuvoScene>(fmt::format(R"({{"path": "{}"}})", local.string())));
    AwaitLoad();
    ExpectSameView(ViewPose(), framed, "the host's load");
}

}  // namespace
}  // namespace Kuvo3
