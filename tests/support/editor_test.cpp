/*
 * Boots the engine with its editor on and plays the user: taps, text and drags are fed in, and
 * frames run so that they take effect. Two watchers meanwhile fill `queued` and `posted`, which
 * the lookups read without running a frame. Those lists and `home` sit in a base listed before
 * `EngineTest`, so they exist before the boot and outlast the shutdown. The engine's data goes to
 * `home / "data"`, not to the `dataFolder` of `EngineTest`.
 */
#include "support/editor_test.h"

#include "core/bus/command_handler.h"
#include "core/bus/native_bridge.h"
#include "core/events/event_manager.h"
#include "devtools/host/start_editor.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"

namespace Kuvo3 {

// The files are written first, so that the engine finds them as it boots.
EditorTest::EditorTest(const Device& device)
    : EngineTest((
          [&] {
              for (const auto& [path, content] : device.files) {
                  std::filesystem::create_directories((home / path).parent_path());
                  WriteFile(home / path, content);
              }
          }(),
          Start{
              .drawing = device.drawing,
              .screen = device.screen,
              .dpi = device.dpi,
              .dataFolder = home / "data",
              .afterBoot =
                  [this] {
                      // Both watchers are set before the editor starts, so that what it queues and
                      // posts while starting is recorded too.
                      NativeBridge::WatchQueue([this](const pb::Command& command) { queued.push_back(command); });
                      EventManager::getInstance().WatchPosts(
                          [this](std::string_view eventType) { posted.emplace_back(eventType); });
                      StartEditor();
                  },
              .awaitsOtherThreads = device.awaitsOtherThreads,
          })) {}

// The watchers capture `this`, so they come off before the engine shuts down. Errors logged so far
// are taken here; the base destructor looks again for those of the shutdown.
EditorTest::~EditorTest() {
    NativeBridge::WatchQueue(nullptr);
    EventManager::getInstance().WatchPosts(nullptr);
    EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << "The engine logged errors";
}

void EditorTest::Tap(std::string_view label, int nth) {
    UiProbe::FeedTap(UiProbe::Locate(label, nth));
    RunFrames(2);
}

void EditorTest::Type(std::string_view text) {
    Input::FeedText(std::string(text));
    RunFrames();
}

void EditorTest::Fill(std::string_view label, std::string_view text, int nth) {
    Tap(label, nth);
    Type(text);
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
}

// Steps are offsets that add up: from (100, 200), the steps (10, 0) and (10, 5) move to (110, 200)
// and (120, 205), where the finger lifts.
void EditorTest::FingerDrag(Vec2 from, const std::vector<Vec2>& steps) {
    Input::FeedTouch(0, TouchPhase::Began, from);
    RunFrames();
    for (const Vec2 step : steps) {
        Input::FeedTouch(0, TouchPhase::Moved, from += step);
        RunFrames();
    }
    Input::FeedTouch(0, TouchPhase::Ended, from);
    RunFrames();
}

// The pointer reaches `from` in a frame of its own before the press, so two steps take five
// frames.
void EditorTest::MouseDrag(Vec2 from, const std::vector<Vec2>& steps) {
    Input::FeedMouseMove(from);
    RunFrames();
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames();
    for (const Vec2 step : steps) {
        Input::FeedMouseMove(from += step);
        RunFrames();
    }
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames();
}

std::vector<std::string> EditorTest::Matches(std::string_view label) const {
    std::vector<std::string> names;
    for (const Ref<SceneObject>& object : UiProbe::Find(label)) names.push_back(object->name);
    return names;
}

std::vector<std::string> EditorTest::QueuedMethods() const {
    std::vector<std::string> names;
    for (const pb::Command& command : queued) names.push_back(MethodName(command.main()));
    return names;
}

// Searches from the back. The reference points into `queued`, so copy the command before running
// frames that may queue more.
const pb::Command& EditorTest::LastQueued(pb::Command::Method method) const {
    const auto found = std::ranges::find(queued.rbegin(), queued.rend(), method, &pb::Command::main);
    if (found == queued.rend()) throw Error("The engine queued no {}", MethodName(method));
    return *found;
}

bool EditorTest::Heard(std::string_view eventType) const { return std::ranges::count(posted, eventType) > 0; }

void EditorTest::SaveScreenshot(const std::filesystem::path& path) const {
    Image picture = ReadScreen();
    // Makes each pixel opaque, whatever alpha the drawing left, so that the picture has no
    // see-through parts.
    for (Color32& pixel : picture.pixels) pixel.a = 255;
    SavePng(path, picture);
}

}  // namespace Kuvo3
