#include "devtools/debug/test.h"

#include "animation/staging/preposing_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/authoring/prepose_merge_inspector.h"
#include "devtools/authoring/preposing_test_loader.h"
#include "devtools/debug/display_vertex_indices.h"
#include "devtools/debug/kuvo3_test_uicb.h"
#include "devtools/debug/limit_test.h"
#include "devtools/debug/test_dolls.h"
#include "devtools/debug/test_panel.h"
#include "devtools/debug/test_scene_panel.h"
#include "devtools/debug/view_skeleton.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/graphics/texture.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/object_template.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/library/lab_assets_tools.h"
#include "support/editor_test.h"
#include "ui/framework/game_control.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DeveloperPanels : public EditorTest {
protected:
    DeveloperPanels() {
        RunUntil([] { return Kuvo3TestCom::Get() && Kuvo3TestCom::Get()->isDataLoaded; }, "the test pages");
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page's view");
        RunFrames(3);
        EventManager::AddEventListener(MainEvent::SCENE_RESET, [this] { ++resets; });
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    void SwitchOn() {
        Simulator().SetShowDebugPannel(true);
        RunFrames(2);
    }

    int resets = 0;
};

TEST_F(DeveloperPanels, TemplatesHaveTheirViewAndNamedParts) {
    struct Case {
        std::string_view view;
        std::vector<std::string_view> children;
    };
    const Case cases[] = {
        {"Kuvo3TestUICB",
         {"initSceneDrop", "openPaintingBtn", "loadAssetBtn", "loadSceneBtn", "saveSceneBtn", "addActorBtn",
          "playPoseBtn", "delTargetBtn", "captureBtn", "viewModeBtn", "sublineDrop", "ikfkDrop", "spaceDrop",
          "title/closeBtn"}},
        {"TestPanel", {"focusBtn", "getNormal2DBtn", "getManga2DBtn", "shotBtn", "scenesBtn", "title/closeBtn"}},
        {"TestScenePanel", {"scene0", "scene16", "title/closeBtn"}},
    };
    for (const Case& entry : cases) {
        const std::string path = KuvoLab::BaseView::TemplatePath(entry.view);
        const Ref<SceneObject> root = Resources::Load<ObjectTemplate>(path)->InstantiateInactive();
        const Ref<KuvoLab::BaseView> view = root->GetComponent<KuvoLab::BaseView>();
        ASSERT_TRUE(view) << path;
        EXPECT_EQ(TypeName(view->Type().type), entry.view) << path;
        for (const std::string_view child : entry.children) {
            const Ref<Transform> found = root->GetTransform().Find(child);
            EXPECT_TRUE(found && found->GetObject().GetComponent<Button>()) << path << " lacks " << child;
        }
        root->DestroyNow();
    }
}

TEST_F(DeveloperPanels, ShowOnlyWhileTheDeveloperSwitchIsOn) {
    EXPECT_TRUE(Matches("切换视图模式").empty());
    SwitchOn();
    EXPECT_EQ(Matches("切换视图模式").size(), 1u);
    EXPECT_EQ(Matches("分格聚焦").size(), 1u);
    Simulator().SetShowDebugPannel(false);
    RunFrames(2);
    EXPECT_TRUE(Matches("切换视图模式").empty());
    EXPECT_TRUE(Matches("分格聚焦").empty());
}

// On the 1080 by 2340 screen: default over all of it, the camera in its middle three fifths, a small mixed view.
TEST_F(DeveloperPanels, TheViewModeButtonStepsThroughTheThreeModes) {
    SwitchOn();
    std::vector<pb::SetViewMode> sent;
    for (int i = 0; i < 5; ++i) {
        Tap("切换视图模式");
        sent.push_back(LastQueued<pb::SetViewMode>());
    }
    std::vector<int> modes;
    for (const pb::SetViewMode& view : sent) modes.push_back(view.mode());
    EXPECT_THAT(modes, ElementsAre(1, 2, 0, 1, 2));
    EXPECT_FLOAT_EQ(sent[0].mixedstartpos().y(), 468);
    EXPECT_FLOAT_EQ(sent[0].mixedviewsize().height(), 1404);
    EXPECT_FLOAT_EQ(sent[1].mixedstartpos().x(), 864);
    EXPECT_FLOAT_EQ(sent[1].mixedviewsize().width(), 216);
    EXPECT_FLOAT_EQ(sent[2].mixedviewsize().width(), 1080);
    EXPECT_FLOAT_EQ(sent[2].mixedviewsize().height(), 2340);
}

