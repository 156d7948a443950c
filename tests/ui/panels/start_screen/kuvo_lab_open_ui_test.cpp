// The start screen: a new illustration of each page shape, the library's templates by category with their icons,
// viewing an imported model, and its template.

#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "animation/appreciation/appreciation_mode_com.h"
#include "common/tools/platform_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "import/service/model_import_com.h"
#include "messages/ordered_map.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/desktop_device.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/model_import/model_files.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class StartScreen : public CoordinatorTest {
protected:
    // The checks set the library's templates themselves, once its own have come and been shown.
    StartScreen() {
        Screen().Show();
        RunUntil([] { return Screen().ConfigRead() && Screen().IconsSettled(); }, "the library's templates");
        Screen().preposingConfig.clear();
        Screen().iconCache.clear();
        RunFrames();
        TakeErrors();
    }

    static KuvoLabOpenUI& Screen() { return *KuvoLabManager::openUI(); }
    static KuvoLabArchiveCom& Store() { return *World::Com<KuvoLabArchiveCom>(); }
    template <class Message>
    std::vector<Message> AllQueued() const {
        std::vector<Message> messages;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor()))
                messages.push_back(Unpack<Message>(command.details()));
        }
        return messages;
    }

    /// A reply of the library with `count` templates of the actor category.
    static std::string Reply(int count) {
        std::string templates;
        for (int i = 0; i < count; ++i) {
            templates += fmt::format(R"({}"preposing/actor/t{}.kvm": "模板{}")", i ? "," : "", i, i);
        }
        return fmt::format(R"({{"data": {{"Actor": {{{}}}, "Prop": {{}}}}}})", templates);
    }
    /// The view-only mode shows its own rows with nothing over them, and its "退出" brings the start screen back
    /// over the rows of the work.
    void ExpectViewedThenLeft() {
        RunFrames(2);
        EXPECT_FALSE(Screen().IsShowing());
        EXPECT_TRUE(World::Com<AppreciationModeCom>()->isAppreciationPreMode);
        EXPECT_THAT(Matches("创作模式"), testing::SizeIs(1));
        Tap("退出");
        EXPECT_FALSE(Screen().IsShowing()) << "the screen waits for the mode to end";
        RunSeconds(0.1);
        EXPECT_TRUE(Screen().IsShowing());
        EXPECT_FALSE(World::Com<AppreciationModeCom>()->isAppreciationPreMode);
        EXPECT_THAT(Matches("创作模式"), testing::IsEmpty());
        EXPECT_THAT(Matches("新建重启"), testing::SizeIs(1));
    }
    static std::vector<size_t> RowLengths() {
        std::vector<size_t> lengths;
        for (const Ref<ButtonGroup>& row : Screen().buttonGroups) lengths.push_back(row->buttonList->size());
        return lengths;
    }
};

