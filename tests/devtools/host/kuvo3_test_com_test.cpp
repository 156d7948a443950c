/*
 * Runs the editor under its host simulator, frame by frame, on a device whose files each fixture
 * lays down before the start. Checks read four records: the commands queued for the engine, the
 * messages received back from it, the events posted to the panels, and the log. Most tests first
 * run until the editor is up, then call the simulator, feed input or write scene files, and run
 * frames so that the queued work is carried out. A test that counts or looks for something new
 * first clears the record or notes its size, because the start itself fills them.
 */
#include "devtools/host/kuvo3_test_com.h"

#include <fstream>

#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/models/game_model.h"
#include "common/tools/platform_tools.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo_lab_test_com.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "posing/drives/actor_driver_com.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/channel_box/channel_box_main_area.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

/// A figure as a scene file holds it.
pb::ArchiveNode FigureNode(const std::string& id, int index) {
    // The index is the key under which the tests later look the figure up in the Ring, so callers
    // pass the same number that they set as the scene's base index. The empty ActorExt is still
    // packed, because packing also stores the message's type, which an unset ext would lack.
    pb::ArchiveNode node;
    node.set_type(pb::Actor);
    node.set_id(id);
    node.set_name(id);
    node.set_index(index);
    node.set_isfromkuvoscene(true);
    node.mutable_ext()->PackFrom(pb::ActorExt());
    return node;
}

/// The artwork "1" that an earlier run left: with it, the simulator opens the local scene rather than a new artwork.
std::pair<std::filesystem::path, std::string> KeptArtwork() {
    // Only the name is set, so this artwork has no clips, layers or current scene, and nothing in
    // it marks a scene to show. The file's stem and the name inside are both "1".
    pb::KuvoLabArtWork artwork;
    artwork.set_artworkname("1");
    return {"data/kuvolab_archives/1.artwork", artwork.SerializeAsString()};
}

// Shared base of the fixtures here. The default device holds the kept artwork; derived fixtures
// pass their own Device instead, since the files must be on the disk before the simulator looks
// for them at its start.
class HostSimulator : public EditorTest {
protected:
    using EditorTest::EditorTest;
    HostSimulator() : EditorTest(Device{.files = {KeptArtwork()}}) {}

    // Dereferences without a check, so it may be used only while the simulator exists. It is
    // static so that lambdas without a capture can call it.
    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    // Waits in three steps: for the game control to exist and be initialised, for the settings
    // command to be queued, and for the start screen to be made. The instance is tested before
    // isInit. A test that compares the whole queue relies on the second wait, as
    // EditCreateSettings is the last command of the start.
    void RunUntilTheEditorStarts() {
        RunUntil([] { return GameControl::GetInstance() && BaseGameControl::isInit(); }, "the editor's start");
        RunUntil([this] { return std::ranges::count(QueuedMethods(), "EditCreateSettings") > 0; }, "the settings");
        // Past the start screen, which covers the view until a work is chosen.
        RunUntil([] { return bool(KuvoLabManager::openUI()); }, "the start screen");
        KuvoLabManager::openUI()->Hide();
    }

    /// The editor starts in the view of its first page, once the engine has opened that page.
    void RunUntilThePageShows() {
        // The base start comes first because it also hides the start screen; the view-mode event
        // may already have been posted by then, and Heard still finds it.
        RunUntilTheEditorStarts();
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the page's view");
        RunFrames(3);
    }

    /// The messages that the simulator queued of that method, oldest first.
    template <class Message>
    std::vector<Message> AllQueued() const {
        // The message type alone selects the commands: its descriptor gives the method, and the
        // details of each match are unpacked into that type. With no match the result is empty,
        // which lets callers compare counts before and after a step.
        std::vector<Message> messages;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor()))
                messages.push_back(Unpack<Message>(command.details()));
        }
        return messages;
    }

    // Takes the lines out of the log, including those that do not match. A second call therefore
    // sees only what was logged since the first, and two different searches over the same stretch
    // cannot both be made with it.
    std::vector<std::string> LogLinesWith(std::string_view part) {
        std::vector<std::string> found;
        for (const std::string& line : log.TakeLines()) {
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    // The simulator's one local scene file. It lies under home, beside the data folder rather than
    // in it, and its folder may not exist until a test or a save makes it.
    std::filesystem::path LocalScene() const { return home / "Output" / "A.kuvo3d"; }
};

// The order of the five commands is part of the check: assets come before the scene, and the
// settings go last.
TEST_F(HostSimulator, StartsTheEditorOnceTheEmptySceneHasLoaded) {
    RunUntilTheEditorStarts();

    // The test pages are read by then, so the first page opens before the settings go out. The editor places the
    // view's cube as soon as it starts, and the first page leaves it where it is.
    EXPECT_THAT(QueuedMethods(),
                ElementsAre("LoadAsset", "LoadKuvoScene", "AxisCubeOperation", "OpenPainting", "EditCreateSettings"));
    // The empty scene uses no figure or prop, so the asset request names nothing, yet it is still
    // sent ahead of the load.
    EXPECT_EQ(AllQueued<pb::LoadAsset>().at(0).list_size(), 0);
    const pb::LoadKuvoScene load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.path(), "");
    // The id is a number in text form, different from run to run, so only its range of 1 to 9999
    // can be checked; stoi throws if it is not a number at all.
    EXPECT_GE(std::stoi(load.archiveuuid()), 1);
    EXPECT_LE(std::stoi(load.archiveuuid()), 9999);
    const pb::EditCreateSettings settings = LastQueued<pb::EditCreateSettings>();
    EXPECT_EQ(settings.opertype(), pb::EditCreateSettings::SetData);
    EXPECT_EQ(settings.optvalue(), PreferenceSettingCom::NewSetType());
    // The artwork kept from before is opened: no other is made beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataFolder() / "kuvolab_archives"), {}), 1);
    EXPECT_EQ(Simulator().scenePath, LocalScene());
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "Tmp"));
    EXPECT_THAT(LogLinesWith("Scene Name : "), ElementsAre("Scene Name : Kuvo3Default"));

    // Another load of the empty scene finds the editor running.
    Send(Msg<pb::LoadKuvoScene>(R"({"archiveUUID": "2"})"));
    // The check above has taken the first "Scene Name" line out of the log, so this wait can end
    // only on a line that the second load writes.
    RunUntil([this] { return !LogLinesWith("Scene Name : Kuvo3Default").empty(); }, "the second load");
    RunFrames(3);
    // A second GameControl on the client object would mean that the scene's load had started the
    // editor again.
    EXPECT_EQ(KuvoLabTestCom::Get()->client->GetComponents<GameControl>().size(), 1u);
}