TEST_F(DeveloperPanels, DropDownsSendTheChosenIndexAndShowTheChoice) {
    SwitchOn();
    struct Case {
        std::string_view button, option, shown;
        pb::Command::Method method;
        int expected;
    };
    const Case cases[] = {
        {"操作: 移动", "旋转", "操作: 旋转", pb::Command::SetSublineOptMode, 1},
        {"骨骼: FK", "FK+IK", "骨骼: FK+IK", pb::Command::SetBoneShowMode, 2},
        {"空间: 全局", "局部", "空间: 局部", pb::Command::SetSublineTransformSpace, 1},
    };
    for (const Case& entry : cases) {
        Tap(entry.button);
        Tap(entry.option);
        EXPECT_EQ(Matches(entry.shown).size(), 1u) << entry.shown;
        const pb::Command& command = LastQueued(entry.method);
        switch (entry.method) {
            case pb::Command::SetSublineOptMode:
                EXPECT_EQ(Unpack<pb::SetSublineOptMode>(command.details()).mode(), entry.expected);
                break;
            case pb::Command::SetBoneShowMode:
                EXPECT_EQ(Unpack<pb::SetBoneShowMode>(command.details()).mode(), entry.expected);
                break;
            default: EXPECT_EQ(Unpack<pb::SetSublineTransformSpace>(command.details()).space(), entry.expected);
        }
    }
}

TEST_F(DeveloperPanels, ButtonsQueueTheirCommands) {
    SwitchOn();
    Tap("删除选中");
    EXPECT_EQ(LastQueued<pb::DelObject>().object(), 0);
    Tap("截图到临时文件");
    const auto capture = LastQueued<pb::CapturePainting>();
    EXPECT_EQ(capture.path(), DataFolder().string() + "/Tmp/TmpCaptureTo2D.png");
    EXPECT_TRUE(capture.showguides());
    EXPECT_FLOAT_EQ(capture.size().height(), 0.6f * 2340);
    Tap("播放测试姿势");
    EXPECT_EQ(LastQueued<pb::PlayPose>().pose(), "p_2_2");
    RunFrames(3);
    // The test pose is found; with no figure selected the engine says it has nothing to pose.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("p_2_2")));
    Tap("保存临时场景");
    EXPECT_EQ(LastQueued<pb::SaveKuvoScene>().path(), DataFolder().string() + "/Tmp/TmpKuvoScene.kuvo3d");
}

// The button named for normal pages lists the comic ones, and the other the reverse; each says what it lists.
TEST_F(DeveloperPanels, TheTestPanelListsEachKindOfPageAndOpensThePickedOne) {
    SwitchOn();
    const std::vector<std::string> comics = Simulator().Get2DTestFileList(pb::OpenPainting::Manga);
    const std::vector<std::string> pictures = Simulator().Get2DTestFileList(pb::OpenPainting::Normal);
    ASSERT_FALSE(comics.empty());
    ASSERT_FALSE(pictures.empty());

    posted.clear();
    Tap("漫画测试页");
    Tap("漫[" + comics.back() + "]");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Simulator().fileKey, comics.back());
    EXPECT_EQ(Simulator().paintingType, pb::OpenPainting::Manga);
    // The comic test page has no picture of its panel grid, which the engine says once it opens.
    RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the comic page");
    for (const std::string& error : TakeErrors()) EXPECT_THAT(error, testing::HasSubstr("格子背景为空"));

    Tap("插画测试页");
    EXPECT_TRUE(Matches("漫[" + comics.back() + "]").empty());
    Tap("插[" + pictures.front() + "]");
    EXPECT_EQ(Simulator().fileKey, pictures.front());
    EXPECT_EQ(Simulator().paintingType, pb::OpenPainting::Normal);
}

TEST_F(DeveloperPanels, TheShotAndTheFocusHideTheTestPanel) {
    SwitchOn();
    Tap("截图");
    EXPECT_TRUE(Heard("SAVE_SHOT"));
    EXPECT_TRUE(Matches("分格聚焦").empty());
    Simulator().SetShowDebugPannel(true);
    RunFrames(2);
    const bool focus = Simulator().forcusMode;
    Tap("分格聚焦");
    EXPECT_NE(Simulator().forcusMode, focus);
    EXPECT_TRUE(Matches("分格聚焦").empty());
}

