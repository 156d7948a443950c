// Work saved in one run comes back whole in the next, on the same data folder: a scene built by taps and saved into the
// artwork, as a quick save and as an autosave is opened again from each of the three in a new engine. A package that
// has gone from the cache, and that the library no longer offers, is named; the rest of the scene comes back.

#include <filesystem>
#include <optional>

#include "common/tools/platform_tools.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "posing/capture/mo_cap_com.h"
#include "reliability/scene_differences.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/library/library_server.h"
#include "scene/lights/archive_light.h"
#include "scene/props/archive_prop.h"
#include "support/runtime_test.h"
#include "ui/bottom_menu/bottom_page_test.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<fs::path, std::string>>;
using testing::Contains;
using testing::HasSubstr;

std::optional<pb::KuvoScene> ReadScene(const fs::path& file) {
    return ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(file);
}

/// What the first run made and saved, and where.
struct SavedWork {
    Files files;
    std::string artworkKey, quickSave;
    fs::path autoSave;  ///< Below the data folder.
    pb::KuvoScene artworkScene;
};

/// One run of the editor on a data folder that holds what an earlier run left there.
class EditorRun : public BottomPageTest {
public:
    explicit EditorRun(Files files = {}) : BottomPageTest(Device{.files = std::move(files)}) {}
    void TestBody() override {}

    using BottomPageTest::feedback;
    using CoordinatorTest::Manager;
    using EngineTest::RunUntil;
    using EngineTest::TakeErrors;

