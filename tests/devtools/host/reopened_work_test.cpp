// Work saved in one run comes back whole in the next, on the same data folder: a scene built by taps and saved into the
// artwork, as a quick save and as an autosave is opened again from each of the three in a new engine. A package that
// has gone from the cache, and that the library no longer offers, is named on every road; the rest of the scene comes
// back. A host's load that gives way to a later one is answered.

#include <filesystem>
#include <optional>

#include "actor/cloth/cloth_changing_com.h"
#include "actor/editing/edit_mode_com.h"
#include "common/tools/platform_tools.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/ui_probe.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "posing/capture/mo_cap_com.h"
#include "reliability/scene_differences.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/library/library_server.h"
#include "scene/lights/archive_light.h"
#include "scene/props/archive_prop.h"
#include "support/runtime_test.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/pages/editmode/top_row_input.h"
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

/// A saved scene of the artwork's current layer.
pb::KuvoScene StoredScene(const std::string& key) {
    const pb::KuvoLabArtWork& artwork = *KuvoLabArchiveCom::Get()->CurrentArtWork();
    const pb::KuvoLabArchive& clip = MapFind(artwork.archives(), artwork.curarchive())->value();
    const pb::KuvoLabLayer3D& layer = MapFind(clip.layers(), clip.curlayer())->value();
    return MapFind(layer.scenes(), key)->value();
}

/// What the first run made and saved, and where.
struct SavedWork {
    Files files;
    std::string artworkKey, quickSave;
    fs::path autoSave;    ///< Below the data folder.
    fs::path dataFolder;  ///< The first run's.
    pb::KuvoScene artworkScene;
};

/// One run of the editor on a data folder that holds what an earlier run left there.
class EditorRun : public BottomPageTest {
public:
    explicit EditorRun(Files files = {}) : BottomPageTest(Device{.files = std::move(files)}) {}
    void TestBody() override {}

    using BottomPageTest::feedback;
    using CoordinatorTest::Deselect;
    using CoordinatorTest::Manager;
    using CoordinatorTest::Select;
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

    /// Taps an item of a content tab's purchased row, and waits for the object that it adds.
    template <class Archive>
    int AddByTaps(std::string_view category, std::string_view item) {
        const size_t before = Ring::Get().Collect<Archive>().size();
        TapCategory(category);
        Open("已购", 1);
        Tap(item);
        RunUntil([before] { return Ring::Get().Collect<Archive>().size() > before; }, item);
        RunFrames(2);
        return Ring::Get().Collect<Archive>().back()->index;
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
        Tap("放松");
        RunSeconds(0.3);
    }

    static Quat Elbow() {
        const Ref<ArchiveActor> figure = Ring::Get().GetGoEntityCom<ArchiveActor>();
        return figure->GetComponentInChildren<Animator>()->GetBone(HumanBone::LeftLowerArm)->LocalRotation();
    }

