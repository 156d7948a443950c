/*
 * Checks the device services as the desktop provides them: screen state, gallery, file pickers,
 * camera and data folder. Most work on real files below DataFolder(), which the tests fill
 * themselves. Answers of pickers and the picture of the camera depend on frames, so the tests step
 * the clock with RunFrames and look before and after.
 */
#include <thread>

#include "platform/device/capture_devices.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/runtime/clock.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using DeviceServices = RuntimeTest;

TEST_F(DeviceServices, RequestedOrientationShowsOnceTheHostHasTurnedTheScreen) {
    Screen& screen = Screen::Get();
    screen.requestedOrientation = ScreenOrientation::LandscapeRight;
    // A request alone changes nothing: the orientation follows from the screen's size, which is
    // still upright.
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    screen.size = {960, 540};
    EXPECT_EQ(ToString(screen.Orientation()), "LandscapeRight");
}

TEST_F(DeviceServices, PauseIsAnnouncedOncePerChange) {
    std::vector<bool> notices;
    Screen::Get().pauseChanged.Add([&](bool isPaused) { notices.push_back(isPaused); });
    // The first false and the second true repeat the current state and give no notice.
    for (const bool isPaused : {false, true, true, false}) Screen::Get().SetPaused(isPaused);
    EXPECT_THAT(notices, ElementsAre(true, false));
}

TEST_F(DeviceServices, GalleryNeverReplacesAFileOrLeavesItsFolder) {
    Gallery& gallery = *Device::Get().gallery;
    // A name that is taken gets a number in brackets, while a name with {0} has the number put
    // there, counting from 0.
    for (const char* name : {"a.png", "a.png", "b{0}.png", "b{0}.png"}) gallery.Save("Pictures", name, AsBytes("x"));
    std::vector<std::string> names;
    for (const auto& entry : ListFolder(DataFolder() / "Gallery/Pictures")) names.push_back(entry.path.filename());
    EXPECT_THAT(names, ElementsAre("a (1).png", "a.png", "b0.png", "b1.png"));
    // A folder name that leads out of the gallery is refused with an error.
    EXPECT_THROW(gallery.Save("..", "a.png", {}), Error);
}

TEST_F(DeviceServices, PickersAnswerInALaterFrame) {
    std::vector<std::string> picks;
    // Keeps just the file name; an empty path, the answer for no file, stays empty.
    const auto note = [&](const std::string& path) { picks.push_back(std::filesystem::path(path).filename()); };
    for (const char* name : {"old.png", "new.JPG", "dance.vmd"}) {
        WriteFile(WithFolderCreated(DataFolder() / "Inbox" / name), "");
        // The inbox picker takes the newest match, so the files need modification times that
        // differ.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    Device& device = Device::Get();
    // The newest file is dance.vmd, but it is no image; new.JPG counts as one in spite of its
    // capitals.
    device.gallery->PickImage(note);
    device.filePicker->Pick({.types = {".ogg", "wav"}}, note);
    // Beside named kinds, any file is no kind: the newest is not taken unless it is of them.
    device.filePicker->Pick({.types = {"*/*", "zip", "png"}}, note);
    device.filePicker->Pick({.types = {"*/*"}}, note);
    // The questions above are still unanswered when their picker is replaced, and their answers
    // must come all the same.
    device.filePicker = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"/a/model.zip"});
    device.filePicker->Pick({}, note);
    // The script has one answer, so this second question gets an empty one.
    device.filePicker->Pick({}, note);
    // A scripted picker with a picker behind it hands on what it has no answer for.
    auto scripted = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"/a/pose.json"});
    scripted->otherwise = std::make_shared<InboxFilePicker>();
    scripted->Pick({}, note);
    scripted->Pick({.types = {"image/*"}}, note);
    EXPECT_TRUE(picks.empty());
    RunFrames();
    // One frame delivers all the answers, in the order of the questions.
    EXPECT_THAT(picks, ElementsAre("new.JPG", "", "old.png", "dance.vmd", "model.zip", "", "pose.json", "new.JPG"));
}

TEST_F(DeviceServices, TheDesktopCameraShowsAPictureForEverAndAVideoAtItsOwnRate) {
    FileCamera camera;
    ASSERT_EQ(camera.Open(0), (Vec2Int{64, 48})) << "grey before a file is chosen";
    EXPECT_EQ(camera.Read().At(3, 3), (Color32{128, 128, 128, 255}));
    EXPECT_EQ(camera.Open(1), std::nullopt);

    const std::filesystem::path photo = DataFolder() / "me.png", clip = DataFolder() / "clip.mp4";
    SavePng(photo, Image(40, 30, {200, 0, 0, 255}));
    camera.Show(photo);
    RunFrames(120);
    // The photo replaces the grey picture without the camera being opened again, and 120 frames
    // later it still shows.
    EXPECT_EQ(camera.Read().width, 40);
    EXPECT_EQ(camera.Read().At(5, 5), (Color32{200, 0, 0, 255}));

    // Ten frames at ten a second, each a shade lighter: the camera shows the one that is due, and starts over.
    Mp4Encoder encoder(clip, {64, 48, 10});
    for (int i = 0; i < 10; ++i) encoder.AddFrame(Image(64, 48, {uint8_t(20 * i), 0, 0, 255}), i * 100'000'000);
    encoder.Finish().Take();
    camera.Show(clip);
    ASSERT_EQ(camera.Open(0), (Vec2Int{64, 48}));
    const double opened = Clock::UnscaledTime();
    for (const auto& [seconds, frame] : {std::pair{0.0, 0}, {0.35, 3}, {0.95, 9}, {1.25, 2}, {30.55, 5}}) {
        // One frame is stretched to end exactly at the wanted time since opening. The clip lasts
        // one second, so 1.25 s shows frame 2 and 30.55 s frame 5.
        if (seconds > 0) RunFrames(1, opened + seconds - Clock::UnscaledTime());
        // Video coding shifts colours a little; 8 is less than half the step of 20 between frames,
        // so a neighbouring frame cannot pass.
        EXPECT_NEAR(camera.Read().At(9, 9).r, 20 * frame, 8) << seconds << " s";
    }

    // A file that is neither is refused, and what showed goes on showing.
    WriteFile(DataFolder() / "broken.mp4", "not a video");
    WriteFile(DataFolder() / "broken.jpg", "not a picture");
    for (const char* name : {"broken.mp4", "broken.jpg", "missing.mov"}) {
        // Show has to throw before it gives up the current file, or the checks below would not
        // find the clip.
        EXPECT_THROW(camera.Show(DataFolder() / name), Error) << name;
    }
    EXPECT_EQ(camera.File(), clip);
    EXPECT_EQ(camera.Read().width, 64);
    camera.Close();
    EXPECT_THROW(camera.Read(), Error);
}

// This test starts and ends a Runtime of its own, in an inner scope, so that it can look at the
// folders afterwards. The outer folder outlives it.
TEST(DataFolders, OnlyTheTemporaryOneGoesWithTheEngine) {
    const TemporaryFolder folder;
    std::filesystem::path temporary;
    {
        const Runtime runtime;
        temporary = DataFolder();
        SetDataFolder(folder / "user/data/");
        // The slash at the end is dropped and the folder is created.
        EXPECT_EQ(DataFolder().string(), (folder / "user/data").string());
    }
    EXPECT_FALSE(exists(temporary));
    EXPECT_TRUE(exists(folder / "user/data"));
}

}  // namespace
}  // namespace platform
