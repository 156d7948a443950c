// Opening and closing every panel and page of the editor, round after round, with drawing on: what a round takes it
// gives back.
//
// Each run plays a few rounds; KUVO3_PANEL_ROUNDS sets how many (the whole test is 200:
// `KUVO3_PANEL_ROUNDS=200 build/release/bin/reliability_tests --gtest_filter='EditorRounds.*'`).

#include <map>
#include <set>

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/graphics/gl/surface.h"
#include "platform/graphics/gpu_objects.h"
#include "reliability/furnished_editor.h"
#include "reliability/memory_use.h"

namespace Kuvo3 {
namespace {

using KuvoLab::UiElement;

/// What the editor holds, counted.
struct Holdings {
    int64_t objects = 0;   ///< The scene objects of every scene, inactive ones included.
    int64_t controls = 0;  ///< The controls of every canvas.
    Gpu::LiveObjects gpu;

    static Holdings Now() {
        Holdings now;
        now.objects = static_cast<int64_t>(SceneObject::FindAll<Transform>(Inactive::Include).size());
        for (const Ref<Canvas>& canvas : Canvas::All()) {
            now.controls += static_cast<int64_t>(canvas->GetComponentsInChildren<Control>(Inactive::Include).size());
        }
        now.gpu = Gpu::LiveObjectCounts();
        return now;
    }
};

std::ostream& operator<<(std::ostream& out, const Holdings& held) {
    return out << fmt::format(
               "{} objects, {} controls, {} textures, {} buffers, {} programs, {} framebuffers, {} others",
               held.objects, held.controls, held.gpu.textures, held.gpu.buffers, held.gpu.programs,
               held.gpu.framebuffers, held.gpu.others);
}

/// A page or panel: the labels that open it, in order; tapping them again, last first, closes it.
using Opener = std::vector<std::string>;

class EditorRounds : public FurnishedEditor {
protected:
    // A small phone keeps the drawing quick; the layout is that of any phone held upright.
    EditorRounds() : FurnishedEditor(Device{.screen = {540, 1170}, .dpi = 200, .drawing = Drawing::On}) {}

    /// What shows that a person can press, nested or not.
    std::vector<UiElement> Pressables() const {
        std::vector<UiElement> found;
        std::vector<UiElement> open = Visible();
        while (!open.empty()) {
            UiElement element = std::move(open.back());
            open.pop_back();
            for (UiElement& child : element.children) open.push_back(std::move(child));
            element.children.clear();
            if (element.interactable && element.kind != "Text") found.push_back(std::move(element));
        }
        return found;
    }

    /// The labels of the visible pressables, each once.
    std::set<std::string> Shown() const {
        std::set<std::string> labels;
        for (const UiElement& element : Pressables()) labels.insert(element.label);
        return labels;
    }

    /// The toggles of the menus that are on or off and that a tap reaches: what opens or closes a page or a panel. Of
    /// several of one label, the first in reading order counts.
    std::vector<std::string> Toggles(bool on) const {
        std::set<std::string> labels;
        for (const UiElement& element : Pressables()) {
            if (element.kind == "CommonButton" && element.on == on && !kLeftAlone.contains(element.label) &&
                Reachable(element.label)) {
                labels.insert(element.label);
            }
        }
        return {labels.begin(), labels.end()};
    }

    static bool Reachable(std::string_view label) {
        try {
            KuvoLab::UiProbe::Locate(label, 1);
            return true;
        } catch (const KuvoLab::UiProbeError&) {
            return false;
        }
    }

    /// Taps the first button with that label and says which it was.
    Ref<SceneObject> TapFirst(const std::string& label) {
        const std::vector<Ref<SceneObject>> same = KuvoLab::UiProbe::Find(label);
        Tap(label, 1);
        return same.front();
    }
    /// Taps that very button: the row that it opened may begin with a button of the same label, which then comes first.
    void TapAgain(const Ref<SceneObject>& button, const std::string& label) {
        const std::vector<Ref<SceneObject>> same = KuvoLab::UiProbe::Find(label);
        const auto at = std::ranges::find(same, button);
        Tap(label, at == same.end() ? 1 : static_cast<int>(at - same.begin()) + 1);
    }