// The same simulator on a device with no files at all, so that no artwork, preferences or local
// scene are found.
class HostSimulatorOnANewDevice : public HostSimulator {
protected:
    HostSimulatorOnANewDevice() : HostSimulator(Device{}) {}
};

// Compared with a start on a kept artwork, LoadKuvoScene is absent from the queue: the new artwork
// brings its own empty scene.
TEST_F(HostSimulatorOnANewDevice, MakesArtworkOneAndStartsTheEditorOnItsEmptyScene) {
    RunUntilTheEditorStarts();
    EXPECT_THAT(QueuedMethods(), ElementsAre("LoadAsset", "AxisCubeOperation", "OpenPainting", "EditCreateSettings"));
    EXPECT_EQ(Await<pb::LoadAssetFinished>().errcode(), 0);
    EXPECT_EQ(KuvoLabArchiveCom::Get()->GetCurrentArtWorkName(), "1");
    EXPECT_EQ(Preferences::GetString(KuvoLabArchiveCom::kLastEditKey), "1");
    // The new artwork holds one clip, one layer and one empty scene, each named "1".
    const auto artwork =
        ProtocalTools::ReadMsgFromFile<pb::KuvoLabArtWork>(DataFolder() / "kuvolab_archives" / "1.artwork");
    // Asserted rather than expected, since the lines below dereference the result; the size checks
    // further down likewise guard each lookup by key.
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->curarchive(), "1");
    ASSERT_EQ(artwork->archives_size(), 1);
    const pb::KuvoLabArchive& clip = MapAt(artwork->archives(), "1");
    EXPECT_EQ(clip.curlayer(), "1");
    ASSERT_EQ(clip.layers_size(), 1);
    const pb::KuvoLabLayer3D& layer = MapAt(clip.layers(), "1");
    EXPECT_EQ(layer.curscene(), "1");
    ASSERT_EQ(layer.scenes_size(), 1);
    EXPECT_EQ(MapAt(layer.scenes(), "1").archiveuuid(), "1");
    // The scene has an id and an entry in the layer but is flagged as empty, which tells it from
    // one that has been saved into.
    EXPECT_TRUE(MapAt(layer.scenes(), "1").isempty());
    EXPECT_THAT(LogLinesWith("Scene Name : "), ElementsAre("Scene Name : Kuvo3Default"));
}

// A restart goes back to the artwork edited last, not to "1", and leaves the record of it as it was.
class HostSimulatorAfterARestart : public HostSimulator {
protected:
    // Two artworks are on the disk, so opening "7" can only follow from the recorded name; with
    // "7" alone, picking the first file found would pass too.
    HostSimulatorAfterARestart()
        : HostSimulator(Device{.files = {KeptArtwork(),
                                         KeptArtworkNamed("7"),
                                         {"data/preferences.json", R"({"lastEditArtworkName": "7"})"}}}) {}

    // Static because the constructor above calls it while building the argument for its base
    // class, before this object's own part exists.
    static std::pair<std::filesystem::path, std::string> KeptArtworkNamed(const std::string& name) {
        pb::KuvoLabArtWork artwork;
        artwork.set_artworkname(name);
        return {"data/kuvolab_archives/" + name + ".artwork", artwork.SerializeAsString()};
    }
};

TEST_F(HostSimulatorAfterARestart, OpensTheArtworkEditedLast) {
    RunUntilTheEditorStarts();
    EXPECT_EQ(KuvoLabArchiveCom::Get()->GetCurrentArtWorkName(), "7");
    // Checked as well as the open artwork, since opening "1" on the way would have left "1" in the
    // record.
    EXPECT_EQ(Preferences::GetString(KuvoLabArchiveCom::kLastEditKey), "7");
    EXPECT_THAT(QueuedMethods(),
                ElementsAre("LoadAsset", "LoadKuvoScene", "AxisCubeOperation", "OpenPainting", "EditCreateSettings"));
}