TEST_F(StartScreen, APageShapeStartsANewIllustrationOfItsSizeAndHidesTheScreen) {
    struct Case {
        const char* orientation;
        const char* preset;
        std::pair<int, int> page;
    };
    const Case cases[] = {
        {"横屏", "16:9", {16, 9}},          {"竖屏", "16:9", {9, 16}},          {"横屏", "2.39:1", {239, 100}},
        {"竖屏", "设备尺寸", {1080, 2340}}, {"横屏", "设备尺寸", {2340, 1080}}, {"竖屏", "1:1", {1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Screen().PageSize(c.orientation, c.preset), c.page) << c.preset;
    EXPECT_EQ(Screen().PageSize("横屏", "5:4"), std::nullopt);

    std::vector<std::string> steps;
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP,
                                   [&](const int& row) { steps.push_back(fmt::format("remove top {}", row)); });
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM,
                                   [&](const int& row) { steps.push_back(fmt::format("remove bottom {}", row)); });
    EventManager::AddEventListener(
        UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, [&](const int& row, const std::string& label, const ButtonParams& state) {
            if (label == "新建重启") {
                steps.push_back(fmt::format("{} {} {}", row, label, static_cast<int>(state.beginState)));
            }
        });
    EventManager::AddEventListener(MainEvent::SCENE_RESET, [&] { steps.push_back("reset"); });

    // The landscape row comes first; both rows offer every shape.
    queued.clear();
    received.clear();
    Tap("4:3", 1);
    EXPECT_THAT(steps, ElementsAre("remove top 1", "remove bottom 1", "0 新建重启 5", "reset"));
    EXPECT_FALSE(Screen().IsShowing());

    // The new work's page opens at the shape chosen, after the empty scene of a new artwork has loaded.
    RunUntil([this] { return !AllQueued<pb::OpenPainting>().empty(); }, "the new page");
    const pb::OpenPainting page = AllQueued<pb::OpenPainting>().back();
    EXPECT_NEAR(page.pagesize().width() / page.pagesize().height(), 4.0f / 3, 0.01f);
    const std::string current = Store().GetCurrentArtWorkName();
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(Preferences::GetString("lastEditArtworkName"), current);
    const pb::KuvoLabArtWork stored =
        ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf(current)).value();
    EXPECT_EQ(stored.artworkname(), current);
    EXPECT_EQ(stored.curarchive(), "1");
    const pb::KuvoLabLayer3D& layer = MapAt(MapAt(stored.archives(), "1").layers(), "1");
    EXPECT_EQ(layer.curscene(), "1");
    EXPECT_TRUE(MapAt(layer.scenes(), "1").isempty());
    const std::vector<std::string> methods = ReceivedMethods();
    const auto finished = std::ranges::find(methods, "LoadKuvoSceneFinished");
    ASSERT_NE(finished, methods.end());
    EXPECT_NE(std::find(finished, methods.end(), "SceneSnapshot"), methods.end());
}

TEST_F(StartScreen, AnOfficialTemplateIsFetchedAndEnteredInTheViewOnlyMode) {
    // The library's server offers one template of the scene category, a category that the screen does not open on.
    StandInServer library;
    PlatformTools::SetKuvoTestServerAddr(library.Address());
    const std::string offer = nlohmann::json{{"data", {{"md5", "m1"}, {"url", library.Address() + "/file"}}}}.dump();
    library.Answer("/assets/get-assets", {offer, 200, "application/json"});
    library.Answer("/file",
                   {Msg<pb::DIYPreposing>(R"({"frames": [{}]})").SerializeAsString(), 200, "application/octet-stream"});
    Screen().OnPreposingType(R"({"data": {"Scene": {"preposing/scene/blocks.kvm": "积木"}}})");
    RunUntil([] { return Screen().IconsSettled(); }, "the template's icon");
    Tap("场景");
    RunFrames(2);
    queued.clear();
    posted.clear();
    Tap("积木");
    RunUntil([this] { return !AllQueued<pb::AppreciatePreposingOperation>().empty(); }, "the template");
    const pb::AppreciatePreposingOperation enter = AllQueued<pb::AppreciatePreposingOperation>().back();
    EXPECT_EQ(enter.opertype(), pb::AppreciatePreposingOperation::Enter);
    EXPECT_EQ(enter.pid(), "blocks");
    EXPECT_TRUE(std::filesystem::is_regular_file(enter.path())) << enter.path();

    // The screen gives way to the template; a moment later the menus follow the view-only mode, and the view goes
    // to the template's camera.
    EXPECT_FALSE(Screen().IsShowing());
    EXPECT_FALSE(Heard("AppreciationPreposignView_initKey"));
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("AppreciationPreposignView_initKey"));
    EXPECT_TRUE(Heard("SHOW_LEFT_BAR"));
    EXPECT_TRUE(Heard("UPDATE_VIEWMODE"));
    ExpectViewedThenLeft();
    EXPECT_THAT(Matches("积木"), testing::SizeIs(1)) << "back on the category that the template came from";
    TakeErrors();
}