/// The panels drawn on a phone held either way; each button shows whole and uncovered.
/// A phone held either way, and a desktop window.
class DeveloperPanelLooks : public EditorTest, public testing::WithParamInterface<std::pair<Vec2Int, float>> {
protected:
    DeveloperPanelLooks()
        : EditorTest(Device{.screen = GetParam().first, .dpi = GetParam().second, .drawing = Drawing::On}) {
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page's view");
        RunFrames(3);
    }

    void Shot(std::string_view what) const {
        if (const char* folder = std::getenv("KUVO3_SCREENSHOTS")) {
            SaveScreenshot(std::filesystem::path(folder) /
                           fmt::format("developer_{}_{}x{}.png", what, GetParam().first.x, GetParam().first.y));
        }
    }
};

TEST_P(DeveloperPanelLooks, EveryButtonShowsUncovered) {
    Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    RunFrames(3);
    for (const char* label :
         {"打开画布", "加载资源", "快速添加角色", "切换视图模式", "空间: 全局", "分格聚焦", "截图"}) {
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    }
    Shot("panels");
}

/// The view of that kind that shows, or none.
template <class View>
Ref<View> Shown() {
    for (const Ref<View>& view : SceneObject::FindAll<View>()) {
        if (view->GetObject().IsActive()) return view;
    }
    return nullptr;
}

// Each developer stage is reached from the running editor, and only behind the switch: the doll board, a script's
// stage with its objects, and all of them gone when the switch goes off.
TEST_F(DeveloperPanels, TheTestScenesAreSetUpFromTheirPanelAndGoWithTheDeveloperSwitch) {
    EXPECT_FALSE(Shown<KuvoLab::TestPanel>());
    SwitchOn();
    Tap("测试场景");
    RunFrames(2);
    const Ref<KuvoLab::TestScenePanel> panel = Shown<KuvoLab::TestScenePanel>();
    ASSERT_TRUE(panel);

    Tap("人偶调试");
    RunFrames(2);
    Tap("添加人偶");
    const Ref<Kuvo3::Test::DebugBoard> board = SceneObject::FindAll<Kuvo3::Test::DebugBoard>().back();
    ASSERT_EQ(board->dolls.size(), 1u);
    EXPECT_TRUE(Ring::Get().GetSingleton<Kuvo3::Test::TestHandlerCom>()) << "the stage brings the handle service";

    Tap("控制器演示");
    RunFrames(2);
    EXPECT_EQ(Kuvo3::Test::HandleGizmos::Live().size(), 8u);
    EXPECT_TRUE(panel->IsUp("控制器演示"));
    for (const char* name : {"Blue Cube", "Green Cube"}) {
        const Vec3 size = SceneObject::Find(name)->GetComponent<MeshRenderer>()->WorldBounds().Size();
        EXPECT_TRUE(Near(size, kOne * 0.2f, 1e-5f)) << name << " is " << size.x << " by " << size.y << " by " << size.z;
    }
    Tap("控制器演示");
    RunFrames(2);
    EXPECT_FALSE(panel->IsUp("控制器演示"));
    EXPECT_FALSE(SceneObject::Find("Blue Cube")) << "a second tap takes the stage down";

    Simulator().SetShowDebugPannel(false);
    RunFrames(2);
    EXPECT_FALSE(panel->IsUp("人偶调试"));
    EXPECT_FALSE(board) << "the board went with its stage";
    EXPECT_FALSE(Ring::Get().GetSingleton<Kuvo3::Test::TestHandlerCom>());
}

class ScriptScenes : public DeveloperPanels {
protected:
    void Open(std::string_view label) {
        if (!Shown<KuvoLab::TestScenePanel>()) {
            SwitchOn();
            Tap("测试场景");
            RunFrames(2);
        }
        Tap(label);
        RunFrames(3);
    }
};