// The artwork edited last marks a saved scene as current: that scene is what the restart shows, so that saving into
// the marked scene keeps what is on the screen. The scene uses a figure, whose packages must be there before it loads.
class HostSimulatorAfterARestartOnASavedScene : public HostSimulator {
protected:
    // An empty local scene file is laid down too. That gives the simulator something it could load
    // over the marked scene, which the test then shows it does not do.
    HostSimulatorAfterARestartOnASavedScene()
        : HostSimulator(Device{.files = {KeptArtwork(),
                                         {"data/kuvolab_archives/7.artwork", WithSavedScene()},
                                         {"Output/A.kuvo3d", pb::KuvoScene().SerializeAsString()},
                                         {"data/preferences.json", R"({"lastEditArtworkName": "7"})"}}}) {}

    // Builds from the inside out, finishing each level before it goes into the next: scene "3"
    // into layer "1", that into clip "1", that into artwork "7". Each "cur" field must equal a key
    // of the map beside it, or the chain to the marked scene breaks.
    static std::string WithSavedScene() {
        pb::KuvoScene scene;
        scene.set_archiveuuid("3");
        scene.set_baseindex(4);
        scene.add_ids("ch_vriod_002");
        *scene.add_nodes() = FigureNode("ch_vriod_002", 4);
        pb::KuvoLabLayer3D layer;
        layer.set_layername("1");
        layer.set_curscene("3");
        MapSet(*layer.mutable_scenes(), "3", scene);
        pb::KuvoLabArchive clip;
        clip.set_archivename("1");
        clip.set_curlayer("1");
        MapSet(*clip.mutable_layers(), "1", layer);
        pb::KuvoLabArtWork artwork;
        artwork.set_artworkname("7");
        artwork.set_curarchive("1");
        MapSet(*artwork.mutable_archives(), "1", clip);
        return artwork.SerializeAsString();
    }
};

TEST_F(HostSimulatorAfterARestartOnASavedScene, ShowsTheSceneTheSavePanelMarks) {
    // True once a drive is registered under the figure's id with "drive_" before it, which here
    // stands for the figure's packages having arrived.
    const auto hasDrives = [] {
        return !ActorDriverCom::Get()->GetAllDriveById("drive_ch_vriod_002", "", false).empty();
    };
    // Set inside the wait's own condition, at the first moment the scene is seen. Asking after the
    // wait would not tell whether the drives came before the scene or just after it.
    bool drivesBeforeTheScene = false;
    RunUntil(
        [&] {
            // The predicate runs before the editor's start is awaited, since the scene may be in
            // place before the editor is up.
            if (World::Com<ArchiveCom>()->curArchiveUUID != "3") return false;
            drivesBeforeTheScene = hasDrives();
            return true;
        },
        "the marked scene");
    EXPECT_TRUE(drivesBeforeTheScene) << "the scene came before its figure's drives";
    RunUntilTheEditorStarts();
    EXPECT_EQ(KuvoLabArchiveCom::Get()->GetCurrentArchiveName(), "3");
    EXPECT_EQ(World::Com<ArchiveCom>()->curArchiveUUID, "3");
    // Asked again after the start, so that drives which were there for the scene and were dropped
    // later would be noticed.
    EXPECT_TRUE(hasDrives());
    // The figure's packages come over the network while the clock runs on, so an autosave may go out meanwhile.
    EXPECT_THAT(QueuedMethods(), testing::Not(Contains("LoadKuvoScene"))) << "the local scene file is loaded over it";
    EXPECT_THAT(LogLinesWith("Scene Name : "), ElementsAre("Scene Name : Kuvo3Default"));
}

// Each case sends one notice and lists, in order, the events it must turn into. The last case has
// an empty list: a scene snapshot must post none of the events watched here.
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
        // Sending does not relay the notice at once, so clearing the events after this line loses
        // none of its own and drops those left from the case before.
        NativeBridge::SendProtocal(ProtocalTools::PackCmd(c.notice));
        // Taken after the frame's commands, so not yet.
        posted.clear();
        RunFrames();
        std::vector<std::string> relayed = posted;
        // Keeps only the events that some case expects and drops what the running editor posts for
        // its own reasons. An event of another case stays in, so a notice relayed to the wrong
        // panels still fails the comparison.
        std::erase_if(relayed, [&](const std::string& event) {
            return !std::ranges::count(cases[0].events, event) && event != "CHANNEL_BOX_UPDATE_DATA" &&
                   event != "UPDATE_STATISTICS_INFO";
        });
        EXPECT_THAT(relayed, ElementsAreArray(c.events));
    }
}

