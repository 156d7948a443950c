// A work with unsaved changes is not replaced without a question: a new illustration from the top menu, the start
// screen or Ctrl+N asks whether to save it, and each answer does what it says.

#include "ui/panels/unsaved_work/unsaved_work_prompt.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/events/main_event.h"
#include "core/undo/oper_stack_com.h"
#include "devtools/host/close_request.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/ordered_map.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "scene/archive/archive_com.h"
#include "scene/props/archive_prop.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

namespace Kuvo3 {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class UnsavedWork : public BottomMenuTest {
protected:
    explicit UnsavedWork(const Device& device = Device{}) : BottomMenuTest(device) {
        EventManager::AddEventListener(MainEvent::SCENE_RESET, [this] { ++resets; });
    }

    static KuvoLabArchiveCom& Store() { return *World::Com<KuvoLabArchiveCom>(); }
    static size_t Boxes() { return Ring::Get().Collect<ArchiveProp>().size(); }
    static bool Asking() { return UnsavedWorkPrompt::Get()->IsShowing(); }
    /// 新建重启 › 3D插画 › the landscape A4 page, as a person chooses it.
    void NewIllustration() {
        Tap("新建重启");
        Tap("3D插画");
        Tap("A4", 1);
    }
    /// Waits for the new work's empty scene.
    void AfterTheReset() {
        RunUntil([] { return Boxes() == 0 && !World::Com<ArchiveCom>()->IsLoading(); }, "the new work");
        RunFrames(3);
    }

    int resets = 0;
};

TEST_F(UnsavedWork, ANewIllustrationAsksFirstAndEachAnswerDoesWhatItSays) {
    // Nothing done yet: the new work comes at once.
    NewIllustration();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(Asking());
    AfterTheReset();

    // A box added: the question stands over everything, and nothing is replaced until it is answered.
    AddBox();
    NewIllustration();
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(Asking());
    EXPECT_EQ(LastMessage(), "新建插画之前：保存、不保存，还是取消？");
    EXPECT_THROW(Tap("新建重启"), Error) << "the prompt covers the rows";
    Tap("取消");
    EXPECT_FALSE(Asking());
    RunFrames(3);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_THROW(Tap("3D插画"), Error) << "the menu closes with its question";

    // "不保存" goes on, and the work's saved scene stays as empty as it was.
    const std::string first = Store().GetCurrentArtWorkName();
    NewIllustration();
    Tap("不保存");
    EXPECT_EQ(resets, 2);
    AfterTheReset();
    const pb::KuvoLabArtWork dropped =
        ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf(first)).value();
    EXPECT_EQ(MapAt(MapAt(MapAt(dropped.archives(), "1").layers(), "1").scenes(), "1").nodes_size(), 0);

    // "保存" writes the work into its saved scene first, and then goes on into a new artwork.
    AddBox();
    const std::string second = Store().GetCurrentArtWorkName();
    NewIllustration();
    Tap("保存");
    EXPECT_EQ(resets, 3);
    AfterTheReset();
    EXPECT_NE(Store().GetCurrentArtWorkName(), second);
    const pb::KuvoLabArtWork kept = ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf(second)).value();
    const pb::KuvoScene& saved = MapAt(MapAt(MapAt(kept.archives(), "1").layers(), "1").scenes(), "1");
    EXPECT_THAT(saved.nodes(), testing::Contains(testing::Property(&pb::ArchiveNode::type, pb::Prop)));

    // The saved work opened again is as its file: nothing to ask about, though its box was made anew.
    ASSERT_TRUE(Store().ActiveArtWork(second));
    ASSERT_TRUE(Store().LoadArchive("1"));
    RunUntil([] { return Boxes() == 1 && !World::Com<ArchiveCom>()->IsLoading(); }, "the saved work");
    RunFrames(10);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges());
    TakeErrors();
}

// Each choice of 新建重启 that would replace the work asks first, and calling it off closes the menu, as an answered
// one does: the work stays, and the menu's rows are gone.
TEST_F(UnsavedWork, CallingOffAnyChoiceOfTheNewWorkMenuClosesTheMenu) {
    AddBox();
    const std::vector<std::vector<std::pair<const char*, int>>> kChoices = {{{"3D插画", 0}, {"A4", 1}},
                                                                            {{"加载上次", 0}}};
    for (const auto& taps : kChoices) {
        SCOPED_TRACE(taps.back().first);
        Tap("新建重启");
        for (const auto& [label, nth] : taps) Tap(label, nth);
        ASSERT_TRUE(Asking());
        Tap("取消");
        EXPECT_FALSE(Asking());
        RunFrames(3);
        EXPECT_THROW(Tap("加载上次"), Error) << "the menu closes with its question";
        EXPECT_EQ(Boxes(), 1u);
    }
    EXPECT_EQ(resets, 0);
    TakeErrors();
}

