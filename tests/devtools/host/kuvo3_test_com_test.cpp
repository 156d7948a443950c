#include "devtools/host/kuvo3_test_com.h"

#include <fstream>

#include "animation/timeline/time_line_com.h"
#include "common/control/game_control.h"
#include "common/models/anim_model.h"
#include "core/bus/native_bridge.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "devtools/host/kuvo_lab_test_com.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"
#include "support/editor_test.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

class HostSimulator : public EditorTest {
protected:
    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    void RunUntilTheEditorStarts() {
        RunUntil([] { return GameControl::GetInstance() && BaseGameControl::isInit(); }, "the editor's start");
        RunUntil([this] { return std::ranges::count(QueuedMethods(), "EditCreateSettings") > 0; }, "the settings");
    }

    /// The messages that the simulator queued of that method, oldest first.
    template <class Message>
    std::vector<Message> AllQueued() const {
        std::vector<Message> messages;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor()))
                messages.push_back(Unpack<Message>(command.details()));
        }
        return messages;
    }

    std::vector<std::string> LogLinesWith(std::string_view part) {
        std::vector<std::string> found;
        for (const std::string& line : log.TakeLines()) {
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    std::filesystem::path LocalScene() const { return home / "Output" / "A.kuvo3d"; }
};

TEST_F(HostSimulator, StartsTheEditorOnceTheEmptySceneHasLoaded) {
    RunUntilTheEditorStarts();

    EXPECT_THAT(QueuedMethods(), ElementsAre("LoadAsset", "LoadKuvoScene", "EditCreateSettings"));
    EXPECT_EQ(AllQueued<pb::LoadAsset>().at(0).list_size(), 0);
    const pb::LoadKuvoScene load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.path(), "");
    EXPECT_GE(std::stoi(load.archiveuuid()), 1);
    EXPECT_LE(std::stoi(load.archiveuuid()), 9999);
    const pb::EditCreateSettings settings = LastQueued<pb::EditCreateSettings>();
    EXPECT_EQ(settings.opertype(), pb::EditCreateSettings::SetData);
    EXPECT_EQ(settings.optvalue(), PreferenceSettingCom::NewSetType());
    EXPECT_EQ(Simulator().scenePath, LocalScene());
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "Tmp"));

    // Another load of the empty scene finds the editor running.
    Send(Msg<pb::LoadKuvoScene>(R"({"archiveUUID": "2"})"));
    RunUntil([this] { return !LogLinesWith("Scene Name : Kuvo3Default").empty(); }, "the second load");
    RunFrames(3);
    EXPECT_EQ(KuvoLabTestCom::Get()->client->GetComponents<GameControl>().size(), 1u);
}

TEST_F(HostSimulator, TurnsTheEngineNoticesToTheHostIntoTheEditorsEvents) {
    RunUntilTheEditorStarts();
    struct Case {
        pb::Command::Method notice;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {pb::Command::OnSelectChangeBy3D,
         {"ON_OVER_VIEW_UPDATE_SELECT", "TIME_LINE_PANEL_REFRESH", "CHANNEL_BOX_UPDATE_SELECT", "CONTROL_PANEL_REFESH",
          "CONTROL_PANEL_UPDATE_SELECT", "MAIN_UI_SHOW_NOTE3D"}},
        {pb::Command::OnTransformChangeBy3D, {"CHANNEL_BOX_UPDATE_DATA"}},
        {pb::Command::GetProjectInfo, {"UPDATE_STATISTICS_INFO"}},
        {pb::Command::SceneSnapshot, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MethodName(c.notice));
        NativeBridge::SendProtocal(ProtocalTools::PackCmd(c.notice));
        // Taken after the frame's commands, so not yet.
        posted.clear();
        RunFrames();
        std::vector<std::string> relayed = posted;
        std::erase_if(relayed, [&](const std::string& event) {
            return !std::ranges::count(cases[0].events, event) && event != "CHANNEL_BOX_UPDATE_DATA" &&
                   event != "UPDATE_STATISTICS_INFO";
        });
        EXPECT_THAT(relayed, ElementsAreArray(c.events));
    }
}

TEST_F(HostSimulator, KeepsTheSceneInTheLocalFileAndLoadsItAgain) {
    RunUntilTheEditorStarts();
    received.clear();
    Simulator().SaveKuvoScene();
    EXPECT_EQ(Await<pb::SaveKuvoSceneDone>().errcode(), 0);
    EXPECT_EQ(LastQueued<pb::SaveKuvoScene>().path(), LocalScene().string());
    ASSERT_TRUE(std::filesystem::exists(LocalScene()));
    const auto saved = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(LocalScene());
    ASSERT_TRUE(saved);

    Simulator().LoadKuvoScene();
    const pb::LoadKuvoScene load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.path(), LocalScene().string());
    EXPECT_EQ(load.archiveuuid(), saved->archiveuuid());
    EXPECT_THAT(LogLinesWith("KuvoTestCom Load Exist Archive : "), testing::SizeIs(1));

    // A new work never opens that file.
    Simulator().LoadNewScene();
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), "");
    EXPECT_NE(LastQueued<pb::LoadKuvoScene>().archiveuuid(), saved->archiveuuid());
}