// Goes the whole way from touch to panels: the finger on the view selects the box, the engine
// notifies the host, and the simulator posts the panels' events.
TEST_F(HostSimulator, APickInTheViewReachesThePanels) {
    RunUntilTheEditorStarts();
    pb::AddProp request;
    request.set_id("pro_box");
    request.set_path(Resources::InstallFolder() / "library" / "pro" / "pro_box.kvb");
    Send(request);
    // The prop just added is the newest entry, so it is found under the archive's current base
    // index. This holds only until something else is added.
    const Ref<ArchiveBase> box = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
    ASSERT_TRUE(box);
    RunFrames(2);
    // Aims 0.2 above the box's position rather than at it, so that the touch meets the body of the
    // box.
    const Vec3 onScreen =
        World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(box->GetTransform().Position() + Vec3{0, 0.2f, 0});
    posted.clear();

    // A tap is a press and a release at the same point, with a frame after each so that the two
    // phases are seen one after the other.
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        Input::FeedTouch(0, phase, {onScreen.x, onScreen.y});
        RunFrames();
    }
    RunUntil([this] { return Heard("CHANNEL_BOX_UPDATE_SELECT"); }, "the channel box's update");
    EXPECT_TRUE(Heard("ON_OVER_VIEW_UPDATE_SELECT"));
    EXPECT_TRUE(Heard("CONTROL_PANEL_UPDATE_SELECT"));
}

/// A phone's screen as the gizmo's own tests use it, so that the handle's place is known.
class HostSimulatorOnASmallScreen : public HostSimulator {
protected:
    // The drag below uses fixed pixels, which fit only this screen size and density: half of 540
    // by 960 is 270, 480, and the drag runs along y = 480.
    HostSimulatorOnASmallScreen() : HostSimulator(Device{.screen = {540, 960}, .dpi = 200}) {}
};

TEST_F(HostSimulatorOnASmallScreen, EachStepOfAGizmoDragUpdatesTheChannelBox) {
    // Waits for the page's view as well as the start, because the page sets a view mode when it
    // opens and would otherwise override the mode and camera set next.
    RunUntilThePageShows();
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    pb::AddProp request;
    request.set_id("pro_box");
    request.set_path(Resources::InstallFolder() / "library" / "pro" / "pro_box.kvb");
    Send(request);
    const Ref<ArchiveBase> box = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
    ASSERT_TRUE(box);
    // At the origin the point to tap and the handle's place on the screen are both known, and the
    // distance dragged can be read straight from the position.
    box->GetTransform().SetPosition({});
    RunFrames();
    const Vec3 atBox = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(Vec3{0, 0.2f, 0});
    posted.clear();
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        Input::FeedTouch(0, phase, {atBox.x, atBox.y});
        RunFrames();
    }
    RunUntil([this] { return Heard("CHANNEL_BOX_UPDATE_SELECT"); }, "the selection");
    // The front view is taken after the box is selected and is given two seconds, so that the
    // handle lies at its fixed pixel before the drag starts.
    Send<pb::SetCameraShortcutViewType>(R"({"sType": "FrontView", "targetIndex": 0})");
    RunSeconds(2);
    // Both records are cleared together, so that the notices and the events compared at the end
    // cover the same stretch of frames.
    posted.clear();
    received.clear();

    // The X handle, from the right of the box to its left.
    const Vec2 from{190, 480}, to{90, 480};
    Input::FeedTouch(0, TouchPhase::Began, from);
    RunFrames();
    // Ten equal steps of 10 pixels, from x = 180 at the first to x = 90 at the last, with a frame
    // for each, since the update is expected at every step and not only at the end.
    for (int i = 1; i <= 10; ++i) {
        Input::FeedTouch(0, TouchPhase::Moved, Lerp(from, to, static_cast<float>(i) / 10));
        RunFrames();
    }
    Input::FeedTouch(0, TouchPhase::Ended, to);
    RunFrames(5);

    // The finger goes left and x grows: seen from the front, the positive x axis points to the
    // left of the screen.
    EXPECT_GT(box->GetTransform().Position().x, 0.1f);
    // The channel box, opened now, shows where the box went.
    Tap("chanelTog");
    const auto& manager = *GameModel::GetController<KuvoLabManager>();
    // The && stops before a panel that was never made is asked whether it shows, and the assert
    // keeps the lines below from going through a null one.
    ASSERT_TRUE(manager.channelBox && manager.channelBox->IsShowing());
    const Ref<KuvoLab::ChannelBoxButtonCombine> moveX = manager.channelBox->mainArea->Row("位移X");
    ASSERT_TRUE(moveX);
    // The field holds text that may be rounded, hence the tolerance of 0.01.
    EXPECT_NEAR(std::stof(moveX->value->inputField->GetText()), box->GetTransform().LocalPosition().x, 0.01f);
    // One for each notice to the host, and one at each step once the finger has left its press.
    const auto notices = std::ranges::count(received, pb::Command::OnTransformChangeBy3D, &pb::Command::main);
    // Ten moves were fed and one of them may go into leaving the press, so at least nine notices
    // must come.
    EXPECT_GE(notices, 9);
    EXPECT_EQ(std::ranges::count(posted, "CHANNEL_BOX_UPDATE_DATA"), notices);
}

