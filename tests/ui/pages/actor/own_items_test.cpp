// Each kind of own item, on a fresh data folder: saved from the selection through the save dialog, listed on its page
// with the picture the dialog took and without a damaged file beside it, loaded, copied where its page offers it, and
// deleted with its file; all of them listed and loadable again once the engine starts anew on that folder; and a whole
// scene saved as an item, placed again and opened for editing.

#include <filesystem>
#include <optional>

#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "scene/archive/archive_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/editmode/top_row_input.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::Not;

struct OwnKind {
    const char* save;               ///< The save dialog's button.
    const char* folder;             ///< Below "{data}/self".
    const char* from;               ///< The library item it is saved from.
    bool fromLibrary = false;       ///< Listed among the library's tabs, which show while nothing is selected.
    std::vector<const char*> path;  ///< The taps that open the list.
    int listRow;
    /// What tapping the item, or its load button, loads; nothing for an animation, which is put on the selection.
    std::optional<pb::LoadKuvoPose::OperTarget> load;
    const char* loadButton = "";  ///< Empty where tapping the item loads it.
    bool copies = false;
};

const OwnKind kPose{.save = "保存动作",
                    .folder = "Pose",
                    .from = "ch/ch_mannequin",
                    .path = {"动作", "自制"},
                    .listRow = 2,
                    .load = pb::LoadKuvoPose::Pose,
                    .copies = true};
const OwnKind kRightHand{.save = "保存右手",
                         .folder = "RightHand",
                         .from = "ch/ch_mannequin",
                         .path = {"手势", "自制", "右手"},
                         .listRow = 3,
                         .load = pb::LoadKuvoPose::RightHand,
                         .copies = true};
const OwnKind kFace{.save = "保存表情",
                    .folder = "Face",
                    .from = "ch/ch_vriod_002",
                    .path = {"表情", "自制"},
                    .listRow = 2,
                    .load = pb::LoadKuvoPose::Face,
                    .loadButton = "使用",
                    .copies = true};
const OwnKind kAnimation{.save = "保存动画",
                         .folder = "ActorAnim",
                         .from = "ch/ch_mannequin",
                         .path = {"动画", "自制"},
                         .listRow = 2,
                         .loadButton = "使用"};
const OwnKind kFigure{.save = "保存角色",
                      .folder = "Actor",
                      .from = "ch/ch_mannequin",
                      .fromLibrary = true,
                      .path = {"添加角色", "自制", "角色列表"},
                      .listRow = 3,
                      .load = pb::LoadKuvoPose::Actor,
                      .loadButton = "加载"};
const OwnKind kProp{.save = "保存道具",
                    .folder = "Prop",
                    .from = "pro/pro_box",
                    .fromLibrary = true,
                    .path = {"添加道具", "自制"},
                    .listRow = 2,
                    .load = pb::LoadKuvoPose::Prop,
                    .loadButton = "加载"};
/// The whole scene, saved from the scene tools while nothing is selected.
const OwnKind kScene{.save = "保存场景",
                     .folder = "Scene",
                     .fromLibrary = true,
                     .path = {"添加场景", "自制"},
                     .listRow = 2,
                     .load = pb::LoadKuvoPose::Scene,
                     .loadButton = "加载"};

/// The editor with drawing on, for the pictures, on a small screen that keeps each frame quick.
class OwnItemsEditor : public BottomMenuTest {
protected:
    explicit OwnItemsEditor(std::vector<std::pair<fs::path, std::string>> files = {})
        : BottomMenuTest(Device{.screen = {540, 1170}, .dpi = 200, .drawing = Drawing::On, .files = std::move(files)}) {
    }

    fs::path ItemFile(const OwnKind& kind, std::string_view name) const {
        return DataFolder() / "self" / kind.folder / (std::string(name) + ".bytes");
    }
    int AddFrom(const std::string& from) {
        return from.starts_with("pro/") ? Add<ArchiveProp, pb::AddProp>(from) : Add<ArchiveActor, pb::AddActor>(from);
    }

