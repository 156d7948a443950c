// The scene maker's local archives, driven by taps and typing: quick save with its picture and the camera's own mask
// back, the archive list and each action on an archive, names that cannot be file names, and the autosaves.

#include <filesystem>

#include "actor/cloth/cloth_changing_com.h"
#include "actor/face/face_changing_com.h"
#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "messages/ordered_map.h"
#include "messages/unpack.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Opens the scene tools for tests that put archives into the data folder and work on them through
// the page. An archive is a file in self/KuvoScene, its picture lies beside it under the same name
// with .png, and autosaves lie in the tmp folder below. Taps lead to queued commands or to changes
// in the files, and the tests read back both, together with the row labels and the feedback texts.
class SceneMakerPage : public BottomPageTest {
protected:
    // Takes the device as a parameter so that a derived fixture can switch drawing on, which
    // saving a picture needs.
    explicit SceneMakerPage(const Device& device = Device{}) : BottomPageTest(device) { OpenSceneTools(); }

    static KuvoLab::BottomMenuSceneMakerInfo& Page() { return Manager()->pages->bottomMenuSceneMakerInfo; }
    static fs::path Folder() { return DataFolder() / "self" / "KuvoScene"; }
    static fs::path Archive(const std::string& name) { return Folder() / (name + ".kuvo3D"); }

