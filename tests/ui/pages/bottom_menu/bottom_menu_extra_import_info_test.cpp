// The import page, driven by taps: imports through the picker with their outcome on screen, what an item offers,
// the square frame of a self-made copy or a recording, and which item a recording belongs to.

#include <filesystem>

#include "../../../import/mmd/model/pmd_writer.h"
#include "../../../import/motion/motion_files.h"
#include "../../../platform/model_import/model_files.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/utils/names.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/unpack.h"
#include "platform/assets/resources.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "support/sound_files.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::BottomMenuExtraImportInfo;
using testing::ElementsAre;
using testing::IsEmpty;

class ImportPage : public BottomPageTest {
protected:
    explicit ImportPage(const Device& device = Device{}) : BottomPageTest(device) {
        picker = std::make_shared<platform::ScriptedFilePicker>();
        platform::Device::Get().filePicker = picker;
        fs::create_directories(picked);
    }

    /// Opens the import page on one source format: the kind in row 2, the format in row 3.
    void OpenFormat(std::string_view kind, std::string_view format) {
        OpenExtras();
        Tap("文件导入");
        Tap(kind);
        // The first in reading order: the import page's row stands above the extra functions, whose own "MMD" opens
        // the MMD page.
        Tap(format, 1);
    }
    /// Taps the add button, which shows a picture and no label, at its centre.
    void TapAdd() {
        const std::vector<Ref<KuvoLab::CommonButton>> row = Buttons(4);
        ASSERT_FALSE(row.empty());
        FingerDrag(row.front()->GetComponent<RectTransform>()->WorldRect().Center(), {});
        RunFrames(2);
    }
    /// Picks that file, and waits until the page has told how its import went.
    void Import(const fs::path& file) {
        picker->answers.push_back(file.string());
        const size_t told = feedback.size();
        TapAdd();
        RunUntil(
            [&] {
                return std::ranges::any_of(feedback.begin() + static_cast<ptrdiff_t>(told), feedback.end(),
                                           [](const std::string& text) {
                                               return text.starts_with("导入成功") || text.starts_with("导入失败");
                                           });
            },
            "the outcome of the import");
        RunFrames(2);
    }
    fs::path Picked(const std::string& name, ByteView content) {
        platform::WriteFile(picked / name, content);
        return picked / name;
    }
    fs::path Store(std::string_view folder) const { return DataFolder() / "import" / std::string(folder); }
    /// An item as the import service leaves it, made without it.
    void PutItem(std::string_view folder, const std::string& item, const std::string& extension) {
        fs::create_directories(Store(folder) / item);
        platform::WriteFile(Store(folder) / item / (item + extension), std::string_view("item"));
    }

    Ref<ArchiveActor> AddMannequin() {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        RunFrames(3);
        return Ring::Get().GetGoEntityCom<ArchiveActor>();
    }

    static CameraCom::HollowOutMask MaskOf(int camera) {
        return World::Com<CameraCom>()->GetHollowOutMaskByIndex(camera);
    }
    void SetMask(int camera, int w, int h, float opacity, bool isOn) {
        World::Com<CameraCom>()->SetHollowOutMaskInside(camera, w, h, opacity, isOn);
    }

    std::shared_ptr<platform::ScriptedFilePicker> picker;
    fs::path picked = home / "picked";
};