// Each vertex of the grid is labelled with its index where the view shows it; the labels and the marker spheres go
// with the scene, also when the panel was closed over it and brought back.
TEST_F(ScriptScenes, VertexIndicesAreLabelledInTheViewAndGoWithTheScene) {
    Open("顶点序号");
    const Ref<Kuvo3::Test::DisplayVertexIndices> display =
        SceneObject::FindAll<Kuvo3::Test::DisplayVertexIndices>().back();
    ASSERT_EQ(display->vertices.size(), 16u);
    const std::vector<Ref<Text>> labels = display->ShownLabels();
    ASSERT_EQ(labels.size(), 16u);
    const Ref<LayersComponent> layers = World::Com<LayerCom>()->layers;
    const Rect view = layers->curView->mainCameraLayer->GetComponent<RectTransform>()->WorldRect();
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->GetText(), std::to_string(i));
        // The label's top left is the vertex's point in the view.
        const Vec3 world = display->GetTransform().TransformPoint(display->vertices[i]);
        const Vec3 inView = camera->WorldToViewportPoint(world);
        const Vec2 expected = view.Min() + inView.XY() * view.Size();
        const Rect shown = labels[i]->GetObject().GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(shown.x, expected.x, 1) << i;
        EXPECT_NEAR(shown.Max().y, expected.y, 1) << i;
        EXPECT_TRUE(view.Contains(expected)) << i;
    }
    EXPECT_EQ(display->markers.size(), 16u);
    const std::vector<Ref<SceneObject>> markers = display->markers;

    Shown<KuvoLab::TestScenePanel>()->OnHide();  // As its close button does.
    RunFrames(2);
    EXPECT_EQ(display->ShownLabels().size(), 16u) << "the scene stays up behind the closed panel";
    Tap("测试场景");
    RunFrames(2);
    EXPECT_EQ(SceneObject::FindAll<KuvoLab::TestScenePanel>(Inactive::Include).size(), 1u)
        << "the same panel comes back";
    Tap("顶点序号");
    RunFrames(2);
    for (const Ref<SceneObject>& marker : markers) EXPECT_FALSE(marker) << "a marker outlived its scene";
    for (const Ref<Text>& label : labels) EXPECT_FALSE(label);

    // The switch takes the scene down behind a closed panel as well.
    Tap("顶点序号");
    RunFrames(2);
    const std::vector<Ref<SceneObject>> again =
        SceneObject::FindAll<Kuvo3::Test::DisplayVertexIndices>().back()->markers;
    Shown<KuvoLab::TestScenePanel>()->OnHide();
    Simulator().SetShowDebugPannel(false);
    RunFrames(2);
    ASSERT_EQ(again.size(), 16u);
    for (const Ref<SceneObject>& marker : again) EXPECT_FALSE(marker) << "a marker outlived the developer switch";
}

// The skeleton is drawn over the view while its scene is up, and only then.
TEST_F(ScriptScenes, TheSkeletonIsDrawnOverTheViewWhileItsSceneIsUp) {
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    const auto overlay = [&] {
        ImmediateBatch batch;
        Pipeline::Get().afterScene.Raise(*camera, batch);
        return batch.Fingerprint();
    };
    const uint64_t without = overlay();
    Open("骨骼显示");
    const Ref<Kuvo3::Test::ViewSkeleton> skeleton = SceneObject::FindAll<Kuvo3::Test::ViewSkeleton>().back();
    ASSERT_TRUE(skeleton->rootNode) << "with no figure selected, a sample skeleton stands in";
    EXPECT_GT(skeleton->Lines().size(), 10u);
    ImmediateBatch alone;
    skeleton->Draw(alone);
    EXPECT_FALSE(alone.IsEmpty());
    EXPECT_NE(overlay(), without);
    Tap("骨骼显示");
    RunFrames(2);
    EXPECT_EQ(overlay(), without);
}

// The three buttons under the result show the mask, the blend and the red point's bar, and the bundle is found.
TEST_F(ScriptScenes, TheBlendSceneHasAButtonForEachTestAndFindsItsBundle) {
    Open("混合与遮罩");
    EXPECT_TRUE(TakeErrors().empty()) << "the background bundle and its sky are found";
    const Ref<Kuvo3::Test::Test> test = SceneObject::FindAll<Kuvo3::Test::Test>().back();
    ASSERT_TRUE(test->a && test->b);
    EXPECT_FALSE(test->img->texture);
    Tap("遮罩测试");
    const Shared<Texture> mask = test->img->texture;
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->Size(), (Vec2Int{1024, 1024}));
    Tap("混合测试");
    EXPECT_TRUE(test->img->texture);
    EXPECT_NE(test->img->texture, mask);
    EXPECT_FALSE(test->rightBar->IsActive());
    Tap("红点测试");
    EXPECT_TRUE(test->rightBar->IsActive());
    Tap("红点测试");
    EXPECT_FALSE(test->rightBar->IsActive());
}