// 激活 opens the chosen work with its saved scene, after the question about the work on screen: the scene on screen
// never passes for the chosen work's, whose next save would put it over what that work had saved.
TEST_F(UnsavedWork, OpeningAnotherWorkBringsBackWhatItSaved) {
    const auto savedProps = [](const std::string& work) {
        const pb::KuvoLabArtWork file =
            ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf(work)).value();
        const pb::KuvoScene& scene = MapAt(MapAt(MapAt(file.archives(), "1").layers(), "1").scenes(), "1");
        return std::ranges::count(scene.nodes(), pb::Prop, &pb::ArchiveNode::type);
    };
    const std::string first = Store().GetCurrentArtWorkName();
    AddBox();
    Tap("新建重启");
    Tap("作品");
    Tap("新建");
    Tap("保存");
    AfterTheReset();
    const std::string second = Store().GetCurrentArtWorkName();
    ASSERT_NE(second, first);
    AddBox();
    AddBox();

    Tap(first);
    Tap("激活");
    ASSERT_TRUE(Asking()) << "the second work has changes that are not saved";
    Tap("不保存");
    RunUntil([] { return Boxes() == 1 && !World::Com<ArchiveCom>()->IsLoading(); }, "the first work's box");
    RunFrames(3);
    EXPECT_EQ(Store().GetCurrentArtWorkName(), first);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges());
    EXPECT_EQ(savedProps(first), 1);
    EXPECT_EQ(savedProps(second), 0);

    // Nothing unsaved now: the second work opens at once, as empty as it was saved.
    Tap(second);
    Tap("激活");
    EXPECT_FALSE(Asking());
    AfterTheReset();
    EXPECT_EQ(Store().GetCurrentArtWorkName(), second);
    EXPECT_EQ(savedProps(first), 1);
    TakeErrors();
}

// A new artwork from the artwork rows keeps those rows open, as 复制 and 删除 do, so that the next choice is at hand:
// calling it off leaves them as they were, and the store as it was.
TEST_F(UnsavedWork, CallingOffANewArtworkKeepsTheArtworkRowsAsTheyWere) {
    AddBox();
    const std::vector<std::string> before = Store().GetLocalArtWorkName();
    Tap("新建重启");
    Tap("作品");
    Tap("新建");
    ASSERT_TRUE(Asking());
    Tap("取消");
    RunFrames(3);
    EXPECT_FALSE(Asking());
    EXPECT_EQ(Store().GetLocalArtWorkName(), before);
    EXPECT_EQ(Boxes(), 1u);
    for (const std::string& name : before) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(name, 1)) << name;
    // Answered, it opens the new artwork, and the rows stay with it chosen among the others.
    Tap("新建");
    Tap("不保存");
    AfterTheReset();
    EXPECT_EQ(Store().GetLocalArtWorkName().size(), before.size() + 1);
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(Store().GetCurrentArtWorkName(), 1));
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("云存档"));
    TakeErrors();
}

TEST_F(UnsavedWork, ASavedOrUndoneWorkGoesWithoutAQuestionAndASelectionIsNoChange) {
    const int box = AddBox();
    ASSERT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());
    ASSERT_TRUE(Store().SaveArchive(Store().GetCurrentArchiveName()));
    Select(box);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges()) << "a selection is no change of the work";

    // A step made and undone again leaves the work as it was saved.
    Tap("解锁/锁定");
    RunFrames(3);
    EXPECT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());
    World::Com<OperStackCom>()->Undo();
    RunFrames(3);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges());

    // A deletion is a change. An autosave, which nothing on screen names, leaves it unsaved; Ctrl+S, which says where
    // it wrote, takes it in.
    Tap("删除");
    Tap("删除自己");
    RunFrames(3);
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());
    KuvoLab::Kuvo3TestCom::Get()->AutoSaveKuvoScene();
    RunFrames(3);
    EXPECT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());
    Input::FeedKey(Key::LeftControl, true);
    RunFrames();
    Input::FeedKey(Key::S, true);
    RunFrames();
    Input::FeedKey(Key::S, false);
    Input::FeedKey(Key::LeftControl, false);
    RunFrames(3);
    EXPECT_THAT(messages, testing::Contains(testing::StartsWith("已保存本地场景：")));
    NewIllustration();
    EXPECT_FALSE(Asking());
    EXPECT_EQ(resets, 1);
    TakeErrors();
}