    /// A scene archive with that many top-level objects, written some seconds before now.
    static void PutArchive(const std::string& name, int nodes, int secondsAgo = 0) {
        pb::KuvoScene scene;
        for (int i = 0; i < nodes; ++i) scene.add_nodes()->set_name(fmt::format("node{}", i));
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(platform::WithFolderCreated(Archive(name)), scene));
        // The time is set by hand because the list is sorted by it, and files written in quick
        // succession could otherwise carry the same one.
        fs::last_write_time(Archive(name), fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    static std::string Read(const fs::path& file) {
        const Bytes bytes = platform::ReadFile(file);
        return {bytes.begin(), bytes.end()};
    }

    static CameraCom::HollowOutMask MaskOf(int camera) {
        return World::Com<CameraCom>()->GetHollowOutMaskByIndex(camera);
    }
};

TEST_F(SceneMakerPage, TheArchiveListIsNewestFirstAndOffersEveryActionOnTheChosenArchive) {
    PutArchive("old", 1, 60);
    PutArchive("new", 2);
    Tap("快速读取");
    EXPECT_THAT(Labels(2), ElementsAre("new", "old"));

    Tap("old");
    EXPECT_THAT(Labels(3), ElementsAre("读取", "覆盖保存", "重命名", "复制", "删除", "导出"));

    Tap("导出");
    // The archive was written with one object, so a single line break is the whole file.
    EXPECT_EQ(Read(DataFolder() / ".." / "Output" / "old_anim.json"), "\n") << "a line per object, none animated";

    Tap("覆盖保存");
    EXPECT_THAT(Labels(4), ElementsAre("确定", "取消"));
    // Cancelled first, to show that this alone closes row 4. The next tap on the action has to
    // open it again.
    Tap("取消");
    EXPECT_THAT(Labels(4), IsEmpty());
    Tap("覆盖保存");
    Tap("确定");
    const auto save = LastQueued<pb::SaveKuvoScene>();
    EXPECT_EQ(save.path(), Page().ArchivePath("old"));
    EXPECT_EQ(save.archiveuuid(), "old");
    EXPECT_THAT(Labels(4), IsEmpty());
    // The notice follows the write, which is not done when the tap returns, so it is waited for.
    RunUntil([&] { return LastFeedback() == "覆盖保存成功:old"; }, "the overwrite's notice");

    // An overwrite that cannot be written says so, and never that it saved.
    platform::FailNextWrite("old.kuvo3D");
    Tap("覆盖保存");
    Tap("确定");
    RunUntil([&] { return LastFeedback() == "保存失败:old"; }, "the failed overwrite's notice");
    // The one notice counted here is from the first overwrite. A count of two would mean that the
    // failed write was announced as saved.
    EXPECT_EQ(std::ranges::count(feedback, "覆盖保存成功:old"), 1);
    EXPECT_THAT(TakeErrors(), testing::Not(IsEmpty())) << "the failed write is logged";
}

// Follows the folder through its changes: a is renamed to c beside b, c is copied to d, d is
// deleted, and e is copied to f. The pictures differ in colour, red for the one that must go along
// and blue for the stale ones, so comparing bytes shows which of them a file holds.
TEST_F(SceneMakerPage, ACopyOrRenameTakesThePictureAlongNeverReplacesAnArchiveAndRefusesNamesThatAreNoFileNames) {
    PutArchive("a", 1, 10);
    const Bytes aPicture = EncodePng(Image(2, 2, {200, 10, 10, 255}));
    const Bytes stalePicture = EncodePng(Image(2, 2, {10, 10, 200, 255}));
    platform::WriteFile(Folder() / "a.png", aPicture);
    // The picture of a "d" deleted by an earlier version, which must not become the picture of a new "d".
    platform::WriteFile(Folder() / "d.png", stalePicture);
    // Older than any file made during the test, whose time the file system may keep a tick behind.
    PutArchive("b", 2, 5);
    const std::string b = Read(Archive("b"));
    Tap("快速读取");
    Tap("a");

    Tap("重命名");
    // The name is taken. A plain file rename may replace its target without a word, so both
    // archives are checked, b byte for byte.
    FillInput(4, "b");
    Tap("确定");
    EXPECT_EQ(LastFeedback(), "重命名失败:b");
    EXPECT_TRUE(fs::exists(Archive("a")));
    EXPECT_EQ(Read(Archive("b")), b);

    // Joined to the folder's path, such names would lead out of it or into a folder below. For
    // example, ../up would end as self/up.kuvo3D, the file looked for after the loop.
    for (const char* name : {"../up", "x/y", "x\\y"}) {
        FillInput(4, name);
        Tap("确定");
        EXPECT_EQ(LastFeedback(), "名称不能为空，也不能含有 / \\ ..") << name;
    }
    EXPECT_FALSE(fs::exists(Folder().parent_path() / "up.kuvo3D"));

    // The field is still open after the refusals, so the next name is typed into the same row.
    FillInput(4, "c");
    Tap("确定");
    EXPECT_FALSE(fs::exists(Archive("a")));
    EXPECT_TRUE(fs::exists(Archive("c")));
    // The old a was 10 seconds old and b 5, yet c comes first: a renamed archive counts as the
    // newest.
    EXPECT_THAT(Labels(2), ElementsAre("c", "b"));
    EXPECT_FALSE(fs::exists(Folder() / "a.png")) << "the picture is renamed with its archive";
    EXPECT_EQ(platform::ReadFile(Folder() / "c.png"), aPicture);

    Tap("c");
    Tap("复制");
    FillInput(4, "d");
    Tap("确定");
    EXPECT_TRUE(fs::exists(Archive("c")) && fs::exists(Archive("d")));
    // Until the copy, d.png held the blue picture, so equal bytes show that it was replaced.
    EXPECT_EQ(platform::ReadFile(Folder() / "d.png"), aPicture) << "a copy has the picture of what it copies";

    Tap("d");
    Tap("删除");
    EXPECT_FALSE(fs::exists(Archive("d")));
    EXPECT_FALSE(fs::exists(Folder() / "d.png")) << "nor does a deleted archive leave its picture";
    EXPECT_TRUE(fs::exists(Folder() / "c.png"));
    EXPECT_THAT(Labels(2), ElementsAre("c", "b"));

    // A copy of an archive without a picture takes none, even where an old picture of that name lies.
    PutArchive("e", 1, 20);
    platform::WriteFile(Folder() / "f.png", stalePicture);
    // The archive e was written behind the page's back and has no button yet. One tap closes the
    // list and the next builds it again from the folder.
    Tap("快速读取");
    Tap("快速读取");
    Tap("e");
    Tap("复制");
    FillInput(4, "f");
    Tap("确定");
    EXPECT_TRUE(fs::exists(Archive("f")));
    EXPECT_FALSE(fs::exists(Folder() / "f.png"));
}

TEST_F(SceneMakerPage, ALoadMarksTheArchiveAsASceneFileAndLoadsIt) {
    PutArchive("a", 2);
    Tap("快速读取");
    Tap("a");
    queued.clear();
    Tap("读取");
    RunUntil([&] { return std::ranges::count(QueuedMethods(), "LoadKuvoScene") > 0; }, "the load");
    const auto load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.path(), Page().ArchivePath("a"));
    const auto scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(Archive("a"));
    ASSERT_TRUE(scene);
    // PutArchive leaves this flag unset, so finding it on the nodes means that the page has
    // written it into the file by the time the load is queued.
    for (const pb::ArchiveNode& node : scene->nodes()) EXPECT_TRUE(node.isfromkuvoscene());
}