TEST_F(ImportPage, AMotionFromThePickerIsListedAndGoesOntoTheChosenFigureAsAClip) {
    const Ref<ArchiveActor> figure = AddMannequin();
    OpenFormat("动画", "MMD");
    Import(Picked("dance.vmd", test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 12, {}, {}}}})));

    const auto import = LastQueued<pb::ImportAssetOperation>();
    EXPECT_EQ(import.opertype(), pb::ImportAssetOperation::Import);
    EXPECT_EQ(import.opertarget(), pb::MMD_Anim);
    EXPECT_EQ(import.path(), (picked / "dance.vmd").string());
    EXPECT_EQ(LastFeedback(), "导入成功:dance.vmd");
    EXPECT_THAT(Labels(4), ElementsAre("", "dance.vmd"));
    EXPECT_TRUE(fs::is_regular_file(Store("MmdAnim") / "dance" / "dance.bytes"));

    Tap("dance.vmd");
    EXPECT_THAT(Labels(5), ElementsAre("添加自制", "添加曲线", "添加轨道", "删除", "录制动画"));
    Tap("添加轨道");
    Tap(KuvoStringUtils::GetArchiveNodeName(*figure));
    const auto load = LastQueued<pb::ImportAssetOperation>();
    EXPECT_EQ(load.opertype(), pb::ImportAssetOperation::Load);
    EXPECT_EQ(load.path(), "dance");
    const auto target = Unpack<pb::ImportedActorAnimExt>(load.ext());
    EXPECT_EQ(target.index(), figure->index);
    EXPECT_EQ(target.type(), pb::ImportedActorAnimExt::Clip);
    posted.clear();
    RunUntil([&] { return Heard(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH.text); }, "the track panel's refresh");

    // The panel is told once the clip is on the figure's track.
    pb::SaveKuvoScene save;
    save.set_path((home / "saved.scene").string());
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    const auto scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(save.path());
    ASSERT_TRUE(scene);
    std::vector<std::pair<int, std::string>> clips;
    for (const auto& owner : scene->timelineasset().scenetracks()) {
        for (const auto& track : owner.value().tracks()) {
            for (const auto& clip : track.value().clips()) clips.emplace_back(owner.key(), clip.value().clipname());
        }
    }
    EXPECT_THAT(clips, ElementsAre(std::pair(figure->index, std::string("dance.bytes"))));
}

TEST_F(ImportPage, AMotionCutShortIsSaidOnTheLineWhileItIsImportedAndBesideItsOutcome) {
    std::vector<std::string> said;  // The feedback line and the tips, in the order they came.
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) { said.push_back(text); });
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { said.push_back(text); });
    Bytes cut = test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 12, {}, {}}, {"右腕", 10, {}, {}}}});
    // Inside the third bone key.
    cut.resize(50 + 4 + 2 * 111 + 40);
    OpenFormat("动画", "MMD");
    Import(Picked("walk.vmd", cut));

    constexpr std::string_view kNotice = "动作文件“walk.vmd”提前结束：骨骼关键帧只读到2/3个";
    EXPECT_EQ(LastFeedback(), "导入成功:walk.vmd，" + std::string(kNotice) + "，其后的内容缺失");
    // Once told, the notice stays on the line for as long as the import runs.
    const auto told = std::ranges::find_if(said, [&](const std::string& text) { return text.starts_with(kNotice); });
    ASSERT_NE(told, said.end());
    for (auto line = told; line != said.end(); ++line) EXPECT_THAT(*line, testing::HasSubstr(kNotice));
    EXPECT_THAT(Labels(4), ElementsAre("", "walk.vmd"));
    TakeErrors();
}

TEST_F(ImportPage, AnImportTellsItsOutcomeWhenTheListIsRefreshedWhileItRuns) {
    PutItem("MmdAnim", "old", ".bytes");
    OpenFormat("动画", "MMD");
    Tap("old.vmd");
    picker->answers.push_back(
        Picked("dance.vmd", test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 12, {}, {}}}})).string());
    EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuExtraImportInfo::importKey), true,
                       std::any(static_cast<int>(pb::MMD_Anim)));
    RunFrames(1);
    ASSERT_EQ(LastFeedback(), "正在导入:dance.vmd");
    // A delete before the import has finished, whose refresh of the list comes while it runs.
    EventManager::Post(KuvoLab::PageRows::Clicks(BottomMenuExtraImportInfo::itemKey1), true,
                       std::any(std::string("删除")));
    RunUntil([&] { return std::ranges::count(feedback, std::string("导入成功:dance.vmd")) > 0; },
             "the outcome of the import");
    RunFrames(2);
    EXPECT_THAT(Labels(4), ElementsAre("", "dance.vmd"));
}