// Saves through the keyboard and then checks that the load command carries the path and the id
// found in the saved file.
TEST_F(HostSimulator, KeepsTheSceneInTheLocalFileAndLoadsItAgain) {
    RunUntilTheEditorStarts();
    received.clear();
    // Left Control and S, as a person saves.
    Input::FeedKey(Key::LeftControl, true);
    // Control is down for a frame of its own before S, so the shortcut does not depend on both
    // keys being read in the same frame.
    RunFrames();
    Input::FeedKey(Key::S, true);
    RunFrames();
    Input::FeedKey(Key::S, false);
    Input::FeedKey(Key::LeftControl, false);
    EXPECT_EQ(Await<pb::SaveKuvoSceneDone>().errcode(), 0);
    RunFrames();
    EXPECT_THAT(LogLinesWith("SaveKuvoSceneDone!!!!"), testing::SizeIs(1));
    EXPECT_EQ(LastQueued<pb::SaveKuvoScene>().path(), LocalScene().string());
    ASSERT_TRUE(std::filesystem::exists(LocalScene()));
    const auto saved = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(LocalScene());
    ASSERT_TRUE(saved);

    Simulator().LoadKuvoScene();
    const pb::LoadKuvoScene load = LastQueued<pb::LoadKuvoScene>();
    EXPECT_EQ(load.path(), LocalScene().string());
    // The id comes out of the file itself, not from a fresh number as for the empty scene.
    EXPECT_EQ(load.archiveuuid(), saved->archiveuuid());
    EXPECT_THAT(LogLinesWith("KuvoTestCom Load Exist Archive : "), testing::SizeIs(1));

    // A new work never opens that file.
    Simulator().LoadNewScene();
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), "");
    EXPECT_NE(LastQueued<pb::LoadKuvoScene>().archiveuuid(), saved->archiveuuid());
}

// The figure stands both in the scene's ids and among its nodes; its index, 9, is the scene's base
// index.
TEST_F(HostSimulator, ALocalSceneComesBackWithItsFigureAndTheFiguresDrives) {
    RunUntilTheEditorStarts();
    pb::KuvoScene scene;
    scene.set_archiveuuid("77");
    scene.set_baseindex(9);
    scene.add_ids("ch_vriod_002");
    *scene.add_nodes() = FigureNode("ch_vriod_002", 9);
    // Makes the folder if no save has done so yet; when it is already there the call does nothing.
    std::filesystem::create_directories(LocalScene().parent_path());
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(LocalScene(), scene));
    // Without this the test could pass on a figure that the editor's start had loaded, and would
    // say nothing about fetching it.
    ASSERT_FALSE(World::Com<AssetsCom>()->GetAsset("ch_vriod_002")) << "nothing in this run has loaded the figure";

    Simulator().LoadKuvoScene();
    // Waits for the scene's own id. The load command is queued first and carried out later, so the
    // queue alone does not show that the scene is built.
    RunUntil([] { return World::Com<ArchiveCom>()->curArchiveUUID == "77"; }, "the local scene");
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), LocalScene().string());
    const Ref<ArchiveBase> figure = Ring::Get().Find<ArchiveBase>(9);
    ASSERT_TRUE(figure) << "the figure's package was fetched before the scene was built";
    EXPECT_EQ(figure->id, "ch_vriod_002");
    EXPECT_FALSE(ActorDriverCom::Get()->GetAllDriveById("drive_ch_vriod_002", "", false).empty());
}

// The load must go ahead without the figure, tell the user which one is lacking, and leave the
// file as it was.
TEST_F(HostSimulator, ALocalSceneWhoseFigureCannotBeHadLoadsWithoutItAndNamesIt) {
    RunUntilTheEditorStarts();
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [&tips](const std::string& tip) { tips.push_back(tip); });
    pb::KuvoScene scene;
    scene.set_archiveuuid("78");
    // The ids list is left empty here, unlike in the test above, so the name in the tip can come
    // only from the node.
    scene.set_baseindex(9);
    *scene.add_nodes() = FigureNode("ch_vriod_002", 9);
    std::filesystem::create_directories(LocalScene().parent_path());
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(LocalScene(), scene));
    // The text is kept for comparison at the end: a scene shown without its figure must not be
    // written back over the file that still has it.
    const std::string saved = platform::ReadTextFile(LocalScene());
    // Without the library's tree no package can be found in it.
    LabAssetsTools::GetTables().assetsTree.reset();
    // The address is changed after the tree is dropped and before it is asked for again, so that
    // the request fails instead of bringing the tree back.
    PlatformTools::SetKuvoTestServerAddr("http://127.0.0.1:1");
    LabAssetsTools::DownloadAssetsTree();
    // The refused connection is answered on the download's own thread, in real time, however fast the frames run.
    RunUntil([] { return LabAssetsTools::GetTables().assetsTreeFailed; }, "the tree's refusal");

    Simulator().LoadKuvoScene();
    // Two seconds of frames, not a wait for the scene, because the time is itself part of the
    // check: a load that sat out a long timeout would fail here.
    RunSeconds(2);
    EXPECT_EQ(World::Com<ArchiveCom>()->curArchiveUUID, "78") << "the scene came well before any wait ran out";
    EXPECT_FALSE(Ring::Get().Find<ArchiveBase>(9));
    EXPECT_THAT(tips, Contains("资源无法获取，场景中缺少：ch_vriod_002"));
    EXPECT_EQ(platform::ReadTextFile(LocalScene()), saved);
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("get-assets-tree")));
    PlatformTools::SetKuvoTestServerAddr("");
}