TEST_F(UnsavedWork, ControlNAsksAsTheMenuDoes) {
    const auto pressControlN = [this] {
        Input::FeedKey(Key::LeftControl, true);
        RunFrames();
        Input::FeedKey(Key::N, true);
        RunFrames();
        Input::FeedKey(Key::N, false);
        Input::FeedKey(Key::LeftControl, false);
        RunFrames(3);
    };
    AddBox();
    pressControlN();
    ASSERT_TRUE(Asking());
    EXPECT_EQ(LastMessage(), "新建插画之前：保存、不保存，还是取消？");
    Tap("取消");
    RunFrames(3);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(Boxes(), 1u);

    pressControlN();
    Tap("不保存");
    EXPECT_EQ(resets, 1);
    AfterTheReset();

    // The new work has nothing unsaved, so the key goes on at once.
    pressControlN();
    EXPECT_FALSE(Asking());
    EXPECT_EQ(resets, 2);
    AfterTheReset();
    TakeErrors();
}

TEST_F(UnsavedWork, NoKeyReachesTheWorkWhileTheQuestionIsUp) {
    const auto press = [this](std::initializer_list<Key> modifiers, Key key) {
        for (const Key held : modifiers) Input::FeedKey(held, true);
        RunFrames();
        Input::FeedKey(key, true);
        RunFrames();
        Input::FeedKey(key, false);
        for (const Key held : modifiers) Input::FeedKey(held, false);
        RunFrames(3);
    };
    Select(AddBox());
    press({Key::LeftControl}, Key::N);
    ASSERT_TRUE(Asking());
    queued.clear();

    // Keying, a look for every object, undo and Ctrl+N again would each change or replace the work being asked about.
    press({}, Key::S);
    press({}, Key::Digit4);
    press({Key::LeftControl}, Key::Z);
    press({Key::LeftControl}, Key::N);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_TRUE(Asking());
    EXPECT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());

    // Answered, the keys are the shortcuts again.
    Tap("取消");
    press({}, Key::Digit4);
    EXPECT_THAT(QueuedMethods(), testing::Contains("EditCurSelectNodes"));
    TakeErrors();
}

TEST_F(UnsavedWork, TheStartScreensNewIllustrationAsksOverTheScreen) {
    AddBox();
    KuvoLabManager::ShowOpenUI();
    RunFrames(2);
    Tap("16:9", 1);
    ASSERT_TRUE(Asking());
    EXPECT_TRUE(KuvoLabManager::openUI()->IsShowing());
    EXPECT_EQ(resets, 0);
    Tap("不保存");
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(KuvoLabManager::openUI()->IsShowing());
    AfterTheReset();
    TakeErrors();
}

// Ending the program is another way out that would lose the work: it asks the same question, and ends only once the
// work is saved or let go.
TEST_F(UnsavedWork, EndingTheProgramAsksFirstAndEndsOnlyOnceNothingIsLost) {
    using KuvoLab::AskToClose;
    using KuvoLab::CloseAnswer;
    EXPECT_EQ(AskToClose(), CloseAnswer::Agreed) << "nothing unsaved: it ends at once";
    EXPECT_FALSE(Asking());

    AddBox();
    ASSERT_EQ(AskToClose(), CloseAnswer::Asking);
    ASSERT_TRUE(Asking());
    EXPECT_EQ(LastMessage(), "退出之前：保存、不保存，还是取消？");
    RunFrames(3);
    EXPECT_EQ(AskToClose(), CloseAnswer::Asking) << "asked again while the question stands, it waits";
    Tap("取消");
    EXPECT_EQ(AskToClose(), CloseAnswer::Kept);
    EXPECT_EQ(Boxes(), 1u);

    // A save that fails keeps the work and the program.
    ASSERT_EQ(AskToClose(), CloseAnswer::Asking) << "a new request asks anew";
    FailNextWrite();
    Tap("保存");
    RunFrames(3);
    EXPECT_FALSE(Asking());
    EXPECT_EQ(AskToClose(), CloseAnswer::Kept);
    EXPECT_TRUE(World::Com<OperStackCom>()->HasUnsavedChanges());

    ASSERT_EQ(AskToClose(), CloseAnswer::Asking);
    Tap("不保存");
    EXPECT_EQ(AskToClose(), CloseAnswer::Agreed);
    EXPECT_EQ(Boxes(), 1u) << "letting the changes go replaces nothing: the program is about to end";
    EXPECT_EQ(resets, 0);

    // 保存 writes the work into its saved scene before it agrees.
    ASSERT_EQ(AskToClose(), CloseAnswer::Asking);
    Tap("保存");
    EXPECT_EQ(AskToClose(), CloseAnswer::Agreed);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges());
    const pb::KuvoLabArtWork kept =
        ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(Store().PathOf(Store().GetCurrentArtWorkName())).value();
    const pb::KuvoScene& saved = MapAt(MapAt(MapAt(kept.archives(), "1").layers(), "1").scenes(), "1");
    EXPECT_THAT(saved.nodes(), testing::Contains(testing::Property(&pb::ArchiveNode::type, pb::Prop)));
    EXPECT_EQ(AskToClose(), CloseAnswer::Agreed) << "saved, it has nothing more to ask";
    TakeErrors();
}