    /// Holds the control panel's left-hand handle and drags it across, which bends the elbow.
    void BendTheElbow() {
        Tap("控制面板");
        RunSeconds(0.2);
        const Quat before = Elbow();
        Tap("LeftHand");
        RunSeconds(0.12);
        // Halfway towards the head: the arm cannot reach there straight.
        Vec2 at = KuvoLab::UiProbe::Locate("LeftHand");
        const Vec2 step = (KuvoLab::UiProbe::Locate("Head") - at) * (0.5f / 12);
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames(20);
        for (int i = 0; i < 12; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, at += step);
            RunFrames(1);
        }
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames(4);
        EXPECT_GT(Angle(Elbow(), before), 5.0f) << "the dragged hand bends the elbow";
        Tap("控制面板");
        RunSeconds(0.2);
    }

    /// "添加角色" › "自制" › "新建角色" on the female CC body, in the blouse and the shy face, saved under `name`: the
    /// user's scene comes back with the new character in it.
    void DressACcFigure(const std::string& name) {
        TapCategory("添加角色");
        Tap("自制");
        Tap("新建角色");
        RunUntil([] { return !Buttons(4).empty(); }, "the base bodies");
        RunFrames(1);
        Tap("CC基准\n女性");
        Tap("生成");
        RunUntil([] { return bool(World::Com<EditModeCom>()->curActor); }, "the body on the stage");
        RunUntil([] { return !Labels(0).empty() && Labels(0).front() == "身体"; }, "the edit mode's categories");
        RunFrames(3);
        Tap("服装");
        Tap("上装");
        RunUntil([] { return Labels(3).size() > 1; }, "the tops");
        Tap("水手服");
        RunSeconds(0.3);
        Tap("脸部");
        Tap("害羞");
        RunSeconds(0.3);
        Tap("退出编辑");
        Tap("保存编辑");
        Fill(TopRowInput(2), name);
        Tap("确定");
        RunUntil([] { return !World::Com<EditModeCom>()->isEditActor; }, "the user's scene");
        RunUntil([] { return Ring::Get().Collect<ArchiveActor>().size() == 2; }, "the new character in the scene");
        RunSeconds(0.5);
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
    static std::string DifferencesFrom(const pb::KuvoScene& saved, const SavedWork& work) {
        pb::KuvoScene now = World::Com<ArchiveCom>()->GetCurrentSceneInfo();
        now.set_archiveuuid(saved.archiveuuid());
        // The page that opens after every load shows it through the page's camera; the free view that the first run
        // looked through is compared as the camera object it is.
        pb::KuvoScene before = saved;
        // Each run has a data folder of its own, and a self-made item is kept in the scene by its whole path.
        for (pb::ArchiveNode& node : *before.mutable_nodes()) {
            pb::PrefabExt instance;
            if (node.type() != pb::Prefab || !node.ext().UnpackTo(&instance)) continue;
            const fs::path below = fs::path(instance.localpath()).lexically_relative(work.dataFolder);
            instance.set_localpath((DataFolder() / below).string());
            node.mutable_ext()->PackFrom(instance);
        }
        before.clear_cameraindex();
        now.clear_cameraindex();
        DropCameraMarks(*before.mutable_nodes());
        DropCameraMarks(*now.mutable_nodes());
        DropLoadedIkWeights(before, now);
        return SceneDifferences(Comparable(before), Comparable(now));
    }

    /// The roads by which a saved scene is opened again.
    enum class Road { Artwork, QuickSave, AutoSave };

    void OpenBy(Road road, const SavedWork& work) {
        switch (road) {
            case Road::Artwork: return OpenFromTheArtwork(work.artworkKey);
            case Road::QuickSave: return OpenTheQuickSave(work.quickSave);
            case Road::AutoSave: return OpenTheAutoSave(DataFolder() / work.autoSave);
        }
    }
    /// The scene that the road's file holds.
    pb::KuvoScene SavedBy(Road road, const SavedWork& work) const {
        switch (road) {
            case Road::Artwork: return work.artworkScene;
            case Road::QuickSave:
                return ReadScene(Manager()->pages->bottomMenuSceneMakerInfo.ArchivePath(work.quickSave)).value();
            case Road::AutoSave: return ReadScene(DataFolder() / work.autoSave).value();
        }
        throw Error("No such road");
    }
    /// What the road reads, as it stands in its file. Opening a scene of the artwork marks it as the current one there,
    /// so that is its saved scene alone.
    std::string StoredBy(Road road, const SavedWork& work) const {
        switch (road) {
            case Road::Artwork: return StoredScene(work.artworkKey).SerializeAsString();
            case Road::QuickSave:
                return platform::ReadTextFile(Manager()->pages->bottomMenuSceneMakerInfo.ArchivePath(work.quickSave));
            case Road::AutoSave: return platform::ReadTextFile(DataFolder() / work.autoSave);
        }
        throw Error("No such road");
    }

    /// Lets the scene that the editor opens on start come whole, and forgets what was said meanwhile.
    void Settle() {
        RunUntil([] { return !World::Com<ArchiveCom>()->IsWaitingForPackages(); }, "the scene of the start");
        RunFrames(5);
        feedback.clear();
    }

    /// Opens each of the three saves, one after the other, and finds the scene as it was saved.
    void OpenAll(const SavedWork& work) {
        Settle();
        for (const Road road : {Road::Artwork, Road::QuickSave, Road::AutoSave}) {
            OpenBy(road, work);
            EXPECT_EQ(DifferencesFrom(SavedBy(road, work), work), "") << "road " << static_cast<int>(road);
        }
        EXPECT_THAT(feedback, testing::Not(Contains(HasSubstr("资源无法获取"))));
    }

    /// Opens one save in a run that has loaded none of its packages: the road fetches them all.
    void OpenFirst(Road road, const SavedWork& work) {
        Settle();
        ASSERT_EQ(World::Com<AssetsCom>()->GetAsset("ch_mannequin"), nullptr) << "the run starts on an empty scene";
        OpenBy(road, work);
        EXPECT_EQ(DifferencesFrom(SavedBy(road, work), work), "") << "road " << static_cast<int>(road);
        EXPECT_EQ(Worn(), "sailor_blouse") << "the character comes back dressed";
        EXPECT_EQ(Cheeks(), "blush_strokes") << "and with its face";
        EXPECT_THAT(feedback, testing::Not(Contains(HasSubstr("资源无法获取"))));
    }

    static Ref<ArchiveActor> Character() {
        for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
            if (actor->id == "ch_cc_002") return actor;
        }
        return nullptr;
    }
    /// What is laid on the CC character's cheeks.
    static std::string Cheeks() {
        const Ref<ArchiveActor> character = Character();
        return character ? character->GetCurFaceId(pb::FaceCheeks).value_or("nothing") : "no character";
    }

    /// What the CC character wears on its top.
    static std::string Worn() {
        const Ref<ArchiveActor> character = Character();
        return character ? World::Com<ClothChangingCom>()->GetCurClothIdByType(character->index, "服装上装")
                         : "no character";
    }

    /// A host opens the quick save and, while its packages are still coming, saves over the same file, which is
    /// refused; then it opens the autosave, and hears that the first load has given way.
    void SaveOverAndReplaceTheQuickSaveWhileItOpens(const SavedWork& work) {
        Settle();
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

        ASSERT_TRUE(World::Com<ArchiveCom>()->IsWaitingForPackages());
        pb::LoadKuvoScene instead;
        instead.set_path((DataFolder() / work.autoSave).string());
        Send(instead);
        EXPECT_EQ(Await<pb::LoadAssetError>().assetpath(), file.string()) << "the first load is answered";
        Await(pb::Command::LoadKuvoSceneFinished);
        RunFrames(5);
        EXPECT_EQ(Loads(), 0u) << "only the second load builds its scene";
        EXPECT_THAT(ReceivedMethods(), testing::Not(Contains("LoadAssetError")));
        EXPECT_EQ(DifferencesFrom(*ReadScene(DataFolder() / work.autoSave), work), "");
    }

    /// Opens a save with a library that lacks the chair's package.
    void OpenWithoutTheChair(Road road, const SavedWork& work, const std::string& library) {
        PlatformTools::SetKuvoTestServerAddr(library);
        LabAssetsTools::GetTables().assetsTree.reset();
        LabAssetsTools::DownloadAssetsTree();
        RunUntil([] { return LabAssetsTools::GetTables().assetsTree.has_value(); }, "the library's tree");
        ASSERT_EQ(LabAssetsTools::GetRelativePathById("pro_chair", "pro", false), "");
        Settle();

        const std::string before = StoredBy(road, work);
        OpenBy(road, work);
        EXPECT_THAT(feedback, Contains("资源无法获取，场景中缺少：pro_chair、cloth_ch_cc_002"))
            << "road " << static_cast<int>(road);
        EXPECT_EQ(Ring::Get().Collect<ArchiveActor>().size(), 2u) << "the figures come back";
        EXPECT_EQ(Worn(), kNothingWorn) << "the character, without its blouse";
        EXPECT_TRUE(Ring::Get().Collect<ArchiveProp>().empty());
        EXPECT_EQ(StoredBy(road, work), before) << "the failed load leaves the file as it was";
        PlatformTools::SetKuvoTestServerAddr("");
    }
};