// Making a page saves the scene to the current slot, takes its picture and moves on to a new empty
// scene: slot 0 is written, and the index and its maximum both become 1.
TEST_F(HostSimulator, ComicPageSlotsKeepEachPageInItsOwnSlot) {
    RunUntilTheEditorStarts();
    Simulator().CreateNewManga();
    // The work is spread over several frames, so the results are read only after eight of them.
    RunFrames(8);
    EXPECT_EQ(Simulator().saveIndex, 1);
    EXPECT_EQ(Simulator().saveIndexMax, 1);
    const std::vector<pb::SaveKuvoScene> saves = AllQueued<pb::SaveKuvoScene>();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].path(), (DataFolder() / "Tmp" / "M_0.kuvo3d").string());
    // The slot's number is also the id of the scene saved in it.
    EXPECT_EQ(saves[0].archiveuuid(), "0");
    const pb::CapturePainting capture = LastQueued<pb::CapturePainting>();
    EXPECT_EQ(capture.path(), (DataFolder() / "Tmp" / "Pic_0.png").string());
    EXPECT_EQ(capture.size().width(), 2 * 1080);
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), "");

    // At the highest slot, the next is that slot again; the previous of slot 0 is slot 0.
    Simulator().AddMangaIndex();
    RunFrames(8);
    EXPECT_EQ(Simulator().saveIndex, 1);
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), (DataFolder() / "Tmp" / "M_1.kuvo3d").string());
    // The index goes from 1 to 0 here; the second call finds it at 0 already and must stay there
    // rather than go to -1.
    Simulator().PreMangaIndex();
    RunFrames(8);
    Simulator().PreMangaIndex();
    RunFrames(8);
    EXPECT_EQ(Simulator().saveIndex, 0);
    EXPECT_EQ(LastQueued<pb::LoadKuvoScene>().path(), (DataFolder() / "Tmp" / "M_0.kuvo3d").string());

    // The maximum is 1, so slot 2 and slot -1 lie just outside either end, and both are refused
    // with false.
    EXPECT_FALSE(Simulator().LoadSaveFilePic(Simulator().saveIndexMax + 1));
    EXPECT_FALSE(Simulator().LoadSaveFilePic(-1));
}

// The load comes first and fails, then the save is tried: a file that could not be read may still
// be worth something to its owner.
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
    // An unchanged count means that the save was refused before a command was queued, not that the
    // engine failed to write it.
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves);
    EXPECT_EQ(AsText(ReadFile(LocalScene())), "not a scene");
}

class HostSimulatorWithAnUnreadableScene : public HostSimulator {
protected:
    // The kept artwork is needed beside the broken file, since on a device without one the
    // simulator makes a new artwork and does not open the local scene.
    HostSimulatorWithAnUnreadableScene()
        : HostSimulator(Device{.files = {{"Output/A.kuvo3d", "not a scene"}, KeptArtwork()}}) {}
};

TEST_F(HostSimulatorWithAnUnreadableScene, SaysThatTheSceneCannotBeReadOnceTheEditorIsUp) {
    // Each tip, and whether the editor that shows it on its feedback line had started when it came.
    std::vector<std::pair<std::string, bool>> tips;
    // Added before the start is awaited, so that a tip given too early is caught too. The flag is
    // read at the moment the tip arrives; reading it afterwards would always give true.
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) {
        if (text.starts_with("场景文件")) tips.emplace_back(text, BaseGameControl::isInit());
    });
    RunUntilTheEditorStarts();
    RunFrames(3);
    // One tip exactly, and with true: given before the editor was up it would have had no feedback
    // line to show on.
    EXPECT_THAT(tips, ElementsAre(std::pair<std::string, bool>("场景文件无法读取：A.kuvo3d", true)));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("cannot be read")));
    EXPECT_EQ(AsText(ReadFile(LocalScene())), "not a scene");
}

// Runs the same load, refusal and comparison over three other ways of saving, each paired with the
// load that reads the same file.
TEST_F(HostSimulator, NoSceneFileThatCannotBeReadIsSavedOver) {
    RunUntilTheEditorStarts();
    const std::filesystem::path scratch = DataFolder() / "Tmp" / "TmpKuvoScene.kuvo3d";
    const std::filesystem::path slot = DataFolder() / "Tmp" / "M_0.kuvo3d";
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::function<void()> load, save;
    };
    for (const Case& c : {
             Case{"the scratch scene", scratch, [] { Simulator().LoadTmpScene(); }, [] { Simulator().SaveTmpScene(); }},
             Case{"a comic-page slot", slot, [] { Simulator().LoadManga(0); }, [] { Simulator().CreateNewManga(); }},
             Case{"the test panel's scene", scratch, [] { EventManager::Post(ProtoEvent::LOAD_3D); },
                  [] { EventManager::Post(ProtoEvent::SAVE_3D); }},
         }) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file, "not a scene");
        c.load();
        RunFrames(3);
        EXPECT_THAT(TakeErrors(), Contains(HasSubstr("cannot be read")));
        // Counted after the load and before the save, for each case anew, since earlier commands
        // remain in the queue.
        const size_t saves = AllQueued<pb::SaveKuvoScene>().size();
        c.save();
        RunFrames(8);
        EXPECT_THAT(TakeErrors(), Contains(HasSubstr("not overwritten")));
        EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves);
        EXPECT_EQ(AsText(ReadFile(c.file)), "not a scene");
        // The first and third cases use the same scratch file, so it is removed to let each begin
        // with a file of its own making.
        std::filesystem::remove(c.file);
    }
}