TEST_F(SceneMakerPage, ALoadBuildsTheSceneWithThePackagesItUsesAndLeavesTheFileAsItWas) {
    // Written as the engine writes a scene with one chair, whose package nothing has loaded in this run.
    ASSERT_EQ(World::Com<AssetsCom>()->GetAsset("pro_chair"), nullptr);
    pb::KuvoScene scene;
    scene.set_archiveuuid("furnished");
    scene.set_baseindex(7);
    scene.add_ids("pro_chair");
    pb::ArchiveNode& chair = *scene.add_nodes();
    chair.set_type(pb::Prop);
    chair.set_id("pro_chair");
    chair.set_name("chair");
    // A fixed index, by which the built chair is found again after the load.
    chair.set_index(7);
    // Set beforehand, so the load has nothing left to mark and the file can be compared byte for
    // byte at the end.
    chair.set_isfromkuvoscene(true);
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(platform::WithFolderCreated(Archive("furnished")), scene));
    const std::string before = Read(Archive("furnished"));

    Tap("快速读取");
    Tap("furnished");
    Tap("读取");
    // The scene's id set above becomes the current one through the load, which makes it a sign to
    // wait for.
    RunUntil([] { return World::Com<ArchiveCom>()->curArchiveUUID == "furnished"; }, "the scene");
    const Ref<ArchiveBase> built = World::Com<ArchiveCom>()->GetGoEntityByIndex(7);
    ASSERT_TRUE(built) << "the chair came with its package";
    EXPECT_EQ(built->id, "pro_chair");
    EXPECT_EQ(Read(Archive("furnished")), before);
}