    /// Every file of the data folder, by its path below the folder that holds it.
    Files Kept() const {
        Files files;
        const fs::path parent = DataFolder().parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder())) {
            if (entry.is_regular_file())
                files.emplace_back(entry.path().lexically_relative(parent), platform::ReadTextFile(entry.path()));
        }
        return files;
    }

    // ---- Building the scene

    template <class Archive>
    int AddFromLibrary(const std::string& libraryPath) {
        const size_t before = Ring::Get().Collect<Archive>().size();
        LabAssetsTools::AddLabAssets(libraryPath);
        RunUntil([before] { return Ring::Get().Collect<Archive>().size() > before; }, libraryPath);
        RunFrames(2);
        return Ring::Get().Collect<Archive>().back()->index;
    }
    void Select(int index) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        RunFrames(2);
    }
    void Deselect() {
        pb::UnSelectObject none;
        none.set_object(-1);
        Queue(none);
        RunUntil([] { return !Ring::Get().GetGoEntity<SelectedTarget>(); }, "the deselection");
        RunFrames(2);
    }
    void TapCategory(std::string_view label) {
        const size_t matches = Matches(label).size();
        matches > 1 ? Tap(label, static_cast<int>(matches)) : Tap(label);
    }
    void Open(std::string_view label, int row, int nth = 0) {
        Tap(label, nth);
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(1);
    }

    /// Poses the selected figure from a photo through the capture view; the desktop's tracker replays the shipped
    /// recording of a person with both arms raised, whatever the picture shows.
    void PoseFromPhoto() {
        const fs::path photo = DataFolder() / "photo.png";
        platform::SavePng(photo, Image(64, 48, {90, 90, 90, 255}));
        platform::Device::Get().filePicker =
            std::make_shared<ScriptedFilePicker>(std::deque<std::string>{photo, photo});
        Tap("控制面板");
        RunSeconds(0.2);
        Tap("躯干捕捉");
        RunSeconds(0.12);
        const int before = World::Com<MoCapCom>()->ShownPictures();
        Tap("使用照片");
        RunUntil([before] { return World::Com<MoCapCom>()->ShownPictures() >= before + 20; }, "the tracked photo");
        Tap("返回");
        RunFrames(2);
        Tap("控制面板");
        RunSeconds(0.2);
    }

    void HandShape() {
        TapCategory("手势");
        Open("已购", 1);
        Open("单手", 2);
        Open("基础手势", 3);
        Open("手势", 4, 1);  // The category of row 0, lower down, has the same label.
        Tap("动作\n1");
        RunSeconds(0.3);
    }

    void Wink() {
        TapCategory("表情");
        Open("自带", 1);
        Tap("喜");
        Tap("眨眼");
        RunSeconds(0.3);
    }

    void PointLight() {
        Tap("灯光");
        Tap("新建");
        Tap("点光");
        RunSeconds(0.2);
    }

    /// Turns the view about the scene with a finger over empty ground.
    void TurnTheView() {
        const Vec2 from{static_cast<float>(Screen::Get().size.x) * 0.8f,
                        static_cast<float>(Screen::Get().size.y) * 0.3f};
        FingerDrag(from, std::vector<Vec2>(10, Vec2{-25, 8}));
        RunFrames(5);
    }

    static Vec3 ViewPosition() { return World::Com<LayerCom>()->mainCamera()->GetTransform().Position(); }

    // ---- Saving

    /// "保存读取" › "另存": a new saved scene of the artwork, whose key it gives.
    std::string SaveIntoTheArtwork() {
        Tap("保存读取");
        Tap("另存");
        const auto keys = KuvoLabArchiveCom::Get()->GetArchivesNameOfCurrentLayer();
        EventManager::Post(UIEvent::SHOW_SAVELOAD_PANEL, false);
        RunFrames(2);
        return keys.value().back();
    }

    /// "快速保存" › "确定" under the name it stamps, once the file is written.
    std::string QuickSave() {
        OpenSceneTools();
        Tap("快速保存");
        const std::string name = Manager()->pages->bottomMenuSceneMakerInfo.saveName;
        Tap("确定");
        RunUntil([&] { return std::ranges::count(feedback, "保存成功:" + name) > 0; }, "the quick save's notice");
        Tap("快速保存");
        return name;
    }

    /// An autosave, as the harness makes one every five minutes; its file.
    fs::path AutoSave() {
        const fs::path folder = Kuvo3TestCom::Get()->AutoSaveFolder();
        const auto existing = [&folder] {
            std::vector<fs::path> files;
            if (!fs::exists(folder)) return files;
            for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
            return files;
        };
        const size_t before = existing().size();
        Kuvo3TestCom::Get()->AutoSaveKuvoScene();
        RunUntil([&] { return existing().size() > before; }, "the autosave");
        RunUntil([&] { return std::ranges::count(feedback, "自动保存完成") > 0; }, "the autosave's notice");
        return existing().back();
    }

    // ---- Opening again

    /// Runs until the engine has rebuilt a scene since `loads` were announced.
    void AwaitLoad(size_t loads) {
        RunUntil([&] { return Loads() > loads; }, "the rebuilt scene");
        RunFrames(5);
    }
    size_t Loads() const {
        return std::ranges::count(received, pb::Command::LoadKuvoSceneFinished, &pb::Command::main);
    }

    void OpenFromTheArtwork(const std::string& key) {
        const size_t loads = Loads();
        Tap("保存读取");
        Tap(fmt::format("存档_{:02}", std::stoi(key)));
        Tap("读取");
        AwaitLoad(loads);
        EventManager::Post(UIEvent::SHOW_SAVELOAD_PANEL, false);
        RunFrames(2);
    }
    void OpenTheQuickSave(const std::string& name) {
        const size_t loads = Loads();
        OpenSceneTools();
        Tap("快速读取");
        Tap(name);
        Tap("读取");
        AwaitLoad(loads);
    }
    void OpenTheAutoSave(const fs::path& file) {
        const size_t loads = Loads();
        OpenSceneTools();
        Tap("临时存档");
        Tap(file.stem().string());
        AwaitLoad(loads);
    }

    /// How the scene on the screen differs from the saved one: objects, their places and poses, and the camera.
    static std::string DifferencesFrom(const pb::KuvoScene& saved) {
        pb::KuvoScene now = World::Com<ArchiveCom>()->GetCurrentSceneInfo();
        now.set_archiveuuid(saved.archiveuuid());
        // The page that opens after every load shows it through the page's camera; the free view that the first run
        // looked through is compared as the camera object it is.
        pb::KuvoScene before = saved;
        before.clear_cameraindex();
        now.clear_cameraindex();
        DropLoadedIkWeights(before, now);
        return SceneDifferences(Comparable(before), Comparable(now));
    }

    /// Opens each of the three saves, and finds the scene as it was saved.
    void OpenAll(const SavedWork& work) {
        OpenFromTheArtwork(work.artworkKey);
        EXPECT_EQ(DifferencesFrom(work.artworkScene), "") << "the artwork's saved scene";

        OpenTheQuickSave(work.quickSave);
        const auto quick = ReadScene(Manager()->pages->bottomMenuSceneMakerInfo.ArchivePath(work.quickSave));
        ASSERT_TRUE(quick);
        EXPECT_EQ(DifferencesFrom(*quick), "") << "the quick save";

        OpenTheAutoSave(DataFolder() / work.autoSave);
        const auto autoSaved = ReadScene(DataFolder() / work.autoSave);
        ASSERT_TRUE(autoSaved);
        EXPECT_EQ(DifferencesFrom(*autoSaved), "") << "the autosave";
        EXPECT_THAT(feedback, testing::Not(Contains(HasSubstr("资源无法获取"))));
    }

    /// Opens the quick save by a host's command and, while its packages are still coming, saves over the same file.
    void SaveOverTheQuickSaveWhileItOpens(const SavedWork& work) {
        const fs::path file = Manager()->pages->bottomMenuSceneMakerInfo.ArchivePath(work.quickSave);
        const std::string before = platform::ReadTextFile(file);
        pb::LoadKuvoScene load;
        load.set_path(file.string());
        Send(load);
        ASSERT_TRUE(World::Com<ArchiveCom>()->IsWaitingForPackages()) << "the figures' packages are not loaded yet";
        pb::SaveKuvoScene save;
        save.set_path(file.string());
        EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 1) << "the scene on screen is the one being replaced";
        EXPECT_EQ(platform::ReadTextFile(file), before);
        Await(pb::Command::LoadKuvoSceneFinished);
        EXPECT_EQ(DifferencesFrom(*ReadScene(file)), "") << "the scene opens whole after the refused save";
    }

    /// Opens the quick save with a library that lacks the chair's package.
    void OpenWithoutTheChair(const SavedWork& work, const std::string& library) {
        PlatformTools::SetKuvoTestServerAddr(library);
        LabAssetsTools::GetTables().assetsTree.reset();
        LabAssetsTools::DownloadAssetsTree();
        RunUntil([] { return LabAssetsTools::GetTables().assetsTree.has_value(); }, "the library's tree");
        ASSERT_EQ(LabAssetsTools::GetRelativePathById("pro_chair", "pro", false), "");

        const fs::path file = Manager()->pages->bottomMenuSceneMakerInfo.ArchivePath(work.quickSave);
        const std::string before = platform::ReadTextFile(file);
        OpenTheQuickSave(work.quickSave);
        EXPECT_THAT(feedback, Contains("资源无法获取，场景中缺少：pro_chair"));
        EXPECT_EQ(Ring::Get().Collect<ArchiveActor>().size(), 2u) << "the figures come back";
        EXPECT_TRUE(Ring::Get().Collect<ArchiveProp>().empty());
        EXPECT_EQ(platform::ReadTextFile(file), before) << "the failed load leaves the file as it was";
        PlatformTools::SetKuvoTestServerAddr("");
    }
};

