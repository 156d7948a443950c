#include <thread>

#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using DeviceServices = RuntimeTest;

TEST_F(DeviceServices, RequestedOrientationShowsOnceTheHostHasTurnedTheScreen) {
    Screen& screen = Screen::Get();
    screen.requestedOrientation = ScreenOrientation::LandscapeRight;
    EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
    screen.size = {960, 540};
    EXPECT_EQ(ToString(screen.Orientation()), "LandscapeRight");
}

TEST_F(DeviceServices, PauseIsAnnouncedOncePerChange) {
    std::vector<bool> notices;
    Screen::Get().pauseChanged.Add([&](bool isPaused) { notices.push_back(isPaused); });
    for (const bool isPaused : {false, true, true, false}) Screen::Get().SetPaused(isPaused);
    EXPECT_THAT(notices, ElementsAre(true, false));
}

TEST_F(DeviceServices, GalleryNeverReplacesAFileOrLeavesItsFolder) {
    Gallery& gallery = *Device::Get().gallery;
    for (const char* name : {"a.png", "a.png", "b{0}.png", "b{0}.png"}) gallery.Save("Pictures", name, AsBytes("x"));
    std::vector<std::string> names;
    for (const auto& entry : ListFolder(DataFolder() / "Gallery/Pictures")) names.push_back(entry.path.filename());
    EXPECT_THAT(names, ElementsAre("a (1).png", "a.png", "b0.png", "b1.png"));
    EXPECT_THROW(gallery.Save("..", "a.png", {}), Error);
}

TEST_F(DeviceServices, PickersAnswerInALaterFrame) {
    std::vector<std::string> picks;
    const auto note = [&](const std::string& path) { picks.push_back(std::filesystem::path(path).filename()); };
    for (const char* name : {"old.png", "new.JPG", "dance.vmd"}) {
        WriteFile(WithFolderCreated(DataFolder() / "Inbox" / name), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    Device& device = Device::Get();
    device.gallery->PickImage(note);
    device.filePicker->Pick({.types = {".ogg", "wav"}}, note);
    device.filePicker = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"/a/model.zip"});
    device.filePicker->Pick({}, note);
    device.filePicker->Pick({}, note);
    EXPECT_TRUE(picks.empty());
    RunFrames();
    EXPECT_THAT(picks, ElementsAre("new.JPG", "", "model.zip", ""));
}

TEST(DataFolders, OnlyTheTemporaryOneGoesWithTheEngine) {
    const TemporaryFolder folder;
    std::filesystem::path temporary;
    {
        const Runtime runtime;
        temporary = DataFolder();
        SetDataFolder(folder / "user/data/");
        EXPECT_EQ(DataFolder().string(), (folder / "user/data").string());
    }
    EXPECT_FALSE(exists(temporary));
    EXPECT_TRUE(exists(folder / "user/data"));
}

}  // namespace
}  // namespace platform