// The switches check the range and apply the wanted angle, which the buttons step: from 0, four steps up want 120,
// which the range from 300 through 0 to 60 holds at 60.
TEST_F(ScriptScenes, TheAngleLimitsAreSwitchedAndSteppedByADeveloper) {
    Open("角度限制");
    const Ref<Kuvo3::Test::LimitTest> limits = SceneObject::FindAll<Kuvo3::Test::LimitTest>().back();
    const auto turn = [&] { return limits->GetTransform().LocalRotation(); };
    const auto near = [](Quat a, Quat b) { return std::abs(Dot(a, b)) > 1 - 1e-5f; };
    for (int i = 0; i < 4; ++i) Tap("Y +30°");
    RunFrames(2);
    EXPECT_FLOAT_EQ(limits->curY, 120);
    EXPECT_TRUE(near(turn(), Quat{})) << "nothing applies the angle yet";
    Tap("应用角度");
    RunFrames(2);
    EXPECT_TRUE(limits->IsUpdate);
    EXPECT_TRUE(near(turn(), Quat::Euler({0, 120, 0})));
    Tap("检查范围");
    RunFrames(2);
    EXPECT_TRUE(limits->IsCheck);
    EXPECT_TRUE(near(turn(), Quat::Euler({0, 60, 0})));
    for (int i = 0; i < 6; ++i) Tap("Y -30°");
    RunFrames(2);
    EXPECT_FLOAT_EQ(limits->curY, 300);
    EXPECT_TRUE(near(turn(), Quat::Euler({0, 300, 0})));
}

// G fetches the library's template and each asset that it uses, and only then enters the view-only mode with it.
TEST_F(ScriptScenes, TheLoaderOpensTheLibrarysTemplateInTheViewOnlyModeOnceItsAssetsHaveCome) {
    Open("模板加载");
    // The starter library's template that the library serves as a template file.
    SceneObject::FindAll<KuvoLab::PreposingTestLoader>().back()->fPath = "scene/pre/scene_conversation";
    std::vector<std::string> order;
    const auto watch = [this](std::function<void(const pb::Command&)> also) {
        NativeBridge::WatchQueue([this, also](const pb::Command& command) {
            queued.push_back(command);
            if (also) also(command);
        });
    };
    watch([&order](const pb::Command& command) {
        if (command.main() == pb::Command::AppreciatePreposingOperation) {
            const auto enter = Unpack<pb::AppreciatePreposingOperation>(command.details());
            order.push_back(fmt::format("enter {}", enter.pid()));
            EXPECT_EQ(enter.opertype(), pb::AppreciatePreposingOperation::Enter);
            EXPECT_TRUE(std::filesystem::is_regular_file(enter.path())) << enter.path();
            // Every asset that the template uses is in the library's cache by then.
            const auto preset = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(enter.path());
            ASSERT_TRUE(preset);
            EXPECT_EQ(preset->baseids_size(), 4);
            for (const auto& asset : preset->baseids()) {
                const std::string path = LabAssetsTools::GetRelativePathById(asset.value(), "", true) + ".kvb";
                EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder() / "kuvolab_file_cache" / path)) << path;
            }
        }
    });
    Input::FeedKey(Key::G, true);
    RunFrames();
    Input::FeedKey(Key::G, false);
    RunUntil([&order] { return !order.empty(); }, "the view-only mode's entry");
    watch({});
    EXPECT_THAT(order, ElementsAre("enter scene_conversation"));
}

