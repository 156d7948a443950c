#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devtools/host/ui_probe.h"
#include "support/engine_test.h"

namespace Kuvo3 {

/// What the editor's fixture keeps from before the engine boots.
struct EditorRecords {
    /// The data folder's parent; it holds nothing else at the start.
    TemporaryFolder home;
    /// The texts of the events that were posted, oldest first.
    std::vector<std::string> posted;
    /// The commands that the engine queued for itself, the editor's among them, oldest first. The test's own are not.
    std::vector<pb::Command> queued;
};

/// The engine with its editor switched on, driven as an illustrator does: by tapping buttons found by their labels and
/// typing, then looking at what the editor posted, what it queued and what the screen shows.
///
/// The screen is a phone's by default, 1080 by 2340 pixels at 400 dpi. The data folder lies alone in a temporary
/// folder of its own (`home`), so that what the editor writes beside it stays the test's.
class EditorTest : protected EditorRecords, public EngineTest {
protected:
    struct Device {
        Vec2Int screen{1080, 2340};
        float dpi = 400;
        Drawing drawing = Drawing::Off;
        /// Files written under `home`, by their paths in it, before the engine boots.
        std::vector<std::pair<std::filesystem::path, std::string>> files;
        /// Each frame waits for the engine's other threads, as `Start::awaitsOtherThreads` describes.
        bool awaitsOtherThreads = false;
    };

    explicit EditorTest(const Device& device);
    EditorTest() : EditorTest(Device{}) {}
    ~EditorTest() override;

    /// Taps the one visible button with that label, or the `nth` (from 1) in reading order, and runs the frames that
    /// the press and the release take. Throws when there is no such button, several of them, or one that is covered.
    void Tap(std::string_view label, int nth = 0);
    /// Types into the input that has the keyboard, as a keyboard commits text, and runs a frame.
    void Type(std::string_view text);
    /// Taps the input with that label, types into it and ends the edit with Return, as a person fills a field.
    void Fill(std::string_view label, std::string_view text, int nth = 0);

    /// A finger that presses at `from`, moves by each step in a frame of its own, then lifts.
    void FingerDrag(Vec2 from, const std::vector<Vec2>& steps);
    /// The same with the left mouse button.
    void MouseDrag(Vec2 from, const std::vector<Vec2>& steps);
    /// A finger drag that starts on the one visible button with that label.
    void Drag(std::string_view label, const std::vector<Vec2>& steps, int nth = 0) {
        FingerDrag(KuvoLab::UiProbe::Locate(label, nth), steps);
    }

    /// What the visible canvas shows.
    std::vector<KuvoLab::UiElement> Visible() const { return KuvoLab::UiProbe::Snapshot(); }
    /// The names of the visible buttons with that label, in reading order; empty for none.
    std::vector<std::string> Matches(std::string_view label) const;

    /// The methods in `queued`, by name.
    std::vector<std::string> QueuedMethods() const;
    /// The payload of the latest queued command of that method. Throws when there is none.
    template <class Message>
    Message LastQueued() const {
        return Unpack<Message>(LastQueued(MethodOf(*Message::descriptor())).details());
    }
    const pb::Command& LastQueued(pb::Command::Method method) const;

    /// Whether an event of that text was posted since `posted` was last cleared.
    bool Heard(std::string_view eventType) const;

    /// Writes what is on the screen; only with drawing on.
    void SaveScreenshot(const std::filesystem::path& path) const;
};

}  // namespace Kuvo3