TEST_F(StartScreen, ACategoryShowsItsTemplatesInRowsOfSevenOnceTheIconsHaveSettled) {
    Screen().OnPreposingType(Reply(15));
    EXPECT_EQ(Screen().iconCache.size(), 15u);
    // No server answers here: the wait for the icons ends by itself, and the rows come without them.
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    EXPECT_TRUE(Screen().IconsSettled());
    ASSERT_THAT(RowLengths(), ElementsAre(7, 7, 1));
    const Ref<CommonButton> first = (*Screen().buttonGroups[0]->buttonList)[0];
    EXPECT_EQ(first->GetObject().name, "模板0");

    // A category without templates says so in their place.
    Tap("道具");
    ASSERT_THAT(RowLengths(), ElementsAre(1));
    const Ref<CommonButton> note = (*Screen().buttonGroups[0]->buttonList)[0];
    EXPECT_EQ(note->GetObject().name, "暂无内容");
    EXPECT_EQ(note->CurrentState(), ButtonState::Disable);
    const std::vector<Ref<CommonButton>>& categories = *Screen().officialButtonGroup->buttonList;
    ASSERT_EQ(categories.size(), 7u);
    std::vector<std::string> selected;
    for (const Ref<CommonButton>& category : categories) {
        if (category->CurrentState() == ButtonState::Selected) selected.push_back(category->GetObject().name);
    }
    EXPECT_THAT(selected, ElementsAre("道具"));
    Tap("角色");
    EXPECT_THAT(RowLengths(), ElementsAre(7, 7, 1));

    // A reply that is no configuration leaves the category row alone.
    Screen().OnPreposingType("<html>");
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("cannot be read")));
}

// Icons that come after the wait has ended fill in the pictures and leave the user on the category they chose.
TEST_F(StartScreen, IconsThatComeLateKeepTheCategoryShown) {
    Screen().OnPreposingType(Reply(3));
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    ASSERT_TRUE(Screen().IconsSettled());
    Tap("道具");
    const Bytes png = EncodePng(Image(4, 4, {200, 10, 10, 255}));
    for (int i = 0; i < 3; ++i) {
        Screen().OnIcon(fmt::format("preposing/actor/t{}.kvm", i), std::string(png.begin(), png.end()));
    }
    RunFrames(2);
    std::vector<std::string> selected;
    for (const Ref<CommonButton>& category : *Screen().officialButtonGroup->buttonList) {
        if (category->CurrentState() == ButtonState::Selected) selected.push_back(category->GetObject().name);
    }
    EXPECT_THAT(selected, ElementsAre("道具"));
    Tap("角色");
    ASSERT_THAT(RowLengths(), ElementsAre(3));
    EXPECT_EQ((*Screen().buttonGroups[0]->buttonList)[0]->GetObject().name, "模板0");
}

// A finger that is down on a category as the late icons come still switches to it when it lifts: the icons fill in
// the pictures in place, and the rows that it pressed stay where they are.
TEST_F(StartScreen, ATapOnACategoryThatTheLateIconsMeetStillSwitchesToIt) {
    Screen().OnPreposingType(Reply(3));
    RunSeconds(KuvoLabOpenUI::kIconWaitSeconds + 0.5);
    ASSERT_TRUE(Screen().IconsSettled());
    const Ref<CommonButton> first = (*Screen().buttonGroups[0]->buttonList)[0];
    Input::FeedTouch(0, TouchPhase::Began, KuvoLab::UiProbe::Locate("道具"));
    RunFrames();
    const Bytes png = EncodePng(Image(4, 4, {200, 10, 10, 255}));
    for (int i = 0; i < 3; ++i) {
        Screen().OnIcon(fmt::format("preposing/actor/t{}.kvm", i), std::string(png.begin(), png.end()));
    }
    EXPECT_EQ((*Screen().buttonGroups[0]->buttonList)[0], first) << "the templates' buttons stay";
    EXPECT_TRUE(first->view->image && first->view->image->texture) << "with the icon filled in";
    Input::FeedTouch(0, TouchPhase::Ended, KuvoLab::UiProbe::Locate("道具"));
    RunFrames(2);
    std::vector<std::string> selected;
    for (const Ref<CommonButton>& category : *Screen().officialButtonGroup->buttonList) {
        if (category->CurrentState() == ButtonState::Selected) selected.push_back(category->GetObject().name);
    }
    EXPECT_THAT(selected, ElementsAre("道具"));
    EXPECT_THAT(Matches("暂无内容"), testing::SizeIs(1));
}