int CountOf(const pb::KuvoScene& scene, pb::NodeType type) {
    return static_cast<int>(std::ranges::count(scene.nodes(), type, &pb::ArchiveNode::type));
}

SavedWork BuildAndSave() {
    EditorRun first;
    first.Select(first.AddByTaps<ArchiveActor>("添加角色", "关节人偶"));
    first.PoseFromPhoto();
    first.BendTheElbow();
    first.HandShape();
    first.Deselect();
    first.DressACcFigure("cc");
    EXPECT_EQ(EditorRun::Worn(), "sailor_blouse");
    EXPECT_EQ(EditorRun::Cheeks(), "blush_strokes");
    first.Deselect();
    first.AddByTaps<ArchiveProp>("添加道具", "椅子");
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
    work.dataFolder = DataFolder();
    // What is to come back: the figure and the character, posed and dressed, the chair, the light and the moved view.
    EXPECT_EQ(CountOf(work.artworkScene, pb::Actor) + CountOf(work.artworkScene, pb::Prefab), 2);
    EXPECT_EQ(CountOf(work.artworkScene, pb::Prop), 1);
    EXPECT_GE(CountOf(work.artworkScene, pb::Light), 2);
    work.files = first.Kept();
    // A run that draws nothing has no picture for the quick save, which is saved without one.
    EXPECT_THAT(first.TakeErrors(), testing::Each(HasSubstr("The PNG shot was not drawn")));
    return work;
}