TEST_F(HostSimulator, ALocalSceneThatCannotBeReadIsReportedAndNeverOverwritten) {
    RunUntilTheEditorStarts();
    std::filesystem::create_directories(LocalScene().parent_path());
    WriteFile(LocalScene(), "not a scene");
    posted.clear();

    Simulator().LoadKuvoScene();
    RunFrames(5);
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), LocalScene().string());
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("cannot be read")));
    EXPECT_TRUE(Heard("IMMEDIATE_COMMAND"));

    const size_t saves = AllQueued<pb::SaveKuvoScene>().size();
    Simulator().SaveKuvoScene();
    RunFrames(3);
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("not overwritten")));
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves);
    EXPECT_EQ(AsText(ReadFile(LocalScene())), "not a scene");
}

TEST_F(HostSimulator, AutosavesEveryCycleAndKeepsTheNewestEleven) {
    const std::string folder = Simulator().AutoSaveFolder();
    std::filesystem::create_directories(folder);
    // Ten saves, the one of the 9th the oldest: the order of the names is not that of their age.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<std::string> names = {"9-23-59", "10-00-04"};
    for (int i = 0; i < 8; ++i) names.push_back(fmt::format("10-01-{:02}", i));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path path = folder + names[i] + ".kuvo3D";
        WriteFile(path, "old");
        std::filesystem::last_write_time(path, now - std::chrono::hours(100 - i));
    }
    WriteFile(folder + "notes.txt", "kept");

    // With ten there, the first step deletes none; its own save makes eleven, so the next deletes the oldest.
    Simulator().AutoSaveKuvoScene();
    EXPECT_TRUE(std::filesystem::exists(folder + "9-23-59.kuvo3D"));
    WriteFile(folder + "another.kuvo3D", "newer");
    Simulator().AutoSaveKuvoScene();
    EXPECT_FALSE(std::filesystem::exists(folder + "9-23-59.kuvo3D"));
    EXPECT_TRUE(std::filesystem::exists(folder + "10-00-04.kuvo3D"));
    EXPECT_TRUE(std::filesystem::exists(folder + "notes.txt"));

    const pb::SaveKuvoScene save = LastQueued<pb::SaveKuvoScene>();
    EXPECT_THAT(save.path(), testing::MatchesRegex(".*/self//KuvoScene/tmp/[0-9]{1,2}-[0-9]{2}-[0-9]{2}\\.kuvo3D"));
    EXPECT_NEAR(std::stoll(save.archiveuuid()), std::time(nullptr), 5);
}

TEST_F(HostSimulator, TheAutosaveCycleSaysWhatTheSaveDid) {
    RunUntilTheEditorStarts();
    std::vector<std::string> notices;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) {
        if (text.starts_with("自动保存")) notices.push_back(text);
    });
    const size_t saves = AllQueued<pb::SaveKuvoScene>().size();

    // The cycle counts from the simulator's creation, at the engine's start.
    const auto runUntil = [this](double seconds) {
        while (Clock::Time() < seconds) RunFrames(1, 0.25);
    };
    runUntil(299.5);
    EXPECT_THAT(notices, IsEmpty());
    runUntil(300.3);
    EXPECT_THAT(notices, ElementsAre("自动保存..."));
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves);
    runUntil(301.3);
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves + 1);
    RunFrames(3);
    EXPECT_THAT(notices, ElementsAre("自动保存...", "自动保存完成"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Simulator().AutoSaveFolder()), {}), 1);
}

TEST_F(HostSimulator, PlaybackCatchesUpWithTheClockOnlyForwardAndInsideThePlayRange) {
    RunUntilTheEditorStarts();
    PreferenceSettingCom::SetIsFixAnimationDelay(true);
    AnimModel& model = AnimModel::Instance();
    model.animStopFrame = 100;
    struct Case {
        int frame;
        float clockFrames;  // Where the clock stands, in frames at the animation's rate.
        int expected;
    };
    for (const Case& c : {Case{10, 15.2f, 10}, Case{10, 16.2f, 16}, Case{50, 20, 50}, Case{90, 120, 90}}) {
        SCOPED_TRACE(c.clockFrames);
        model.TimeLine_Frame = c.frame;
        TimeLineCom::isPlaying = true;
        Simulator().realTime = c.clockFrames / 24.0f - Clock::DeltaTime();
        Simulator().FixAnimationDelay();
        TimeLineCom::isPlaying = false;
        EXPECT_EQ(model.TimeLine_Frame, c.expected);
    }
    EXPECT_THAT(LogLinesWith("自动修正动画到第"), ElementsAre("自动修正动画到第16帧"));

    // While stopped, the clock follows the timeline.
    model.TimeLine_Frame = 48;
    Simulator().FixAnimationDelay();
    EXPECT_FLOAT_EQ(Simulator().realTime, 2);
}

TEST_F(HostSimulator, TheDebugSwitchTellsTheMiniView) {
    std::vector<bool> heard;
    EventManager::AddEventListener(UIEvent::EVENT_SHOW_DEBUG_PANNEL, [&](bool show) { heard.push_back(show); });
    Simulator().SetShowDebugPannel(true);
    EXPECT_TRUE(Simulator().ShowDebugPannel());
    EXPECT_THAT(heard, ElementsAre(true));
}

}  // namespace
}  // namespace Kuvo3