// A host may have loaded a figure's model alone. A scene that names the figure still has its drives, clothes and faces
// made ready, and a piece that a customised figure wears and its package lacks is named.
TEST_F(SceneMakerPage, AScenesFigureLoadedEarlierGetsItsClothesAndFacesAndAPieceTheyLackIsNamed) {
    const std::string model = (Resources::InstallFolder() / "library/ch/ch_cc_002.kvb").string();
    ASSERT_TRUE(World::Com<AssetsCom>()->LoadAsset("ch_cc_002", model));
    // The model has come without its clothes, so those found at the end were brought by
    // ReadyPackages.
    ASSERT_TRUE(World::Com<ClothChangingCom>()->GetClothInfosByID("cloth_ch_cc_002").empty());
    pb::KuvoScene scene;
    scene.set_archiveuuid("dressed");
    pb::ArchiveNode& figure = *scene.add_nodes();
    figure.set_type(pb::Actor);
    figure.set_id("ch_cc_002");
    pb::ActorExt looks;
    // Three pieces are worn, but the expected notice names ball_gown alone. The other two must
    // therefore be found in the figure's packages.
    MapSet(*looks.mutable_diydatas()->mutable_cloths(), 1, std::string("sailor_blouse"));
    MapSet(*looks.mutable_diydatas()->mutable_cloths(), 2, std::string("ball_gown"));
    MapSet(*looks.mutable_diydatas()->mutable_facials(), 3, std::string("blush_strokes"));
    figure.mutable_ext()->PackFrom(looks);

    bool ready = false;
    // The callback sets a local by reference, so the test has to stay in this scope until it has
    // run.
    World::Com<ArchiveCom>()->ReadyPackages(scene, [&ready] { ready = true; });
    RunUntil([&ready] { return ready; }, "the figure's packages");
    EXPECT_FALSE(World::Com<ClothChangingCom>()->GetClothInfosByID("cloth_ch_cc_002").empty());
    EXPECT_FALSE(World::Com<FaceChangingCom>()->GetFaceInfosByID("facial_ch_cc_002").empty());
    EXPECT_THAT(feedback, testing::Contains("资源无法获取，场景中缺少：ball_gown"));
    // A piece that is lacking is told to the user and does not count as an error in the log.
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(SceneMakerPage, TheAutosavesAreListedNewestFirstAndLoadFromTheirFolder) {
    // Saved on the 9th, the 10th and the 28th, whose names sort otherwise: the 9th's after the 28th's.
    const std::pair<const char*, int> saves[] = {{"9-23-59", 30}, {"10-00-04", 20}, {"28-10-05", 10}};
    for (const auto& [name, secondsAgo] : saves) {
        const fs::path file = platform::WithFolderCreated(Folder() / "tmp" / (std::string(name) + ".kuvo3D"));
        platform::WriteFile(file, std::string_view(""));
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
    Tap("临时存档");
    // Sorted by name from the last to the first, the list would read 9-23-59, 28-10-05, 10-00-04.
    // The order expected here can come from the write times alone.
    EXPECT_THAT(Labels(2), ElementsAre("28-10-05", "10-00-04", "9-23-59"));
    queued.clear();
    // An autosave loads on this one tap, with no row of actions in between.
    Tap("10-00-04");
    const auto load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.archiveuuid(), "10-00-04.kuvo3D");
    EXPECT_EQ(load.path(), Page().tmpPath + "10-00-04.kuvo3D");
}

// Switches drawing on, opens a painting and gives the current camera a mask of its own, 16, 9, 40
// and on. While the save row is open the page puts 1, 1, 85 in its place, so the numbers tell
// whether a test sees the page's frame or the camera's own mask.
class QuickSave : public SceneMakerPage {
protected:
    QuickSave() : SceneMakerPage(Device{.drawing = Drawing::On}) {
        Send(Msg<pb::OpenPainting>(R"({"pageSize": {"width": 800, "height": 600}, "type": "Normal"})"));
        Await(pb::Command::OpenComplete);
        RunFrames(3);
        // Read once the painting is open, so that the mask set next goes to the camera that the
        // page will frame.
        current = World::Com<CameraCom>()->curArchive->cameraIndex;
        World::Com<CameraCom>()->SetHollowOutMaskInside(current, 16, 9, 40, true);
    }

    int current = 0;  ///< The current camera.
};

TEST_F(QuickSave, ASaveWritesTheArchiveAndItsSquarePictureAndGivesTheCameraItsMaskBack) {
    Tap("快速保存");
    // Kept in a local, because another name is typed into the row later while the first archive is
    // still looked up by this one.
    const std::string stamp = Page().saveName;
    EXPECT_THAT(Labels(2), ElementsAre("<" + stamp + ">", "确定"));
    // The square frame is in place as soon as the row opens, before anything is confirmed.
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(1, 1, 85, true));

    Tap("确定");
    EXPECT_NE(LastFeedback(), "保存成功:" + stamp) << "not before the file is written";
    // The waits follow the save in its order: the command, the file, then the notice.
    RunUntil([&] { return std::ranges::count(QueuedMethods(), "SaveKuvoScene") > 0; }, "the save");
    RunUntil([&] { return fs::exists(Archive(stamp)); }, "the archive");
    RunUntil([&] { return LastFeedback() == "保存成功:" + stamp; }, "the save's notice");
    // Read right after the notice with no wait of its own, so the picture has to be on disk by
    // then.
    const Image picture = platform::LoadImage(Folder() / (stamp + ".png"));
    EXPECT_EQ(picture.width, picture.height) << "square";
    EXPECT_LE(picture.width, 256) << "small enough for a long list";
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(16, 9, 40, true)) << "as it was, still on";
    // A file can exist before its content is complete, so it is read again until it parses. The
    // value is dereferenced below without another check.
    RunUntil([&] { return ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(Archive(stamp)).has_value(); }, "the scene");
    const auto scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(Archive(stamp));
    EXPECT_EQ(scene->archiveuuid(), World::Com<ArchiveCom>()->curArchiveUUID) << "the working scene's own id";
    // Without this flag the loop would pass even if no node matched the current camera and nothing
    // had been compared.
    bool found = false;
    for (const pb::ArchiveNode& node : scene->nodes()) {
        if (node.type() != pb::Camera || node.extindex() != current) continue;
        const pb::CameraNode camera = Unpack<pb::VirtualCameraExt>(node.ext()).node();
        EXPECT_EQ(std::make_tuple(camera.maskwidth(), camera.maskheight(), camera.maskison()),
                  std::make_tuple(16, 9, true))
            << "the document keeps the camera's own mask, not the frame";
        found = true;
    }
    EXPECT_TRUE(found) << "the current camera is in the document";

    // A second save from the same row has its picture too.
    FillInput(2, "second");
    Tap("确定");
    RunUntil([&] { return fs::exists(Folder() / "second.png"); }, "the second picture");

    Tap("快速读取");
    ASSERT_FALSE(Buttons(2).empty());
    EXPECT_EQ(Labels(2).front(), "second");
    // The first save and the second were both made in this run, so each button needs a texture of
    // its own.
    for (const Ref<KuvoLab::CommonButton>& save : Buttons(2)) {
        EXPECT_TRUE(save->view->image && save->view->image->texture) << save->GetName() << " shows its picture";
    }
}