TEST_F(HostSimulator, AutosavesEveryCycleAndKeepsTheNewestEleven) {
    // The folder is a string with its separator at the end, so file names are appended to it
    // directly.
    const std::string folder = Simulator().AutoSaveFolder();
    std::filesystem::create_directories(folder);
    // Ten saves, the one of the 9th the oldest: the order of the names is not that of their age.
    const auto now = std::filesystem::file_time_type::clock::now();
    // As text, "9-23-59" sorts after the names that begin with "10", so deleting by name would
    // take "10-00-04" first.
    std::vector<std::string> names = {"9-23-59", "10-00-04"};
    for (int i = 0; i < 8; ++i) names.push_back(fmt::format("10-01-{:02}", i));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::filesystem::path path = folder + names[i] + ".kuvo3D";
        WriteFile(path, "old");
        // The first name is dated 100 hours back, the second 99, and the tenth 91, which makes the
        // order of the list the order of age.
        std::filesystem::last_write_time(path, now - std::chrono::hours(100 - i));
    }
    // An eleventh file of another kind: if it counted towards the limit, the first step below
    // would already delete a save.
    WriteFile(folder + "notes.txt", "kept");

    // With ten there, the first step deletes none; its own save makes eleven, so the next deletes the oldest.
    Simulator().AutoSaveKuvoScene();
    EXPECT_TRUE(std::filesystem::exists(folder + "9-23-59.kuvo3D"));
    // No frame runs between the two steps, so the save queued by the first may not be in the
    // folder yet; this file brings the number to eleven either way.
    WriteFile(folder + "another.kuvo3D", "newer");
    Simulator().AutoSaveKuvoScene();
    EXPECT_FALSE(std::filesystem::exists(folder + "9-23-59.kuvo3D"));
    // Only the one oldest save may go; the second oldest must still be there.
    EXPECT_TRUE(std::filesystem::exists(folder + "10-00-04.kuvo3D"));
    EXPECT_TRUE(std::filesystem::exists(folder + "notes.txt"));

    const pb::SaveKuvoScene save = LastQueued<pb::SaveKuvoScene>();
    EXPECT_THAT(save.path(), testing::MatchesRegex(".*/self//KuvoScene/tmp/[0-9]{1,2}-[0-9]{2}-[0-9]{2}\\.kuvo3D"));
    // The id is the time of the save in whole seconds, so it is compared with the present time,
    // with five seconds to spare.
    EXPECT_NEAR(std::stoll(save.archiveuuid()), std::time(nullptr), 5);
}

// Follows one cycle on the clock: nothing just before 300 seconds, the notice at 300, the save
// within the next second or so, then the notice that it is done.
TEST_F(HostSimulator, TheAutosaveCycleSaysWhatTheSaveDid) {
    RunUntilTheEditorStarts();
    std::vector<std::string> notices;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) {
        if (text.starts_with("自动保存")) notices.push_back(text);
    });
    // The start may have queued saves of its own, so the cycle's save is counted on top of these.
    const size_t saves = AllQueued<pb::SaveKuvoScene>().size();

    // The cycle counts from the simulator's creation, at the engine's start.
    const auto runUntil = [this](double seconds) {
        while (Clock::Time() < seconds) RunFrames(1, 0.25);
    };
    // The loop stops on the first quarter-second step at or past the target, so it ends before
    // 299.75 and cannot run over into the cycle at 300.
    runUntil(299.5);
    EXPECT_THAT(notices, IsEmpty());
    runUntil(300.3);
    EXPECT_THAT(notices, ElementsAre("自动保存..."));
    // The notice goes out ahead of the save, and at this point only the notice has come.
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves);
    runUntil(301.3);
    EXPECT_EQ(AllQueued<pb::SaveKuvoScene>().size(), saves + 1);
    RunFrames(3);
    EXPECT_THAT(notices, ElementsAre("自动保存...", "自动保存完成"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Simulator().AutoSaveFolder()), {}), 1);
}