/// The files without the artworks: a run on them starts on an empty scene.
Files WithoutTheArtworks(Files files) {
    std::erase_if(files,
                  [](const auto& file) { return file.first.string().find("/kuvolab_archives/") != std::string::npos; });
    return files;
}

/// The starter library without one package, served as the library is.
class LibraryWithout {
public:
    explicit LibraryWithout(std::initializer_list<fs::path> packages) {
        const fs::path library = Resources::InstallFolder() / "library";
        fs::copy(library, folder_.Path() / "library", fs::copy_options::recursive);
        for (const fs::path& package : packages) fs::remove(folder_.Path() / "library" / package);
        server_.emplace(folder_.Path() / "library", folder_.Path() / "store");
    }
    const std::string& Address() const { return server_->Address(); }

private:
    TemporaryFolder folder_;
    std::optional<LibraryServer> server_;
};

class WorkSavedInOneRun : public testing::Test {
protected:
    static void SetUpTestSuite() { work_ = new SavedWork(BuildAndSave()); }
    static void TearDownTestSuite() { delete std::exchange(work_, nullptr); }
    static SavedWork* work_;
};
SavedWork* WorkSavedInOneRun::work_ = nullptr;

TEST_F(WorkSavedInOneRun, OpensWholeInTheNextRunByEachRoad) {
    {
        EditorRun second(work_->files);
        second.OpenAll(*work_);
    }
    for (const auto road : {EditorRun::Road::QuickSave, EditorRun::Road::AutoSave}) {
        EditorRun fresh(WithoutTheArtworks(work_->files));
        fresh.OpenFirst(road, *work_);
    }
}

TEST_F(WorkSavedInOneRun, AHostLoadThatGivesWayIsAnsweredAndItsFileIsNotSavedOver) {
    EditorRun fresh(WithoutTheArtworks(work_->files));
    fresh.SaveOverAndReplaceTheQuickSaveWhileItOpens(*work_);
}

TEST_F(WorkSavedInOneRun, OpensWithoutAPackageThatCannotBeHadByEachRoadAndNamesIt) {
    // The chair's package and the character's clothes have gone from the cache, and the library no longer offers them.
    Files files = work_->files;
    std::erase_if(files, [](const auto& file) {
        const fs::path name = file.first.filename();
        return (name == "pro_chair.kvb" || name == "cloth_ch_cc_002.kvb") &&
               file.first.string().find("kuvolab_file_cache") != std::string::npos;
    });
    const LibraryWithout library({"pro/pro_chair.kvb", "cloth/cloth_ch_cc_002.kvb"});
    for (const auto road : {EditorRun::Road::Artwork, EditorRun::Road::QuickSave, EditorRun::Road::AutoSave}) {
        EditorRun third(road == EditorRun::Road::Artwork ? files : WithoutTheArtworks(files));
        third.OpenWithoutTheChair(road, *work_, library.Address());
    }
}

}  // namespace
}  // namespace Kuvo3