TEST_F(QuickSave, ASecondConfirmBeforeTheFirstPictureIsRefusedAndEachSaveHasItsOwnPicture) {
    Tap("快速保存");
    const std::string stamp = Page().saveName;
    // Posts the click directly instead of tapping, because a tap could let frames pass and the
    // first two confirms have to fall into the same one.
    const auto confirm = [] {
        EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BottomMenuSceneMakerInfo::subEventKey), true,
                           std::any(std::string("确定保存")));
    };
    queued.clear();
    // Both in one frame: the first picture cannot have come yet.
    confirm();
    // The name changes between the two confirms, so a second save that got through would leave an
    // archive of its own.
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuSceneMakerInfo::valueKey), std::string("second"),
                       std::any(std::string("保存名称")));
    confirm();
    EXPECT_EQ(LastFeedback(), "正在保存，请稍候");
    RunUntil([&] { return fs::exists(Archive(stamp)); }, "the first archive");
    // Leaves time for a second save to show itself. Looking for its file at once would prove
    // little.
    RunSeconds(2.5);
    EXPECT_EQ(std::ranges::count(QueuedMethods(), "SaveKuvoScene"), 1);
    EXPECT_TRUE(fs::exists(Folder() / (stamp + ".png")));
    EXPECT_FALSE(fs::exists(Archive("second")));
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(16, 9, 40, true));

    // Taken this time, since the first save is done. It saves under the name second, so the
    // refusal has left the typed name in place.
    confirm();
    RunUntil([&] { return fs::exists(Folder() / "second.png") && fs::exists(Archive("second")); }, "the second save");
    RunUntil([&] { return LastFeedback() == "保存成功:second"; }, "the second save's notice");
    // Had the second save mistaken the frame for the camera's own mask, 1, 1, 85 would come back
    // here.
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(16, 9, 40, true));
}

TEST_F(QuickSave, AConfirmWithoutANameSaysWhyAndSavesNothing) {
    Tap("快速保存");
    // The field emptied, as deleting its text reports it.
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuSceneMakerInfo::valueKey), std::string(),
                       std::any(std::string("保存名称")));
    queued.clear();
    Tap("确定");
    EXPECT_EQ(LastFeedback(), "名称不能为空，也不能含有 / \\ ..");
    // A save queues its command some time after the confirm, so the queue is checked only after a
    // wait.
    RunSeconds(2.5);
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("SaveKuvoScene")));
}

TEST_F(QuickSave, TheCameraGetsItsMaskBackWhenTheRowGoesWithoutASave) {
    Tap("快速保存");
    // Makes sure that the mask was really replaced. Otherwise the last check would pass even if
    // the page had left the camera alone.
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(1, 1, 85, true));
    // The category is closed from outside the page, as the router does when another category takes the bar.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    // Gives the page some frames to notice that its row is gone. None of its own buttons is tapped
    // here, so the mask cannot depend on a confirm or on the toggle to come back.
    RunFrames(5);
    EXPECT_THAT(Labels(2), IsEmpty());
    EXPECT_EQ(MaskOf(current), CameraCom::HollowOutMask(16, 9, 40, true));
}

}  // namespace
}  // namespace Kuvo3