    void Open(const Opener& opener) {
        opened_.clear();
        for (const std::string& label : opener) opened_.push_back(TapFirst(label));
        RunFrames(2);
    }
    void Close(const Opener& opener) {
        for (size_t step = opener.size(); step-- > 0;) {
            step < opened_.size() ? TapAgain(opened_[step], opener[step]) : Tap(opener[step], 1);
        }
        opened_.clear();
        RunFrames(2);
    }

    /// Closes what is open and selects again what the rounds start from, so that every page and panel starts from the
    /// same screen. Each toggle that is on is tapped once, the outer ones first: one that closes a row closes the
    /// toggles in it, even those of the same label as itself.
    void CloseAll() {
        if (selected_ < 0) {
            Send(Msg<pb::UnSelectObject>(R"({"object": -1})"));
            RunFrames(3);
        } else {
            SelectAsTheOutlinerDoes(selected_, ObjType::Actor);
        }
        std::vector<Ref<SceneObject>> tapped;
        for (bool closing = true; closing;) {
            closing = false;
            std::vector<KuvoLab::UiProbe::Pressable> shown = KuvoLab::UiProbe::Pressables();
            // From the bottom up: a row of the bottom menu opens above the toggle that opened it.
            for (auto pressable = shown.rbegin(); pressable != shown.rend() && !closing; ++pressable) {
                const UiElement& element = pressable->element;
                if (element.kind != "CommonButton" || element.on != true || kLeftAlone.contains(element.label) ||
                    std::ranges::count(tapped, pressable->object) > 0) {
                    continue;
                }
                tapped.push_back(pressable->object);
                try {
                    TapAgain(pressable->object, element.label);
                    closing = true;
                } catch (const KuvoLab::UiProbeError&) {
                    // Covered by another page: closing that one may uncover it.
                }
            }
        }
        RunFrames(2);
    }

    /// Whether the opener can be followed and undone by tapping it again, leaving the screen as it found it.
    bool ClosesCleanly(const Opener& opener) {
        CloseAll();
        const std::set<std::string> before = Shown();
        try {
            Open(opener);
            Close(opener);
        } catch (const KuvoLab::UiProbeError&) {
            return false;
        }
        return Shown() == before;
    }

    /// Every page and panel that the menus open from here, and the pages inside each, one level down.
    std::vector<Opener> FindOpeners() {
        std::vector<Opener> found;
        CloseAll();
        const std::vector<std::string> outer = Toggles(false);
        for (const std::string& label : outer) {
            if (!ClosesCleanly({label})) continue;
            found.push_back({label});
            CloseAll();
            Open({label});
            const std::vector<std::string> inside = Toggles(false);
            Close({label});
            for (const std::string& inner : inside) {
                if (std::ranges::count(outer, inner) == 0 && ClosesCleanly({label, inner})) {
                    found.push_back({label, inner});
                }
            }
        }
        return found;
    }

    /// What starts a work, leaves the editor, hides its menus or changes the scene: opened and closed, it is no page.
    static inline const std::set<std::string> kLeftAlone = {
        "新建重启", "退出工具", "显示UI", "显示浮动", "删除", "复制", "解锁", "隐藏", "打组", "粘贴", "新建",
        "多选",  // A way of choosing, not a page.
    };

    /// The fixture keeps every log line, posted event and command of the run, some 0.15 MiB a round: the editor's
    /// memory would seem to grow by it.
    void ForgetWhatTheFixtureRecorded() {
        log.TakeLines();
        posted = {};
        queued = {};
        received = {};
    }