/// One run of the editor in the desktop's window, on a home folder that holds what an earlier run left there.
class EditorRun : public UnsavedWork {
public:
    explicit EditorRun(std::vector<std::pair<std::filesystem::path, std::string>> files = {})
        : UnsavedWork(Device{.screen = {1600, 1000}, .dpi = 96, .files = std::move(files)}) {}
    void TestBody() override {}

    using EngineTest::RunUntil;
    using EngineTest::TakeErrors;
    using UnsavedWork::AddBox;
    using UnsavedWork::Asking;
    using UnsavedWork::Boxes;
    using UnsavedWork::messages;
    using UnsavedWork::NewIllustration;

    void ControlS() {
        Input::FeedKey(Key::LeftControl, true);
        RunFrames();
        Input::FeedKey(Key::S, true);
        RunFrames();
        Input::FeedKey(Key::S, false);
        Input::FeedKey(Key::LeftControl, false);
        RunFrames(3);
    }
    void Tap(std::string_view label, int nth = 0) { UnsavedWork::Tap(label, nth); }
    void RunFrames(int frames = 1) { UnsavedWork::RunFrames(frames); }
    /// Every file under the home folder, by its path in it.
    static std::vector<std::pair<std::filesystem::path, std::string>> Kept() {
        std::vector<std::pair<std::filesystem::path, std::string>> files;
        const std::filesystem::path home = DataFolder().parent_path();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
            if (entry.is_regular_file())
                files.emplace_back(entry.path().lexically_relative(home), platform::ReadTextFile(entry.path()));
        }
        return files;
    }
    static std::filesystem::path LocalScene() { return DataFolder().parent_path() / "Output" / "A.kuvo3d"; }
    static int PropsIn(const std::filesystem::path& file) {
        const pb::KuvoScene scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(file).value();
        return static_cast<int>(std::ranges::count(scene.nodes(), pb::Prop, &pb::ArchiveNode::type));
    }
};

// A work saved with Ctrl+S comes back after a restart: the start screen's menu reopens the last work, which is the
// local scene while the artwork holds nothing, and the screen gives way to it. A new work saved with Ctrl+S afterwards
// asks before it takes the saved one's place in the file.
TEST(WorkSavedByKey, ComesBackAfterARestartAndIsNotSavedOverWithoutAQuestion) {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    {
        EditorRun first;
        first.AddBox();
        first.ControlS();
        EXPECT_THAT(first.messages, testing::Contains(testing::StartsWith("已保存本地场景：")));
        ASSERT_EQ(EditorRun::PropsIn(EditorRun::LocalScene()), 1);
        files = EditorRun::Kept();
        first.TakeErrors();
    }
    EditorRun second(files);
    KuvoLabManager::ShowOpenUI();
    second.RunFrames(2);
    second.Tap("新建重启");
    second.Tap("加载上次");
    second.RunUntil([] { return EditorRun::Boxes() == 1 && !World::Com<ArchiveCom>()->IsLoading(); }, "the saved work");
    second.RunFrames(3);
    EXPECT_FALSE(KuvoLabManager::openUI()->IsShowing()) << "the start screen gives way to the work";
    EXPECT_EQ(EditorRun::Boxes(), 1u);
    EXPECT_FALSE(World::Com<OperStackCom>()->HasUnsavedChanges()) << "the work is as its file";
    EXPECT_THROW(second.Tap("加载上次"), Error) << "the menu closes on the work";

    // Saved again, it is the same work: no question.
    second.ControlS();
    EXPECT_FALSE(EditorRun::Asking());
    EXPECT_EQ(EditorRun::PropsIn(EditorRun::LocalScene()), 1);

    // A new work would take its place in the file: the key asks first, and 取消 keeps the file as it is.
    second.NewIllustration();
    second.RunUntil([] { return EditorRun::Boxes() == 0 && !World::Com<ArchiveCom>()->IsLoading(); }, "the new work");
    second.RunFrames(3);
    second.ControlS();
    ASSERT_TRUE(EditorRun::Asking());
    second.Tap("取消");
    second.RunFrames(3);
    EXPECT_EQ(EditorRun::PropsIn(EditorRun::LocalScene()), 1) << "the saved work stays in the file";
    // Told to, it writes the new work.
    second.ControlS();
    ASSERT_TRUE(EditorRun::Asking());
    second.Tap("覆盖");
    second.RunFrames(3);
    EXPECT_EQ(EditorRun::PropsIn(EditorRun::LocalScene()), 0);
    second.ControlS();
    EXPECT_FALSE(EditorRun::Asking()) << "the file now holds the work on screen";
    second.TakeErrors();
}

}  // namespace
}  // namespace Kuvo3