// The merger's scene starts with its fields filled as the merger starts, and merges what is typed into the staging
// template service's folder.
TEST_F(ScriptScenes, TheMergeSceneMergesTheTypedTemplatesIntoTheTemplateFolder) {
    const std::filesystem::path root = World::Com<PreposingCom>()->rootPath;
    for (const auto& [id, frames] : {std::pair{"a", 2}, std::pair{"b", 1}}) {
        pb::DIYPreposing preset;
        preset.set_pid(id);
        for (int i = 0; i < frames; ++i) preset.add_frames()->set_fname("x");
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(root / id / fmt::format("{}.kvm", id)), preset));
    }
    Open("模板合并");
    const auto field = [](std::string_view name) { return SceneObject::Find(name)->GetComponent<TextInput>(); };
    EXPECT_EQ(field("newIdStr")->GetText(), "prepose_cp0602_006");
    EXPECT_THAT(field("mergeIdList")->GetText(), testing::StartsWith("prepose_cp0602_006_1 prepose_cp0602_006_2 "));

    field("mergeIdList")->SetText("a  b");
    field("newIdStr")->SetText("ab");
    Tap("合并模板");
    const auto merged = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(root / "ab" / "ab.kvm");
    ASSERT_TRUE(merged);
    std::vector<std::string> names;
    for (const pb::DIYFrame& frame : merged->frames()) names.push_back(frame.fname());
    EXPECT_THAT(names, ElementsAre("1_1", "1_2", "2_1"));
    EXPECT_EQ(merged->pname(), "阿尔法-新建");

    // Emptied, the fields merge nothing.
    field("mergeIdList")->SetText("");
    field("newIdStr")->SetText("empty");
    Tap("合并模板");
    EXPECT_FALSE(std::filesystem::exists(root / "empty"));
}

/// Whether one of the elements, or of their children, shows that text.
bool Shows(const std::vector<KuvoLab::UiElement>& elements, std::string_view text) {
    return std::ranges::any_of(elements, [text](const KuvoLab::UiElement& element) {
        return element.label == text || Shows(element.children, text);
    });
}

// What a developer types into the merger's fields either merges, into a template that opens again, or is refused with a
// tip that names it; nothing is written for a refused id, and nothing is logged as an error.
TEST_F(ScriptScenes, TheMergeSceneRefusesTypedIdsThatNameNoTemplateOnTheScreen) {
    const std::filesystem::path root = World::Com<PreposingCom>()->rootPath;
    pb::DIYPreposing preset;
    preset.set_pid("a");
    preset.add_frames()->set_fname("x");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(root / "a" / "a.kvm"), preset));
    // Held by the listener too, which may outlast the test's frame.
    const auto tips = std::make_shared<std::vector<std::string>>();
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [tips](const std::string& tip) { tips->push_back(tip); });
    Open("模板合并");

    struct Case {
        std::string_view ids, newId, tip;
    };
    const Case refused[] = {
        {"😀", "b", "未找到模板 😀"},
        {"a 😀", "b", "未找到模板 😀"},  // The first is there; the merge stops at the second.
        {"prepose_cp0602_006_1", "b", "未找到模板 prepose_cp0602_006_1"},  // As the merger starts.
        {"..", "b", "名称无效 .."},
        {"a/a", "b", "名称无效 a/a"},
        {"a", "..", "名称无效 .."},
        {"a", "a/b", "名称无效 a/b"},
    };
    for (const auto& [ids, newId, tip] : refused) {
        tips->clear();
        Fill("mergeIdList", ids);
        Fill("newIdStr", newId);
        Tap("合并模板");
        EXPECT_THAT(*tips, ElementsAre(tip)) << ids << " into " << newId;
        EXPECT_TRUE(Shows(Visible(), tip)) << tip;
        EXPECT_FALSE(std::filesystem::exists(root / "b")) << ids;
        EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "b.kvm")) << newId;
    }

    // A new id of any plain name is written, and merges again under that name.
    Fill("mergeIdList", "a");
    Fill("newIdStr", "😀");
    Tap("合并模板");
    Fill("mergeIdList", "😀 a");
    Fill("newIdStr", "again");
    Tap("合并模板");
    const auto merged = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(root / "again" / "again.kvm");
    ASSERT_TRUE(merged);
    std::vector<std::string> names;
    for (const pb::DIYFrame& frame : merged->frames()) names.push_back(frame.fname());
    EXPECT_THAT(names, ElementsAre("1_1", "2_1"));
}