TEST_F(ImportPage, AnOlderMmdFigureIsImportedAndShownWithItsOwnExtension) {
    OpenFormat("角色", "MMD");
    Import(Picked("figure.pmd", test::WritePmd(test::HumanoidPmx())));
    EXPECT_EQ(LastFeedback(), "导入成功:figure.pmd");
    EXPECT_THAT(Labels(4), ElementsAre("", "figure.pmd"));
    // Zipped in a folder of its own, as figures are passed on.
    platform::ZipWriter zipped;
    zipped.AddFile("girl/girl.pmd", test::WritePmd(test::HumanoidPmx()));
    zipped.Save(picked / "girl.zip");
    Import(picked / "girl.zip");
    EXPECT_THAT(Labels(4), testing::UnorderedElementsAre("", "figure.pmd", "girl.pmd"));
}

// A person who calls the picker off has made no mistake: nothing is imported, told or logged, and the list stays.
TEST_F(ImportPage, APickCalledOffSaysNothingAndImportsNothing) {
    PutItem("MmdAnim", "old", ".bytes");
    OpenFormat("动画", "MMD");
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    queued.clear();
    feedback.clear();
    TapAdd();  // No answer: the picker was called off.
    RunSeconds(0.5);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_THAT(feedback, IsEmpty());
    EXPECT_THAT(tips, IsEmpty());
    EXPECT_THAT(TakeErrors(), IsEmpty());
    EXPECT_THAT(Labels(4), ElementsAre("", "old.vmd"));
    // A real failure afterwards is still told.
    Import(Picked("notes.vmd", AsBytes(std::string("this is no motion"))));
    EXPECT_THAT(LastFeedback(), testing::StartsWith("导入失败:"));
    TakeErrors();
}

// Whatever is picked, the page says what became of it, writes nothing outside the store and goes on working.
TEST_F(ImportPage, BadPicksAreAnsweredOnScreenAndLeaveTheStoreAndTheMenusAsTheyWere) {
    OpenFormat("动画", "MMD");
    const fs::path vanished = Picked("gone.vmd", AsBytes(std::string("x")));
    fs::remove(vanished);
    platform::ZipWriter empty;
    empty.AddFile("readme.txt", std::string_view("no model here"));
    empty.Save(picked / "empty.zip");
    platform::ZipWriter escaping;
    escaping.AddFile("../../escape.pmx", std::string_view("not a model"));
    escaping.Save(picked / "escape.zip");

    queued.clear();
    picker->answers.push_back(vanished.string());
    TapAdd();
    RunFrames(5);
    EXPECT_EQ(LastFeedback(), "导入失败:找不到文件 gone.vmd");
    EXPECT_THAT(QueuedMethods(), IsEmpty()) << "nothing to import";
    fs::create_directories(picked / "models");
    picker->answers.push_back((picked / "models").string());
    TapAdd();
    RunFrames(5);
    EXPECT_EQ(LastFeedback(), "导入失败:models 是文件夹，请选择文件");
    EXPECT_THAT(QueuedMethods(), IsEmpty()) << "a folder is not imported";

    // Each failure says why.
    Import(Picked("notes.vmd", AsBytes(std::string("this is no motion"))));
    EXPECT_THAT(LastFeedback(), testing::StartsWith("导入失败:"));
    EXPECT_THAT(LastFeedback(), testing::HasSubstr("notes.vmd could not be converted: "));
    TakeErrors();

    Tap("动画");  // Off, then a model kind, whose zips are unpacked.
    Tap("角色");
    Tap("MMD", 1);  // The import page's, above the MMD page's own in the row below.
    for (const char* archive : {"empty.zip", "escape.zip"}) {
        Import(picked / archive);
        EXPECT_EQ(LastFeedback(), "导入失败:压缩包内没有找到与包名相同的目标文件，也没有同类型的文件，导入失败")
            << archive;
    }
    TakeErrors();
    EXPECT_FALSE(fs::exists(home / "escape.pmx"));
    EXPECT_FALSE(fs::exists(DataFolder() / "escape.pmx"));
    EXPECT_FALSE(fs::exists(DataFolder() / "import" / "escape.pmx"));
    EXPECT_THAT(Labels(4), ElementsAre("")) << "no item came of them";

    // The menus still answer.
    Import(Picked("figure.pmd", test::WritePmd(test::HumanoidPmx())));
    EXPECT_THAT(Labels(4), ElementsAre("", "figure.pmd"));
}