    /// Saves the selection through the save dialog under that name, and waits until the file is there.
    void Save(const OwnKind& kind, std::string_view name) {
        if (std::string_view(kind.folder) == "ActorAnim") {
            // An animation needs a key: the one that the timeline's key button sets on the selection.
            pb::AnimationKeyOperation key;
            key.set_index(KuvoLab::SelectedObject()->index);
            key.set_type(pb::AnimationKeyOperation::Add);
            Queue(key);
            RunFrames(2);
        }
        if (Matches(kind.save).empty()) Tap("保存自制");
        Tap(kind.save);
        Fill(TopRowInput(2), name);
        Tap("确定");
        const fs::path file = ItemFile(kind, name);
        RunUntil([&] { return fs::exists(file); }, file.string());
        RunSeconds(0.6);
        EXPECT_THAT(messages, Contains(std::string(name) + file.string() + "  已完成！"));
        EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".png"))) << "the dialog takes its picture";
    }

    void OpenList(const OwnKind& kind) {
        if (kind.fromLibrary && Ring::Get().GetGoEntity<SelectedTarget>()) Deselect();
        for (const char* tap : kind.path) {
            Matches(tap).size() > 1 ? Tap(tap, static_cast<int>(Matches(tap).size())) : Tap(tap);
            RunFrames(2);
        }
    }
    void ExpectListedWithItsPicture(const OwnKind& kind, std::string_view name) {
        ASSERT_THAT(Labels(kind.listRow), Contains(std::string(name))) << kind.folder;
        const auto view = Button(kind.listRow, name)->GetComponent<KuvoLab::BaseButtonView>();
        EXPECT_TRUE(view && view->image && view->image->texture) << kind.folder << " is listed with its picture";
    }
    /// Taps the item and its load button, and checks what is asked for.
    void Load(const OwnKind& kind, std::string_view name) {
        queued.clear();
        const size_t objects = Ring::Get().Collect<ArchiveBase>().size();
        Tap(name);
        if (*kind.loadButton) Tap(kind.loadButton);
        const std::string file = ItemFile(kind, name).string();
        if (kind.load) {
            RunUntil([&] { return std::ranges::count(QueuedMethods(), "LoadKuvoPose") > 0; }, "the load");
            if (kind.fromLibrary) {
                RunUntil([&] { return Ring::Get().Collect<ArchiveBase>().size() > objects; }, "the loaded item");
            }
            EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().path(), file);
            EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().opertarget(), *kind.load);
        } else {
            const auto use = LastQueued<pb::AnimationOperation>();
            EXPECT_EQ(use.type(), pb::AnimationOperation::UseClip);
            EXPECT_EQ(use.clippath(), file);
        }
    }
};

class OwnItems : public OwnItemsEditor, public testing::WithParamInterface<OwnKind> {};

TEST_P(OwnItems, AreSavedListedWithTheirPictureLoadedAndDeleted) {
    const OwnKind& kind = GetParam();
    Select(AddFrom(kind.from));
    Save(kind, "mine");
    const fs::path file = ItemFile(kind, "mine");

    // A damaged file beside it is left out, so it can never be loaded.
    WriteFile(DataFolder() / "self" / kind.folder / "broken.bytes", std::string("\xff\xff\x01", 3));
    OpenList(kind);
    ExpectListedWithItsPicture(kind, "mine");
    EXPECT_THAT(Labels(kind.listRow), Not(Contains("broken")));
    Load(kind, "mine");

    if (kind.copies) {
        Tap("复制", 2);  // The top row has one for the selection.
        RunSeconds(0.2);
        EXPECT_THAT(Labels(kind.listRow), Contains("mine_1"));
        Tap("mine");
    }
    Matches("删除").size() > 1 ? Tap("删除", static_cast<int>(Matches("删除").size())) : Tap("删除");
    RunSeconds(0.2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(Labels(kind.listRow), Not(Contains("mine")));
    EXPECT_THAT(TakeErrors(), testing::Each(testing::HasSubstr("broken.bytes"))) << "the damaged file is named";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnItems, testing::Values(kPose, kRightHand, kFace, kAnimation, kFigure, kProp),
                         [](const auto& info) { return std::string(info.param.folder); });

class SaveDialog : public OwnItemsEditor {};

// A missed tap that deselects the figure while the dialog is open leaves the pose without its object.
TEST_F(SaveDialog, RefusesASaveWhoseObjectIsGoneWritesNothingAndSavesOnceItIsBack) {
    const int figure = AddFrom("ch/ch_mannequin");
    Select(figure);
    if (Matches(kPose.save).empty()) Tap("保存自制");
    Tap(kPose.save);
    Fill(TopRowInput(2), "lost");
    Deselect();
    Tap("确定");
    RunSeconds(1.5);
    const fs::path file = ItemFile(kPose, "lost");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".png"))) << "not even its picture";
    EXPECT_THAT(messages, Contains("请先选择要保存的角色"));
    EXPECT_THAT(QueuedMethods(), Not(Contains("SaveKuvoPose")));

    Select(figure);
    Tap("确定");
    RunUntil([&] { return fs::exists(file); }, file.string());
    RunSeconds(0.6);
    EXPECT_THAT(messages, Contains("lost" + file.string() + "  已完成！"));
}