// A scene load takes a test scene's stage, and its buttons on the canvas go with it rather than work on its destroyed
// scripts.
TEST_F(ScriptScenes, AStageThatASceneLoadTakesTakesItsButtonsAlong) {
    Open("角度限制");
    ASSERT_THAT(Matches("检查范围"), testing::SizeIs(1));
    Open("重载场景");
    RunFrames(3);
    EXPECT_THAT(Matches("检查范围"), testing::IsEmpty());
    const Ref<KuvoLab::TestScenePanel> panel = Shown<KuvoLab::TestScenePanel>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->IsUp("角度限制"));
    Open("角度限制");
    EXPECT_THAT(Matches("检查范围"), testing::SizeIs(1)) << "the scene can be set up again";
}

// G fetches the storyboard that the library holds, and the assets that it stages, then opens it to be viewed.
TEST_F(ScriptScenes, TheTemplateLoaderOpensTheLibrarysStoryboard) {
    Open("模板加载");
    Input::FeedKey(Key::G, true);
    RunFrames();
    Input::FeedKey(Key::G, false);
    RunUntil(
        [this] {
            const std::vector<std::string> methods = QueuedMethods();
            return std::ranges::find(methods, "AppreciatePreposingOperation") != methods.end();
        },
        "the storyboard's opening");
    const auto opened = LastQueued<pb::AppreciatePreposingOperation>();
    EXPECT_EQ(opened.opertype(), pb::AppreciatePreposingOperation::Enter);
    EXPECT_EQ(opened.pid(), "prepose_blocks");
}

// Opening a scene takes the objects of the test scenes along, and their controls go with them rather than stay to work
// on scripts that are gone; the scene can be set up again afterwards.
TEST_F(ScriptScenes, OpeningASceneTakesTheTestScenesControlsAlong) {
    for (const auto& [label, control] : {std::pair{"角度限制", "应用角度"}, {"混合与遮罩", "红点测试"}}) {
        SCOPED_TRACE(label);
        Open(label);
        ASSERT_THAT(Matches(control), testing::SizeIs(1));
        pb::LoadKuvoScene load;  // A new scene.
        Send(load);
        Await(pb::Command::LoadKuvoSceneFinished);
        RunFrames(3);
        const Ref<KuvoLab::TestScenePanel> panel =
            SceneObject::FindAll<KuvoLab::TestScenePanel>(Inactive::Include).front();
        EXPECT_FALSE(panel->IsUp(label));
        EXPECT_THAT(Matches(control), IsEmpty());

        Open(label);
        EXPECT_TRUE(panel->IsUp(label));
        Tap(control);
        Open(label);
        EXPECT_FALSE(panel->IsUp(label));
    }
}

TEST_P(DeveloperPanelLooks, TheTestScenePanelShowsEveryScene) {
    Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    RunFrames(3);
    Tap("测试场景");
    RunFrames(3);
    const Ref<KuvoLab::TestScenePanel> panel = Shown<KuvoLab::TestScenePanel>();
    ASSERT_TRUE(panel);
    for (const auto& scene : panel->scenes) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(scene.label)) << scene.label;
    Shot("scenes");
    Tap("按钮组");
    Tap("取色板");
    RunFrames(3);
    Shot("scripts");
}

// Over a new illustration's view, as a developer sees them.
TEST_P(DeveloperPanelLooks, TheScriptScenesShowOverTheView) {
    Tap("1:1", 1);
    RunFrames(30);
    Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    RunFrames(3);
    Tap("测试场景");
    RunFrames(3);
    const char* shots[] = {"blend", "vertices", "skeleton", "limits"};
    int shot = 0;
    for (const char* scene : {"混合与遮罩", "顶点序号", "骨骼显示", "角度限制"}) {
        Tap(scene);
        RunFrames(3);
        if (std::string_view(scene) == "混合与遮罩") {
            Tap("混合测试");
            Tap("红点测试");
        } else if (std::string_view(scene) == "角度限制") {
            Tap("应用角度");
            Tap("Y +30°");
        }
        // Closing the panel uncovers the scene, and the test panel brings it back.
        Shown<KuvoLab::TestScenePanel>()->OnHide();
        RunFrames(3);
        Shot(shots[shot++]);
        Tap("测试场景");
        RunFrames(2);
        Tap(scene);
    }
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, DeveloperPanelLooks,
                         testing::Values(std::pair{Vec2Int{1080, 2340}, 400.0f}, std::pair{Vec2Int{2340, 1080}, 400.0f},
                                         std::pair{Vec2Int{1600, 1000}, 96.0f}));

}  // namespace
}  // namespace Kuvo3