// Without a dialog, the desktop offers the newest file in its Inbox of the kinds that the page asks for: each kind
// asks for its own files, a model, a dance or a sound, whatever its format.
TEST_F(ImportPage, TheInboxOffersEachKindItsOwnFiles) {
    platform::Device::Get().filePicker = std::make_shared<platform::InboxFilePicker>();
    const fs::path inbox = DataFolder() / "Inbox";
    platform::WriteFile(WithFolderCreated(inbox / "tri.glb"), platform::test::ScaledTriangle(1));
    platform::WriteFile(inbox / "dance.vmd", test::WriteMotion({.bones = {{"左腕", 0, {}, {}}, {"左腕", 12, {}, {}}}}));
    WriteSound((inbox / "beep.wav").string());
    const struct {
        std::string_view kind, format;
        std::string item;
    } kKinds[] = {{"道具", "GLB", "tri.glb"}, {"动画", "MMD", "dance.vmd"}, {"音频", "WAV", "beep.wav"}};
    for (const auto& [kind, format, item] : kKinds) {
        SCOPED_TRACE(item);
        OpenFormat(kind, format);
        const size_t told = feedback.size();
        TapAdd();
        RunUntil(
            [&] {
                return std::ranges::any_of(feedback.begin() + static_cast<ptrdiff_t>(told), feedback.end(),
                                           [](const std::string& text) { return text.starts_with("导入"); });
            },
            "the outcome of the import");
        RunFrames(2);
        EXPECT_EQ(LastFeedback(), "导入成功:" + item);
        EXPECT_THAT(Labels(4), ElementsAre("", item));
        Tap(kind);
    }
}

TEST_F(ImportPage, EachKindOfItemOffersItsOwnOperations) {
    fs::create_directories(Store("WavAudio") / "beep");
    WriteSound((Store("WavAudio") / "beep" / "beep.wav").string());
    PutItem("MmdCamAnim", "pan", ".bytes");
    OpenFormat("音频", "WAV");
    EXPECT_THAT(Labels(4), ElementsAre("", "beep.wav"));
    Tap("beep.wav");
    EXPECT_THAT(Labels(5), ElementsAre("添加轨1", "添加轨2", "添加轨3", "删除"));
    Tap("添加轨2");
    const auto load = LastQueued<pb::ImportAssetOperation>();
    EXPECT_EQ(load.opertype(), pb::ImportAssetOperation::Load);
    EXPECT_EQ(Unpack<pb::ImportedAudioExt>(load.ext()).audiotrackindex(), -2);

    // Deleted at once: the delete waits until the sound is read, and the sound reaches its track. The saved work
    // plays it from its file, so the item stays, and the screen says why.
    Tap("删除");
    EXPECT_EQ(LastQueued<pb::ImportAssetOperation>().opertype(), pb::ImportAssetOperation::Delete);
    const std::string refused = "“beep”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉";
    RunUntil([&] { return LastFeedback() == refused; }, "the refusal on the feedback line");
    EXPECT_THAT(Labels(4), ElementsAre("", "beep.wav"));
    EXPECT_TRUE(fs::exists(Store("WavAudio") / "beep" / "beep.wav"));
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(-2, pb::SoundTrack);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->GetData().clips_size(), 1);

    Tap("音频");
    Tap("镜头");
    Tap("MMD", 1);  // The import page's, above the MMD page's own in the row below.
    Tap("pan.vmd");
    EXPECT_THAT(Labels(5), ElementsAre("添加自制", "添加视图", "删除"));
}