// A whole scene saved as an own item is placed from its shelf, chosen in the outliner and opened for editing: the stage
// holds the scene's members under the name of its file, and nothing calls the item damaged.
TEST_F(SaveDialog, AWholeSceneSavedAsAnItemIsPlacedAndOpensForEditingWithItsMembers) {
    AddFrom("ch/ch_mannequin");
    AddFrom("pro/pro_box");
    // With nothing selected the scene tools save the whole scene. Both rows are wider than a phone: each is scrolled
    // to its end before its button is tapped, and the first back again for the library.
    Drag("全局着色", std::vector<Vec2>(8, Vec2{-60, 0}));
    RunSeconds(1);
    TapCategory(".");
    Drag("临时存档", std::vector<Vec2>(12, Vec2{-60, 0}));
    RunSeconds(1);
    Save(kScene, "stage");
    EXPECT_THAT(ProtocalTools::ReadMsgFromFile<pb::DIYNode>(ItemFile(kScene, "stage")).value().ids(),
                testing::IsSupersetOf({"ch_mannequin", "pro_box"}));
    Drag("额外功能", std::vector<Vec2>(8, Vec2{60, 0}));
    RunSeconds(1);

    OpenList(kScene);
    ExpectListedWithItsPicture(kScene, "stage");
    Load(kScene, "stage");
    RunSeconds(0.3);
    const auto placed = Ring::Get().Collect<ArchivePrefab>();
    ASSERT_EQ(placed.size(), 1u);
    const int item = placed[0]->index;

    // The copy stands where the scene's own objects stand, so it is chosen by its row: the outliner shortens a name to
    // six characters and adds the index.
    Tap("大纲");
    Tap(fmt::format("stage_#{}", item));
    RunSeconds(0.3);
    ASSERT_EQ(LastQueued<pb::SelectObject>().object(), item);
    queued.clear();
    TapCategory("自制编辑");
    EXPECT_EQ(LastQueued<pb::PrefabOperation>().opertype(), pb::PrefabOperation::BeginEdit);
    EXPECT_EQ(LastQueued<pb::PrefabOperation>().index(), item);
    const PrefabCom& editor = *World::Com<PrefabCom>();
    RunUntil([&] { return editor.isEditing; }, "the template's stage");
    RunSeconds(0.3);

    EXPECT_EQ(World::Com<ArchiveCom>()->curArchiveUUID, "EditScene");
    const Ref<ArchiveBase> root = Ring::Get().Find<ArchiveBase>(editor.GetEditingIndex());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nodeType, pb::Scene);
    EXPECT_EQ(root->GetObject().name, "stage") << "named as its file";
    std::vector<std::string> members;
    for (const Ref<ArchiveBase>& member : root->AttachedObjects()) members.push_back(member->id);
    EXPECT_THAT(members, testing::IsSupersetOf({"ch_mannequin", "pro_box"}));
    EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>(), Ring::GetGoEntity(root->GetObject()));
    EXPECT_THAT(messages, testing::Each(Not(testing::HasSubstr("该场景异常"))));
    EXPECT_THAT(TakeErrors(), testing::Each(Not(testing::HasSubstr("该场景异常"))));
}

/// One run of the engine on a data folder of its own, started with the files given.
class EngineRun : public OwnItemsEditor {
public:
    explicit EngineRun(std::vector<std::pair<fs::path, std::string>> files = {}) : OwnItemsEditor(std::move(files)) {}
    void TestBody() override {}

    void SaveEveryKind() {
        Select(AddFrom("ch/ch_mannequin"));
        for (const OwnKind* kind : {&kPose, &kRightHand, &kAnimation}) Save(*kind, "mine");
        Select(AddFrom("ch/ch_vriod_002"));
        Save(kFace, "mine");
        Select(AddFrom("ch/ch_mannequin"));
        Save(kFigure, "mine");
        Select(AddFrom("pro/pro_box"));
        Save(kProp, "mine");
    }
    /// Every file of the data folder, by its path below the folder that holds it.
    std::vector<std::pair<fs::path, std::string>> Kept() const {
        std::vector<std::pair<fs::path, std::string>> files;
        const fs::path parent = DataFolder().parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder())) {
            if (entry.is_regular_file())
                files.emplace_back(entry.path().lexically_relative(parent), ReadTextFile(entry.path()));
        }
        return files;
    }
    void FindEveryKindAgain() {
        const int figure = AddFrom("ch/ch_vriod_002");
        for (const OwnKind* kind : {&kPose, &kRightHand, &kFace, &kAnimation, &kFigure, &kProp}) {
            if (!kind->fromLibrary && !Ring::Get().GetGoEntity<SelectedTarget>()) Select(figure);
            OpenList(*kind);
            ExpectListedWithItsPicture(*kind, "mine");
            Load(*kind, "mine");
            RunSeconds(0.3);
        }
    }
};

TEST(OwnItemsAfterARestart, AreListedWithTheirPicturesAndLoadAgain) {
    std::vector<std::pair<fs::path, std::string>> kept;
    {
        EngineRun first;
        first.SaveEveryKind();
        kept = first.Kept();
    }
    EngineRun second(std::move(kept));
    second.FindEveryKindAgain();
}

}  // namespace
}  // namespace Kuvo3