int CountOf(const pb::KuvoScene& scene, pb::NodeType type) {
    return static_cast<int>(std::ranges::count(scene.nodes(), type, &pb::ArchiveNode::type));
}

/// A saved scene of the artwork's current layer.
pb::KuvoScene StoredScene(const std::string& key) {
    const pb::KuvoLabArtWork& artwork = *KuvoLabArchiveCom::Get()->CurrentArtWork();
    const pb::KuvoLabArchive& clip = MapFind(artwork.archives(), artwork.curarchive())->value();
    const pb::KuvoLabLayer3D& layer = MapFind(clip.layers(), clip.curlayer())->value();
    return MapFind(layer.scenes(), key)->value();
}

SavedWork BuildAndSave() {
    EditorRun first;
    const int mannequin = first.AddFromLibrary<ArchiveActor>("ch/ch_mannequin");
    first.Select(mannequin);
    first.PoseFromPhoto();
    first.HandShape();
    first.Select(first.AddFromLibrary<ArchiveActor>("ch/ch_vriod_002"));
    first.Wink();
    first.AddFromLibrary<ArchiveProp>("pro/pro_chair");
    first.Deselect();
    first.PointLight();
    first.Deselect();
    const Vec3 view = first.ViewPosition();
    first.TurnTheView();
    EXPECT_GT(Distance(first.ViewPosition(), view), 0.1f) << "the view has moved";

    SavedWork work;
    work.artworkKey = first.SaveIntoTheArtwork();
    work.quickSave = first.QuickSave();
    work.autoSave = first.AutoSave().lexically_relative(DataFolder());
    work.artworkScene = StoredScene(work.artworkKey);
    // What is to come back: both figures, posed and dressed, the chair, the light and the moved view.
    EXPECT_EQ(CountOf(work.artworkScene, pb::Actor), 2);
    EXPECT_EQ(CountOf(work.artworkScene, pb::Prop), 1);
    EXPECT_GE(CountOf(work.artworkScene, pb::Light), 2);
    work.files = first.Kept();
    // A run that draws nothing has no picture for the quick save, which is saved without one.
    EXPECT_THAT(first.TakeErrors(), testing::Each(HasSubstr("The PNG shot was not drawn")));
    return work;
}

/// The starter library without one package, served as the library is.
class LibraryWithout {
public:
    explicit LibraryWithout(const fs::path& package) {
        const fs::path library = Resources::InstallFolder() / "library";
        fs::copy(library, folder_.Path() / "library", fs::copy_options::recursive);
        fs::remove(folder_.Path() / "library" / package);
        server_.emplace(folder_.Path() / "library", folder_.Path() / "store");
    }
    const std::string& Address() const { return server_->Address(); }

private:
    TemporaryFolder folder_;
    std::optional<LibraryServer> server_;
};

TEST(WorkSavedInOneRun, OpensWholeInTheNextRunAndWithoutAPackageThatCannotBeHad) {
    SavedWork work = BuildAndSave();
    {
        EditorRun second(work.files);
        second.OpenAll(work);
    }
    {
        EditorRun fresh(work.files);
        fresh.SaveOverTheQuickSaveWhileItOpens(work);
    }

    // The chair's package has gone from the cache, and the library no longer offers it.
    std::erase_if(work.files, [](const auto& file) {
        return file.first.filename() == "pro_chair.kvb" &&
               file.first.string().find("kuvolab_file_cache") != std::string::npos;
    });
    const LibraryWithout library("pro/pro_chair.kvb");
    EditorRun third(work.files);
    third.OpenWithoutTheChair(work, library.Address());
}

}  // namespace
}  // namespace Kuvo3
