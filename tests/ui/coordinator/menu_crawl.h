#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devtools/host/ui_probe.h"
#include "platform/canvas/scroll_view.h"

// The walk over the editor's buttons: what a person reaches from one selection by tapping every button that shows,
// breadth first, and what each tap did.

namespace Kuvo3 {

/// A button as a person finds it again: by its label, and which of the buttons of that label it is (from 1). Or a
/// drag that scrolls the `nth` of the lists and rows that have more to show further on (`Scrollables`).
struct CrawlStep {
    std::string label;
    int nth = 1;
    bool scroll = false;
    bool operator==(const CrawlStep&) const = default;
};
using CrawlPath = std::vector<CrawlStep>;

/// What one tap did, and where.
struct CrawlRecord {
    CrawlPath path;
    std::string effect;
    bool fault = false;  ///< It did nothing though it was not disabled, or it logged an error.
};

/// One look at the screen: every visible pressable, and the texts that are not the echo of a tap.
struct CrawlView {
    struct Button {
        std::string label, name;
        std::optional<bool> on;
        std::optional<std::string> value;
        bool interactable = true;
        bool input = false;    ///< It takes text or a number.
        bool editing = false;  ///< It has the keyboard.
        /// The look preset that it shows, by identity: a key button shows by its look whether its channel has a key
        /// here.
        const void* look = nullptr;
        Ref<SceneObject> object;
        /// What tells two buttons apart across two looks.
        std::string Key() const { return input ? name : name + "\x1f" + label; }
    };
    std::vector<Button> buttons;
    std::multiset<std::string> texts;

    static CrawlView Look();
    /// The buttons and texts, without their states: two looks of the same place give the same place.
    std::string Place() const;
    /// The place and every state in it.
    std::string Signature() const;
};

/// What the crawler needs of the editor it walks, and what it reads after each tap.
struct CrawlDriver {
    /// Puts the editor back where the walk starts; `thorough` makes a fresh scene with the selection again.
    std::function<void(bool thorough)> restore;
    /// Taps a button and lets the editor settle.
    std::function<void(const CrawlStep&)> tap;
    /// Drags the list or row a page on, as a finger does, and lets it settle.
    std::function<void(ScrollView&)> scroll;
    /// Lets the editor run a while longer, for what answers late.
    std::function<void()> settle;
    /// The commands queued so far, by method.
    std::function<std::vector<std::string>()> queued;
    /// The errors logged since the last call.
    std::function<std::vector<std::string>()> errors;
    /// What the engine shows beyond the buttons, by name ("look", "view", "frame", "history", "new work's view"), to
    /// tell a tap that changed it.
    std::function<std::map<std::string, std::string>()> state;
    /// Whether the scene or the selection differs from the start's.
    std::function<bool()> sceneChanged;
};

/// Walks breadth first from the start. In each place it taps the buttons that the step into that place brought
/// (every button at the start), scrolls each list or row that has buttons past its edge a page on, and goes on into
/// each place that a tap or a scroll opens and that it has not been in. Before each path it scrolls every list and row
/// back to where it was first seen.
struct Crawler {
    CrawlDriver driver;
    int depth = 2;       ///< Taps from the start to the deepest place walked.
    int limit = 100000;  ///< At most this many taps are recorded.

    std::vector<CrawlRecord> Walk();

private:
    /// Goes to the place at the end of the path; false when a step no longer shows.
    bool Reach(const CrawlPath& path);
    std::string Effect(const CrawlView& before, const CrawlView::Button& tapped, size_t queuedBefore,
                       const CrawlView& after, const std::vector<std::string>& errors,
                       const std::map<std::string, std::string>& stateBefore, bool& fault) const;
    /// Whether the screen shows what it showed at the start.
    bool Restored() const;
    /// Taps back each switch that the start showed in its other state, as a person turns things off again.
    void SwitchBack();

    /// Scrolls each list and row seen so far back to where it was first seen.
    void ScrollBack();
    /// Remembers where the lists and rows that show now were first seen.
    void NoteScrollViews();

    std::string root_;
    std::map<std::string, std::optional<bool>> rootStates_;
    std::set<std::string> rootNames_;
    std::map<Ref<ScrollView>, Vec2> scrollStarts_;
};

/// The lists and rows that show and have more to show below or to the right, in reading order of their windows.
std::vector<Ref<ScrollView>> Scrollables();

/// The drag of a finger that scrolls the view a page on, from the middle of its window: up for a list, left for a
/// row. The first point and the moves after it, in screen pixels.
std::pair<Vec2, std::vector<Vec2>> ScrollDrag(const ScrollView& view);

/// The path as the table writes it: "灯光 › 点光 › 强度", with "#2" after a label that shows more than once.
std::string PathText(const CrawlPath& path);

}  // namespace Kuvo3
