// The menu rows of a staging preset being viewed, driven by taps on the menu bar.

#include "ui/pages/appreciation/appreciation_preposign_view.h"

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

#include "actor/rig/ik/ik_component.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/staging/preposing_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/humanoid/human_bone.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using KuvoLab::AppreciationPreposignView;
using testing::ElementsAre;

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// The library's two-shot preset being viewed, as the start screen starts it.
class Appreciation : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    Appreciation() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {
        TakeErrors();
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_TOP, [this](int row, const std::any& buttons) {
            if (row == 0) top = Names(buttons);
        });
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_BOTTOM,
                                       [this](int row, const std::any& buttons) { bottom[row] = Names(buttons); });
        EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM,
                                       [this](int row, const std::any& buttons) { bottom[row] = Names(buttons); });
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        View("prepose_blocks", "preposing/pre/prepose_blocks.kvb", {"pro/pro_box", "pro/pro_sphere"});
    }

    /// Views a preset of the library as the start screen does, once it has the preset and what it stands on (library
    /// files, without their extension), and waits for the rows.
    void View(const std::string& pid, const std::string& file, std::initializer_list<std::string_view> assets) {
        const std::filesystem::path library = Resources::InstallFolder() / "library";
        pb::LoadAsset load;
        for (const std::string_view asset : assets) {
            pb::AssetItem& item = *load.add_list();
            item.set_id(std::filesystem::path(asset).filename().string());
            item.set_path((library / fmt::format("{}.kvb", asset)).string());
        }
        Send(load);
        Await(pb::Command::LoadAssetFinished);
        // The start screen gives way to what it opened.
        if (const Ref<KuvoLab::KuvoLabOpenUI> screen = KuvoLab::KuvoLabManager::openUI()) screen->Hide();
        pb::AppreciatePreposingOperation enter;
        enter.set_opertype(pb::AppreciatePreposingOperation::Enter);
        enter.set_pid(pid);
        enter.set_path((library / file).string());
        Queue(enter);
        RunUntil(
            [&pid] {
                const Ref<PreposingCom> presets = World::Com<PreposingCom>();
                return World::Com<AppreciationModeCom>()->isAppreciationPreMode && presets->curPre &&
                       presets->curPre->pid() == pid;
            },
            "the preset");
        RunFrames(3);
        EventManager::Post(EventKey<>{AppreciationPreposignView::initKey});
        RunFrames(2);
    }

    static std::vector<std::string> Names(const std::any& buttons) {
        std::vector<std::string> names;
        if (const auto* list = std::any_cast<std::vector<KuvoLab::ButtonParams>>(&buttons)) {
            for (const KuvoLab::ButtonParams& button : *list) {
                if (button.name != "Empty") names.push_back(button.name);
            }
        }
        return names;
    }

    void Shoot(std::string_view what) {
        RunFrames(2);
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("appreciation_{}_{}.png", GetParam().name, what));
    }

    std::vector<std::string> top, tips;
    std::map<int, std::vector<std::string>> bottom;
};