TEST_F(ImportPage, ASelfMadeCopyIsNamedInItsRowAndTheCameraGetsItsOwnMaskBack) {
    PutItem("MmdCamAnim", "pan", ".bytes");
    PutItem("MmdCamAnim", "tilt", ".bytes");
    SetMask(0, 16, 9, 50, true);
    OpenFormat("镜头", "MMD");
    Tap("pan.vmd");
    Tap("添加自制");
    EXPECT_THAT(Labels(6), ElementsAre("<pan>", "确定", "取消"));
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(1, 1, 85, true)) << "the square frame";

    // Left unconfirmed: another item's row takes its place.
    Tap("tilt.vmd");
    RunFrames(5);
    EXPECT_THAT(Labels(6), IsEmpty());
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(16, 9, 50, true)) << "as it was, still on";

    Tap("添加自制");
    Fill("tilt", "mine");
    queued.clear();
    Tap("确定");
    const auto save = LastQueued<pb::ImportAssetOperation>();
    EXPECT_EQ(save.opertype(), pb::ImportAssetOperation::CreateDiy);
    EXPECT_EQ(save.path(), "tilt");
    EXPECT_EQ(Unpack<pb::ImportSaveDiyExt>(save.ext()).savename(), "mine");
    TakeErrors();  // The item is no real motion, which the copy finds.
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(1, 1, 85, true)) << "kept a moment after the confirm";
    RunSeconds(0.6);
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(16, 9, 50, true));

    // The view changes cameras while the row is open: the first camera gets its mask back, the second keeps its own.
    Tap("添加自制");
    World::Com<CameraCom>()->SetVirtualCamera("c_1");
    SetMask(1, 4, 3, 20, false);
    Tap("取消");
    RunSeconds(0.6);
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(16, 9, 50, true));
    EXPECT_EQ(MaskOf(1), CameraCom::HollowOutMask(4, 3, 20, false));
}

// The mask that the frame replaced belongs to the scene that was open: a scene loaded meanwhile keeps its own.
TEST_F(ImportPage, ASceneLoadedWhileTheSquareFrameShowsKeepsItsCamerasMask) {
    PutItem("MmdCamAnim", "pan", ".bytes");
    SetMask(0, 16, 9, 50, true);
    pb::SaveKuvoScene save;
    save.set_path((home / "masked.scene").string());
    Send(save);
    Await<pb::SaveKuvoSceneDone>();
    SetMask(0, 4, 3, 20, false);
    OpenFormat("镜头", "MMD");
    Tap("pan.vmd");
    Tap("添加自制");
    ASSERT_EQ(MaskOf(0), CameraCom::HollowOutMask(1, 1, 85, true)) << "the square frame";

    Tap("取消");
    pb::LoadKuvoScene load;
    load.set_path(save.path());
    Send(load);
    Await(pb::Command::LoadKuvoSceneFinished);
    RunSeconds(0.6);
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(16, 9, 50, true));
}