TEST_F(StartScreen, AnImportedModelIsViewedAndThenLoaded) {
    EXPECT_THAT(Matches("添加"), testing::SizeIs(1));
    queued.clear();
    EventManager::Post(EventKey<bool, std::any>{KuvoLabOpenUI::importKey}, true,
                       std::any(std::string("GlbProp!@chair")));
    const pb::AppreciatePreposingOperation enter = LastQueued<pb::AppreciatePreposingOperation>();
    EXPECT_EQ(enter.opertype(), pb::AppreciatePreposingOperation::Enter);
    EXPECT_EQ(enter.pid(), "");
    EXPECT_EQ(enter.path(), "");
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("ImportAssetOperation")));
    posted.clear();
    RunSeconds(0.1);
    const pb::ImportAssetOperation load = LastQueued<pb::ImportAssetOperation>();
    EXPECT_EQ(load.opertype(), pb::ImportAssetOperation::Load);
    EXPECT_EQ(load.opertarget(), pb::GLB_Prop);
    EXPECT_EQ(load.path(), "chair");
    EXPECT_TRUE(Heard("SHOW_LEFT_BAR"));
    EXPECT_TRUE(Heard("UPDATE_VIEWMODE"));
    ExpectViewedThenLeft();
    TakeErrors();
}

/// Whether any visible element, at any depth, shows a text that holds `part`.
bool Shows(const std::vector<KuvoLab::UiElement>& elements, std::string_view part) {
    return std::ranges::any_of(elements, [&](const KuvoLab::UiElement& element) {
        return element.label.find(part) != std::string::npos || Shows(element.children, part);
    });
}

// Picked on this screen rather than sent by a host, a refused file has no answer to carry its reason but the screen's.
TEST_F(StartScreen, AModelFileThatIsRefusedSaysWhyOnScreen) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    WriteFile(picked / "face.dae", "<COLLADA/>");
    WriteFile(picked / "broken.fbx", "not a model");
    const std::pair<const char*, const char*> kRefused[] = {
        {"face.dae", "选择了错误的文件类型"},
        {"broken.fbx", "“broken.fbx”无法读取：文件已损坏，或者不是这里能读取的格式"},
    };
    for (const auto& [file, said] : kRefused) {
        SCOPED_TRACE(file);
        picker->answers.push_back((picked / file).string());
        Tap("添加");
        RunFrames(2);
        EXPECT_TRUE(Shows(Visible(), said));
    }
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::FBX_Prop), testing::IsEmpty());
    TakeErrors();
}

TEST_F(StartScreen, AGlbFileNamedInCapitalsIsImportedAndListedAsOne) {
    const auto picker = std::make_shared<platform::ScriptedFilePicker>();
    platform::Device::Get().filePicker = picker;
    const TemporaryFolder picked;
    WriteFile(picked / "Chair.GLB", platform::test::ScaledTriangle(1));
    picker->answers.push_back((picked / "Chair.GLB").string());
    Tap("添加");
    RunFrames(2);
    EXPECT_FALSE(Shows(Visible(), "选择了错误的文件类型"));
    EXPECT_THAT(World::Com<ModelImportCom>()->GetLocalAssetNames(pb::GLB_Prop), ElementsAre("Chair"));
    EXPECT_THAT(Matches("Chair"), testing::SizeIs(1));
    TakeErrors();
}

TEST_F(StartScreen, TheTemplateCarriesItsThreeAreasAndTheirPlaces) {
    const KuvoLabOpenUI& screen = Screen();
    const std::pair<const char*, Ref<RectTransform>> areas[] = {
        {"officialAssetArea", screen.officialAssetArea},
        {"importAssetArea", screen.importAssetArea},
        {"newPlanArea", screen.newPlanArea},
        {"officialAssetParent", screen.officialAssetParent},
        {"importAssetAreaParent", screen.importAssetAreaParent},
        {"newPlanAreaParent", screen.newPlanAreaParent},
        {"officialButtonGroup", screen.officialButtonGroupArea},
    };
    for (const auto& [name, area] : areas) {
        ASSERT_TRUE(area) << KuvoLabOpenUI::templatePath << " lacks " << name;
        EXPECT_EQ(area->GetObject().name, name);
    }
    // Portrait: the areas one above the other, the new illustration at the bottom.
    EXPECT_NEAR(screen.newPlanAreaParent->AnchoredPosition().y, 128, 0.01f);
    EXPECT_GT(screen.officialAssetParent->WorldRect().y, screen.importAssetAreaParent->WorldRect().y);
    EXPECT_THAT(screen.buttonGroups2, testing::SizeIs(2));
}

}  // namespace
}  // namespace Kuvo3