TEST_P(Appreciation, ShotsPlayFromTheTopRowAndFromTheShotRow) {
    EXPECT_THAT(top, ElementsAre("退出", "随机分镜", "下一分镜"));
    EXPECT_THAT(bottom[0], ElementsAre("分镜", "时间", "相机", "灯光", "辅助", "创作模式"));
    Tap("分镜");
    EXPECT_THAT(bottom[1], ElementsAre("静态分镜", "注解分镜", "动画分镜", "互动分镜"));
    Tap("静态分镜");
    EXPECT_THAT(bottom[2], ElementsAre("1_1", "1_2"));
    Shoot("shots");

    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    RunSeconds(0.2);
    EXPECT_EQ(World::Com<PreposingCom>()->curFrame.fname(), "1_2");
    // The next after the last is the first again.
    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    RunSeconds(0.2);
    // With two shots a random one is always the other.
    Tap("随机分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    RunSeconds(0.2);
    Tap("1_1");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    // The line names what was tapped in the buttons' own words.
    EXPECT_THAT(tips, testing::Contains("点击底部关系菜单：下一分镜"));
    EXPECT_THAT(tips, testing::Contains("点击底部关系菜单：静态分镜"));

    Tap("退出");
    EXPECT_EQ(LastQueued<pb::AppreciatePreposingOperation>().opertype(), pb::AppreciatePreposingOperation::Quit);
    TakeErrors();
}

// However a shot came on show, the next one is the one after it.
TEST_P(Appreciation, TheNextShotFollowsTheShotOnShow) {
    Tap("分镜");
    Tap("静态分镜");
    Tap("1_2");
    RunSeconds(0.2);
    ASSERT_EQ(World::Com<PreposingCom>()->curFrame.fname(), "1_2");
    Tap("下一分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_1");
    RunSeconds(0.2);
    Tap("随机分镜");
    EXPECT_EQ(LastQueued<pb::PreposingOperation>().fname(), "1_2");
    TakeErrors();
}

// "创作模式" hands the preset over as the user's own scene, with the editing rows to work on it.
TEST_P(Appreciation, CreateModeHandsThePresetOverForEditing) {
    Tap("创作模式");
    EXPECT_EQ(LastQueued<pb::AppreciatePreposingOperation>().opertype(), pb::AppreciatePreposingOperation::ToCreate);
    RunSeconds(0.5);
    EXPECT_FALSE(World::Com<AppreciationModeCom>()->isAppreciationPreMode);
    EXPECT_THAT(top, testing::Contains("通道盒"));
    EXPECT_THAT(top, testing::Not(testing::Contains("下一分镜")));
    EXPECT_FALSE(World::Com<PreposingCom>()->curFrame.nodes().empty());
    TakeErrors();
}

// A figure selected in a viewing has its own rows; the next viewing opens with nothing selected, on the shot rows.
TEST_P(Appreciation, AViewingLeftWithAFigureSelectedOpensTheNextOnTheShotRows) {
    const auto figureRows = [this] {
        EXPECT_THAT(top, ElementsAre("退出", "回退", "重做"));
        EXPECT_THAT(bottom[0], ElementsAre("控制", "动作", "手势", "表情", "材质", "外观", "保存分镜"));
    };
    const auto shotRows = [this] {
        EXPECT_THAT(top, ElementsAre("退出"));
        EXPECT_THAT(bottom[0], ElementsAre("分镜", "时间", "相机", "灯光", "辅助", "创作模式"));
    };
    Tap("退出");
    RunSeconds(0.2);
    View("prepose_figures", "preposing/pre/prepose_figures.kvm", {"ch/ch_mannequin", "ch/ch_vriod_002"});
    shotRows();
    const std::vector<Ref<ArchiveActor>> figures = Ring::Get().Collect<ArchiveActor>();
    ASSERT_THAT(figures, testing::SizeIs(2));
    Select(figures[0]->index);
    figureRows();

    Tap("退出");
    RunSeconds(0.2);
    View("prepose_figures", "preposing/pre/prepose_figures.kvm", {"ch/ch_mannequin", "ch/ch_vriod_002"});
    ASSERT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
    shotRows();
    Tap("分镜");
    EXPECT_THAT(bottom[1], ElementsAre("静态分镜", "注解分镜", "动画分镜", "互动分镜"));
    TakeErrors();
}

// A shot of notes shows them one after another; the one button of an animated shot plays it and pauses it.
TEST_P(Appreciation, NotedAndAnimatedShotsHaveTheirOwnControls) {
    Tap("退出");
    RunSeconds(0.2);
    const auto savePreset = [this](const std::string& pid, pb::DIYFrame::FrameType type) {
        Send(Msg<pb::PreposingOperation>(fmt::format(R"({{"operType": "Save", "pId": "{}"}})", pid).c_str()));
        Send(Msg<pb::PreposingOperation>(
            fmt::format(R"({{"operType": "SavePose", "fName": "默认", "frameType": {}}})", int(type)).c_str()));
        View(pid, (World::Com<PreposingCom>()->rootPath / pid / (pid + ".kvm")).string(), {});
    };
    for (const char* title : {"门", "窗"}) {
        pb::OperNote3D note;
        note.set_opertype(pb::OperNote3D::Create);
        note.set_cameraindex(World::Com<CameraCom>()->curArchive->cameraIndex);
        note.set_title(title);
        note.set_des("a note");
        Send(note);
    }
    savePreset("prepose_noted", pb::DIYFrame::Noted);
    EXPECT_THAT(top, ElementsAre("退出", "3D注解"));
    Tap("3D注解");
    const std::string first = LastQueued<pb::OperNote3D>().title();
    EXPECT_THAT(first, testing::AnyOf("门", "窗"));
    Tap("3D注解");
    EXPECT_NE(LastQueued<pb::OperNote3D>().title(), first);
    // The shot staged again over itself still shows its camera's notes, for the button to go to.
    Send(Msg<pb::PreposingOperation>(R"({"operType": "PlayPose", "pId": "prepose_noted", "fName": "默认"})"));
    std::vector<std::string> shown;
    for (const Ref<ArchiveNote3D>& marker : Ring::Get().Collect<ArchiveNote3D>()) {
        if (marker->GetObject().IsActiveInHierarchy()) shown.push_back(marker->title);
    }
    EXPECT_THAT(shown, testing::UnorderedElementsAre("门", "窗"));

    Tap("退出");
    RunSeconds(0.2);
    savePreset("prepose_moving", pb::DIYFrame::Animated);
    EXPECT_THAT(top, ElementsAre("退出", "暂停动画"));
    Tap("暂停动画");
    EXPECT_TRUE(TimeLineCom::isPlaying());
    EXPECT_THAT(top, ElementsAre("退出", "播放动画"));
    Tap("播放动画");
    EXPECT_FALSE(TimeLineCom::isPlaying());
    EXPECT_THAT(top, ElementsAre("退出", "暂停动画"));
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, Appreciation,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

/// A desktop window at 1400 by 900, on the start screen with the library's templates.
class AppreciationInAResizedWindow : public CoordinatorTest {
protected:
    AppreciationInAResizedWindow() : CoordinatorTest(Device{{1400, 900}, 96}) {
        Screen::Get().resizable = true;
        KuvoLab::KuvoLabOpenUI& start = *KuvoLab::KuvoLabManager::openUI();
        start.Show();
        RunUntil([&start] { return start.ConfigRead() && start.IconsSettled(); }, "the library's templates");
        TakeErrors();
    }

    void ResizeTo(Vec2Int size) {
        Screen::Get().size = size;
        RunSeconds(0.5);
    }

    /// Whether the editing tools of the left bar show.
    bool ToolsShow() const { return !Matches("混合").empty(); }
};

// A window resized while a template is viewed keeps the viewing's own rows: the editing tools come back only with
// create mode, and stay through the next resize.
TEST_F(AppreciationInAResizedWindow, TheEditingToolsStayAwayFromAViewedTemplateWhateverTheWindowsSize) {
    Tap("道具");
    Tap("积木");
    RunUntil([] { return World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "the template");
    RunSeconds(0.3);
    ASSERT_FALSE(ToolsShow());
    for (const Vec2Int size : {Vec2Int{1000, 700}, Vec2Int{700, 1000}}) {
        ResizeTo(size);
        EXPECT_FALSE(ToolsShow()) << size.x << " by " << size.y;
        EXPECT_THAT(Matches("下一分镜"), testing::SizeIs(1)) << size.x << " by " << size.y;
    }
    Tap("创作模式");
    RunUntil([] { return !World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "create mode");
    RunSeconds(0.3);
    EXPECT_TRUE(ToolsShow());
    ResizeTo({1400, 900});
    EXPECT_TRUE(ToolsShow());
    TakeErrors();
}

// A template made into a work in create mode is a new work: its saves go into an artwork of their own and leave the
// scenes of the work that was open before the template was viewed as they were. It keeps the page that it was viewed
// and made on, when it is opened again.
TEST_F(AppreciationInAResizedWindow, ATemplateTakenIntoCreateModeIsSavedAsANewWork) {
    const KuvoLab::KuvoLabArchiveCom& store = *World::Com<KuvoLab::KuvoLabArchiveCom>();
    const auto saveInTheFirstSlot = [this] {
        Tap("保存读取");
        Tap("存档_01");
        Tap("保存");
        Tap("关闭");
    };
    const auto stored = [&store](const std::string& artwork) {
        return ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(store.SavePath() / (artwork + ".artwork")).value();
    };
    const auto propsIn = [&stored](const std::string& artwork) {
        const pb::KuvoLabArtWork work = stored(artwork);
        const pb::KuvoScene& scene = work.archives(0).value().layers(0).value().scenes(0).value();
        return std::ranges::count(scene.nodes(), pb::Prop, &pb::ArchiveNode::type);
    };
    Tap("4:3", 2);  // A portrait page, unlike the window.
    RunSeconds(0.5);
    saveInTheFirstSlot();
    const std::string before = store.GetCurrentArtWorkName();
    ASSERT_EQ(propsIn(before), 0);

    Tap("退出工具");
    Tap("道具");
    Tap("积木");
    RunUntil([] { return World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "the template");
    RunSeconds(0.3);
    Tap("创作模式");
    RunUntil([] { return !World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "create mode");
    RunSeconds(0.3);
    saveInTheFirstSlot();

    EXPECT_EQ(propsIn(before), 0) << "the work open before";
    const std::string made = store.GetCurrentArtWorkName();
    ASSERT_NE(made, before);
    EXPECT_EQ(propsIn(made), 2) << "the work made from the template";
    const pb::Size page = stored(before).canvas();
    ASSERT_LT(page.width(), page.height());
    EXPECT_EQ(stored(made).canvas().width(), page.width());
    EXPECT_EQ(stored(made).canvas().height(), page.height());
    TakeErrors();
}

// A new work that nothing was saved into gives way to the work made from a template, which keeps its page.
TEST_F(AppreciationInAResizedWindow, ATemplateTakenIntoCreateModeOverAnUntouchedWorkKeepsItsPage) {
    const KuvoLab::KuvoLabArchiveCom& store = *World::Com<KuvoLab::KuvoLabArchiveCom>();
    Tap("4:3", 2);
    RunSeconds(0.5);
    const std::string untouched = store.GetCurrentArtWorkName();
    const pb::Size page = store.CurrentArtWork()->canvas();
    ASSERT_LT(page.width(), page.height());

    Tap("退出工具");
    Tap("道具");
    Tap("积木");
    RunUntil([] { return World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "the template");
    RunSeconds(0.3);
    Tap("创作模式");
    RunUntil([] { return !World::Com<AppreciationModeCom>()->isAppreciationPreMode; }, "create mode");
    RunSeconds(0.3);

    EXPECT_EQ(store.GetCurrentArtWorkName(), untouched) << "no empty work is left behind";
    EXPECT_EQ(store.GetLocalArtWorkName().size(), 1u);
    EXPECT_EQ(store.CurrentArtWork()->canvas().width(), page.width());
    EXPECT_EQ(store.CurrentArtWork()->canvas().height(), page.height());
    TakeErrors();
}

/// The start screen of the editor, with the library's templates.
class TemplatesOfTheLibrary : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    TemplatesOfTheLibrary() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {
        KuvoLab::KuvoLabOpenUI& start = *KuvoLab::KuvoLabManager::openUI();
        start.Show();
        RunUntil([&start] { return start.ConfigRead() && start.IconsSettled(); }, "the library's templates");
        TakeErrors();
    }

    /// Opens the template as a person does and waits for its first shot.
    void Open(std::string_view category, std::string_view name, const std::string& pid) {
        Tap(category);
        Tap(name);
        RunUntil(
            [&pid] {
                const Ref<PreposingCom> presets = World::Com<PreposingCom>();
                return World::Com<AppreciationModeCom>()->isAppreciationPreMode && presets->curPre &&
                       presets->curPre->pid() == pid;
            },
            "the template");
        RunSeconds(0.5);
    }

    /// Where these bones of each figure show, in the view's own terms: (0, 0) at its lower left corner and (1, 1) at
    /// its upper right.
    static std::vector<Vec2> InView(std::initializer_list<HumanBone> bones) {
        const Camera& view = *World::Com<LayerCom>()->mainCamera();
        std::vector<Vec2> shown;
        for (const Ref<ArchiveActor>& figure : Ring::Get().Collect<ArchiveActor>()) {
            for (const HumanBone bone : bones) {
                shown.push_back(view.WorldToViewportPoint(figure->Rig()->GetBone(bone)->Position()).XY());
            }
        }
        return shown;
    }
};

// However the page is shaped, each shot of the walk and run shows the figure from head to feet, and no hand or foot
// leaves the picture at either side.
TEST_P(TemplatesOfTheLibrary, EveryShotOfTheWalkShowsTheWholeFigure) {
    Open("动画库", "走与跑", "prepose_walk");
    Tap("分镜");
    Tap("静态分镜");
    for (const char* shot : {"1_1", "1_2", "1_3", "1_4"}) {
        Tap(shot);
        RunSeconds(0.5);
        ASSERT_EQ(World::Com<PreposingCom>()->curFrame.fname(), shot);
        const std::vector<Vec2> upright =
            InView({HumanBone::Head, HumanBone::Hips, HumanBone::LeftFoot, HumanBone::RightFoot});
        const std::vector<Vec2> reaching = InView({HumanBone::LeftHand, HumanBone::RightHand});
        ASSERT_FALSE(upright.empty());
        for (const Vec2 at : upright) {
            EXPECT_TRUE(at.x > 0 && at.x < 1 && at.y > 0 && at.y < 1) << shot << " leaves out " << at.x << ", " << at.y;
        }
        for (const Vec2 at : reaching) EXPECT_TRUE(at.x > 0 && at.x < 1) << shot << " leaves out a hand at " << at.x;
    }
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, TemplatesOfTheLibrary,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