    int selected_ = -1;                     ///< The object that the rounds start from, or -1 for none.
    std::vector<Ref<SceneObject>> opened_;  ///< The buttons that the last opener tapped, in order.
};

TEST_F(EditorRounds, OpeningAndClosingEveryPanelAndPageGivesBackWhatItTook) {
    const int rounds = std::max(FromEnvironment("KUVO3_PANEL_ROUNDS", 2), 2);
    // A short run compares its last round with one halfway.
    const int settledAfter = std::min(10, rounds / 2);
    const int figure = Ring::Get().GetGoEntityCom<ArchiveActor>()->index;

    // From nothing selected, and from the figure.
    const std::vector<Opener> free = FindOpeners();
    selected_ = figure;
    const std::vector<Opener> withFigure = FindOpeners();
    std::cout << fmt::format("{} + {} openers: {}\nWith the figure: {}\n", free.size(), withFigure.size(),
                             fmt::join(free, " "), fmt::join(withFigure, " "));
    ASSERT_GT(free.size(), 10u) << "the menus open too few pages to test anything";
    ASSERT_FALSE(withFigure.empty());
    // A page that another one covers in this round is passed over, and counted.
    std::map<std::string, int> missed;
    const auto play = [&](const std::vector<Opener>& openers) {
        for (const Opener& opener : openers) {
            CloseAll();
            try {
                Open(opener);
                Close(opener);
            } catch (const KuvoLab::UiProbeError& failure) {
                ++missed[fmt::format("{}: {}", fmt::join(opener, " > "), failure.what())];
            }
        }
    };
    const auto round = [&] {
        selected_ = -1;
        play(free);
        selected_ = figure;
        play(withFigure);
        ForgetWhatTheFixtureRecorded();
    };

    Holdings settled;
    int64_t resident = 0, heap = 0;
    for (int played = 1; played <= rounds; ++played) {
        SCOPED_TRACE(fmt::format("round {}", played));
        round();
        std::cout << fmt::format("Round {}: {} MiB resident, {} MiB live in the heap, {} MiB of idle targets; ", played,
                                 ResidentBytes() >> 20, LiveHeapBytes() >> 20, gl::Surface::IdleBytes() >> 20)
                  << Holdings::Now() << std::endl;
        if (played == settledAfter) {
            settled = Holdings::Now();
            resident = ResidentBytes();
            heap = LiveHeapBytes();
        }
    }
    const Holdings last = Holdings::Now();
    EXPECT_EQ(last.objects, settled.objects);
    EXPECT_EQ(last.controls, settled.controls);
    EXPECT_LE(last.gpu.textures, settled.gpu.textures);
    EXPECT_LE(last.gpu.buffers, settled.gpu.buffers);
    EXPECT_LE(last.gpu.programs, settled.gpu.programs);
    EXPECT_LE(last.gpu.framebuffers, settled.gpu.framebuffers);
    EXPECT_LE(last.gpu.others, settled.gpu.others);
    EXPECT_GT(settled.gpu.Total(), 0) << "the rounds drew nothing";
    int misses = 0;
    for (const auto& [what, count] : missed) misses += count;
    EXPECT_LT(misses * 10, rounds * static_cast<int>(free.size() + withFigure.size()))
        << "too many pages could not be reached: " << fmt::format("{}", fmt::join(missed, "; "));
    for (const auto& [what, count] : missed) std::cout << "Passed over " << count << " times: " << what << "\n";
    RecordProperty("pages", static_cast<int>(free.size() + withFigure.size()));
    std::cout << "After round " << settledAfter << ": " << settled << "\nAfter round " << rounds << ": " << last
              << "\n";
    const int64_t residentGrown = ResidentBytes() - resident, heapGrown = LiveHeapBytes() - heap;
    std::cout << fmt::format(
        "The memory grew by {} MiB from {} MiB live in the heap, and by {} MiB from {} MiB resident\n", heapGrown >> 20,
        heap >> 20, residentGrown >> 20, resident >> 20);
#ifndef __SANITIZE_ADDRESS__  // Its quarantine holds freed memory back on purpose.
    // The caches of the pages' pictures fill and empty over a few rounds, so only a long run can tell; a leaked page
    // a round would pass this many times over. What is held is what the heap has handed out and not been given back:
    // the resident size also counts the pages that the allocator keeps for reuse, which it returns only where a
    // whole page is free, so it moves with the order in which things were freed.
    if (rounds >= 50) {
        EXPECT_LT(heapGrown, 64 << 20);
    }
#endif
}

}  // namespace
}  // namespace Kuvo3