// Puts another save in front of the autosave, lets one of the two fail, and checks that the notice
// follows the autosave's own result.
TEST_F(HostSimulator, AnAutosaveIsToldByItsOwnAnswerNotThatOfASaveBeforeIt) {
    RunUntilTheEditorStarts();
    std::vector<std::string> notices;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) {
        if (text.starts_with("自动保存")) notices.push_back(text);
    });
    // A save before the autosave fails, then the autosave that waits behind it is written, and the other way round;
    // the save before it is the simulator's own, of the local file, or one that another panel queues. A save that the
    // engine cannot read is never answered, and must not take the autosave's answer for its own, then or later.
    enum class Before { Own, Other, Unreadable };
    struct Case {
        const char* failing;
        const char* told;
        Before before;
    };
    // The two kinds of file differ in their last letter, so "kuvo3D" fails only the autosave and
    // "A.kuvo3d" or "other.kuvo3d" only the save before it. The last case repeats the first, to
    // show that the unanswered saves of the two cases before it have left nothing behind.
    for (const Case& c :
         {Case{"A.kuvo3d", "自动保存完成", Before::Own}, Case{"kuvo3D", "自动保存失败", Before::Own},
          Case{"other.kuvo3d", "自动保存完成", Before::Other}, Case{"kuvo3D", "自动保存失败", Before::Other},
          Case{"", "自动保存完成", Before::Unreadable}, Case{"kuvo3D", "自动保存失败", Before::Unreadable},
          Case{"A.kuvo3d", "自动保存完成", Before::Own}}) {
        const auto& [failing, told, before] = c;
        SCOPED_TRACE(testing::Message() << failing << " " << static_cast<int>(before));
        notices.clear();
        // The empty name means that no write is to fail in that case.
        if (*failing) FailNextWrite(failing);
        switch (before) {
            case Before::Own: Simulator().SaveKuvoScene(); break;
            case Before::Other: {
                pb::SaveKuvoScene other;
                // Goes past the simulator and straight into the queue, as a panel's save would, so
                // the simulator did not start this one.
                other.set_path((Kuvo3TestCom::OutputFolder() / "other.kuvo3d").string());
                ProtocalTools::QueueProtocal(pb::Command::SaveKuvoScene, other);
                break;
            }
            case Before::Unreadable:
                // The command carries no save message, so there is no path to write to.
                NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::SaveKuvoScene));
                break;
        }
        Simulator().AutoSaveKuvoScene();
        RunFrames(3);
        // The step is called directly and not by the cycle, so the notice that announces an
        // autosave does not come first.
        EXPECT_THAT(notices, ElementsAre(told));
        // Drops the errors of this case's failed write, so that they do not run on into the next.
        TakeErrors();
    }
}

TEST_F(HostSimulator, PlaybackCatchesUpWithTheClockOnlyForwardAndInsideThePlayRange) {
    RunUntilTheEditorStarts();
    PreferenceSettingCom::SetIsFixAnimationDelay(true);
    AnimModel& model = AnimModel::Instance();
    model.animStopFrame = 100;
    // The rate buttons say 60, but the player steps at the animation's own 24 a second, and so does the clock.
    model.animPlayFrameRate = 60;
    struct Case {
        // The frame that the timeline stands on before the call.
        int frame;
        float clockFrames;  // Where the clock stands, in frames at the animation's rate.
        int expected;
    };
    // From frame 10, a clock at 15.2 is five whole frames ahead and is left alone, while at 16.2
    // it is six ahead and the timeline jumps to 16. A clock at 20 is behind frame 50, and 120 lies
    // past the stop frame of 100, so neither moves it.
    for (const Case& c : {Case{10, 15.2f, 10}, Case{10, 16.2f, 16}, Case{50, 20, 50}, Case{90, 120, 90}}) {
        SCOPED_TRACE(c.clockFrames);
        model.TimeLine_Frame = c.frame;
        TimeLineCom::isPlaying() = true;
        // One frame's time is taken off because the call adds it before it compares. For 16.2
        // frames the clock must then stand at 16.2 / 24 = 0.675 seconds.
        Simulator().realTime = c.clockFrames / 24.0f - Clock::DeltaTime();
        Simulator().FixAnimationDelay();
        TimeLineCom::isPlaying() = false;
        EXPECT_EQ(model.TimeLine_Frame, c.expected);
    }
    // Only the second case moves the timeline, so only one correction is logged, with the whole
    // frame number.
    EXPECT_THAT(LogLinesWith("自动修正动画到第"), ElementsAre("自动修正动画到第16帧"));

    // While stopped, the clock follows the timeline.
    model.TimeLine_Frame = 48;
    Simulator().FixAnimationDelay();
    // 48 frames at 24 a second are 2 seconds; at the 60 of the rate buttons they would be 0.8.
    EXPECT_FLOAT_EQ(Simulator().realTime, 2);
}

TEST_F(HostSimulator, TheDebugSwitchTellsTheMiniView) {
    std::vector<bool> heard;
    EventManager::AddEventListener(UIEvent::EVENT_SHOW_DEBUG_PANNEL, [&](bool show) { heard.push_back(show); });
    Simulator().SetShowDebugPannel(true);
    EXPECT_TRUE(Simulator().ShowDebugPannel());
    // The listener has heard the new value by the time the setter returns, and just once; no frame
    // is run in between.
    EXPECT_THAT(heard, ElementsAre(true));
}

TEST_F(HostSimulator, TheViewModeSwitchEndsThePanelFit) {
    RunUntilTheEditorStarts();
    Simulator().forcusMode = true;
    // The post reaches the simulator before it returns, so the flag can be checked without running
    // a frame.
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
    EXPECT_FALSE(Simulator().forcusMode);
}

}  // namespace
}  // namespace Kuvo3