TEST_F(ImportPage, ASelfMadeNameThatLeadsOutOfItsFolderIsRefused) {
    PutItem("MmdCamAnim", "pan", ".bytes");
    PutItem("MmdCamAnim", "tilt", ".bytes");
    OpenFormat("镜头", "MMD");
    Tap("pan.vmd");
    for (const char* name : {"../up", "a/b", "a\\b", ".."}) {
        Tap("添加自制");
        Fill("pan", name);
        queued.clear();
        Tap("确定");
        EXPECT_THAT(QueuedMethods(), IsEmpty()) << name;
        EXPECT_EQ(LastFeedback(), "名称不能为空，也不能含有 / \\ ..");
        Tap("取消");
    }

    // A refused name keeps the row and its frame; the camera's own mask comes back once the row really goes.
    RunSeconds(0.6);
    SetMask(0, 16, 9, 50, true);
    Tap("添加自制");
    Fill("pan", "../up");
    Tap("确定");
    RunSeconds(0.6);
    EXPECT_THAT(Labels(6), ElementsAre("<../up>", "确定", "取消"));
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(1, 1, 85, true));
    Tap("tilt.vmd");
    RunFrames(5);
    EXPECT_THAT(Labels(6), IsEmpty());
    EXPECT_EQ(MaskOf(0), CameraCom::HollowOutMask(16, 9, 50, true));
}

TEST_F(ImportPage, RecordingSettingsAreShownAndAStepBelowOneIsRefused) {
    PutItem("MmdAnim", "walk", ".bytes");
    RecordSettings& settings = RecordCom::Settings();
    settings = {};
    OpenFormat("动画", "MMD");
    Tap("walk.vmd");
    Tap("录制动画");
    Tap("录制设置");
    EXPECT_THAT(Labels(7), ElementsAre("高", "中", "低", "0/0/1000", "50/0/1000", "1/0/1000"));
    EXPECT_EQ(StateOf(7, "中"), ButtonState::Selected);
    Tap("高");
    EXPECT_EQ(settings.recordWidth, 512);
    EXPECT_EQ(settings.recordHeight, 512);
    const auto post = [](int value, const char* field) {
        EventManager::Post(KuvoLab::PageRows::Values(BottomMenuExtraImportInfo::recordValueKey), value,
                           std::any(std::string(field)));
    };
    post(3, "帧间隔");
    EXPECT_EQ(settings.recordFrameSpace, 3);
    post(0, "帧间隔");
    EXPECT_EQ(settings.recordFrameSpace, 3) << "the step stays as it was";
    EXPECT_THAT(feedback, testing::Contains("帧间隔至少为1"));
    post(24, "结束帧");
    EXPECT_EQ(settings.recordEndFrame, 24);
    settings = {};
}

// A recording that makes no video says why, and offers no preview.
TEST_F(ImportPage, ARecordingOfNoFramesSaysWhy) {
    PutItem("MmdAnim", "walk", ".bytes");
    RecordSettings& settings = RecordCom::Settings();
    settings = {};
    settings.recordBeginFrame = 50;
    OpenFormat("动画", "MMD");
    Tap("walk.vmd");
    Tap("录制动画");
    Tap("开始录制");
    RunFrames(2);
    EXPECT_THAT(feedback, testing::Contains("结束帧须晚于起始帧，没有可录的帧"));
    EXPECT_TRUE(Matches("取消").empty());
    settings = {};
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

class RecordingPage : public ImportPage {
protected:
    RecordingPage() : ImportPage(Device{.drawing = Drawing::On}) {}
};

// The recording belongs to the item that was chosen when it started, whatever is chosen when it is used.
TEST_F(RecordingPage, ARecordingIsUsedOnTheItemItWasStartedFor) {
    PutItem("MmdAnim", "walk", ".bytes");
    PutItem("MmdAnim", "run", ".bytes");
    RecordSettings& settings = RecordCom::Settings();
    settings = {};
    settings.recordEndFrame = 3;
    OpenFormat("动画", "MMD");
    Tap("walk.vmd");
    Tap("录制动画");
    Tap("开始录制");
    Tap("run.vmd");
    RunUntil([&] { return !Matches("使用").empty(); }, "the recorded preview");
    Tap("使用");
    RunSeconds(0.3);
    EXPECT_TRUE(fs::is_regular_file(Store("MmdAnim") / "walk" / "walk.mp4"));
    EXPECT_FALSE(fs::exists(Store("MmdAnim") / "run" / "run.mp4"));
    settings = {};
}

}  // namespace
}  // namespace Kuvo3
