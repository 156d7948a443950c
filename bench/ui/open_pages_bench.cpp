// Every page and panel of the menu tree opened as a person opens it, by a tap, and the longest frame of each opening.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include <benchmark/benchmark.h>
#include <time.h>

#include "core/bus/native_bridge.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "ui/phone_editor.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using KuvoLab::UiProbe::Find;

/// A visible button by what a person sees: its label, and which of the buttons of that label it is in reading order.
struct Button {
    std::string label;
    int nth = 1;
    auto operator<=>(const Button&) const = default;
    std::string Name() const {
        std::string shown = label;
        std::ranges::replace(shown, '\n', ' ');
        return nth == 1 ? shown : fmt::format("{} ({})", shown, nth);
    }
};

/// The pressables that show, each once, by the label that the screen gives it.
std::set<Button> Visible() {
    std::set<std::string> labels;
    const std::function<void(const KuvoLab::UiElement&)> collect = [&](const KuvoLab::UiElement& element) {
        if (!element.label.empty() && element.interactable) labels.insert(element.label);
        for (const KuvoLab::UiElement& child : element.children) collect(child);
    };
    for (const KuvoLab::UiElement& canvas : KuvoLab::UiProbe::Snapshot()) collect(canvas);
    std::set<const SceneObject*> seen;
    std::set<Button> buttons;
    for (const std::string& label : labels) {
        const std::vector<Ref<SceneObject>> found = Find(label);
        for (size_t i = 0; i < found.size(); ++i) {
            if (seen.insert(found[i].Get()).second) buttons.insert({label, static_cast<int>(i) + 1});
        }
    }
    return buttons;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The longest frame of an opening, on the main thread's processor clock and on the wall clock.
struct Longest {
    double cpu = 0, wall = 0;
};

/// What is selected when the walk starts, and the selection type whose rows the menu bar then shows.
enum class Start { Nothing, Figure, Prop, Camera, Light };
struct StartInfo {
    Start start;
    const char* name;
    ObjType rows;
};
constexpr StartInfo kStarts[] = {{Start::Nothing, "nothing", ObjType::None},
                                 {Start::Figure, "a figure", ObjType::Actor},
                                 {Start::Prop, "a prop", ObjType::Prop},
                                 {Start::Camera, "a camera", ObjType::Camera},
                                 {Start::Light, "a light", ObjType::Light}};

/// A fresh editor with that selection, which counts the commands queued while it lives.
class Editor : public PhoneEditor {
public:
    explicit Editor(Start start) {
        NativeBridge::WatchQueue([this](const pb::Command&) { ++queued; });
        LeaveStartScreen();
        Ref<GoEntity> selected;
        const auto library = [](const char* item) {
            return (Resources::InstallFolder() / "library" / (std::string(item) + ".kvb")).string();
        };
        switch (start) {
            case Start::Nothing: break;
            case Start::Figure:
                selected = World::Com<AssetsCom>()->AddActorCheckLoad("ch_vriod_002", library("ch/ch_vriod_002"));
                break;
            case Start::Prop:
                selected = World::Com<AssetsCom>()->AddPropCheckLoad("pro_box", library("pro/pro_box"));
                break;
            case Start::Camera: selected = World::Com<AssetsCom>()->AddCamera(1); break;
            case Start::Light: selected = World::Com<AssetsCom>()->AddLight(pb::KVLightType{}); break;
        }
        RunFrames(5);
        if (selected) {
            pb::SelectObject select;
            select.set_object(selected->GetObject().GetComponent<ArchiveBase>()->index);
            Send(pb::Command::SelectObject, select);
            for (int frame = 0; frame < 300 && !Ring::Get().GetGoEntity<SelectedTarget>(); ++frame) RunFrames(1);
        }
        RunFrames(5);
        queued = 0;
    }
    ~Editor() { NativeBridge::WatchQueue(nullptr); }

    /// Taps the button and runs the frames that the press, the release and what follows them take.
    bool Tap(const Button& button, Longest* longest = nullptr) {
        Vec2 at;
        try {
            at = KuvoLab::UiProbe::Locate(button.label, Find(button.label).size() > 1 ? button.nth : 0);
        } catch (const KuvoLab::UiProbeError&) {
            return false;
        }
        KuvoLab::UiProbe::FeedTap(at);
        for (int frame = 0; frame < 5; ++frame) {
            const double cpu = ThreadSeconds();
            const auto wall = std::chrono::steady_clock::now();
            RunFrames(1);
            if (longest) {
                longest->cpu = std::max(longest->cpu, ThreadSeconds() - cpu);
                longest->wall = std::max(
                    longest->wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
            }
        }
        return true;
    }

    int queued = 0;
};

/// One page or panel that a tap opened: the taps from the start, and its longest frame.
struct Opening {
    std::string path;
    Longest longest;
};

/// Walks the menu tree from one selection, depth first, to `depth` taps: a tap that shows new buttons, queues no
/// command and leaves the selection as it was opened a page or a panel, whose buttons are walked in turn. After each
/// tap the same button is tapped again, which closes what it opened; where that does not bring the screen back, the
/// editor is started afresh and the taps before replayed.
class Walk {
public:
    Walk(Start start, const char* name, int depth) : start_(start), name_(name), depth_(depth) {}

    std::vector<Opening> Run() {
        Restart({});
        rows_ = PhoneEditor::Manager()->oldSelect;
        const std::set<Button> root = Visible();
        for (const Button& button : root) Visit({button});
        return std::move(found_);
    }

    /// The selection type whose rows the menu bar showed at the start.
    ObjType Rows() const { return rows_; }

private:
    void Visit(const std::vector<Button>& path) {
        const std::vector<Button> before(path.begin(), path.end() - 1);
        if (at_ != before && !Restart(before)) return;
        const std::set<Button> shown = Visible();
        const ObjType rows = PhoneEditor::Manager()->oldSelect;
        editor_->queued = 0;
        Longest longest;
        if (!editor_->Tap(path.back(), &longest)) return;
        const int queued = editor_->queued;
        std::vector<Button> added;
        std::ranges::set_difference(Visible(), shown, std::back_inserter(added));
        at_ = path;
        // A tap that changed the selection (an undo of the object's adding, say) made new rows, not a page.
        const bool opened = !added.empty() && queued == 0 && PhoneEditor::Manager()->oldSelect == rows;
        if (opened) {
            std::string names = name_;
            for (const Button& button : path) names += " > " + button.Name();
            found_.push_back({names, longest});
        }
        // Back to where the tap was made, for the next button of this page.
        if (editor_->Tap(path.back()) && editor_->queued == queued && Visible() == shown) at_ = before;
        if (opened && static_cast<int>(path.size()) < depth_) {
            for (const Button& button : added) {
                std::vector<Button> next = path;
                next.push_back(button);
                Visit(next);
            }
        }
    }

    /// A fresh editor, and the taps of `path` made again in it.
    bool Restart(const std::vector<Button>& path) {
        editor_.reset();
        editor_ = std::make_unique<Editor>(start_);
        at_.clear();
        for (const Button& button : path) {
            if (!editor_->Tap(button)) return false;
            at_.push_back(button);
        }
        return true;
    }

    Start start_;
    const char* name_;
    int depth_;
    std::unique_ptr<Editor> editor_;
    std::vector<Button> at_;
    std::vector<Opening> found_;
    ObjType rows_ = ObjType::MultiSelect;
};

/// Every page and panel within two taps of the menu bar, from each kind of selection, opened by its tap. The figure
/// is the longest frame of the slowest opening on the main thread's processor clock, which the machine's load hardly
/// touches; drawing is off. `KUVO3_BENCH_PAGES=FILE` writes every opening, slowest first, to that file.
void OpenEveryPageAndPanel(benchmark::State& state) {
    std::vector<Opening> all;
    for (auto _ : state) {
        all.clear();
        for (const auto& [start, name, rows] : kStarts) {
            Walk walk(start, name, 2);
            std::vector<Opening> found = walk.Run();
            // A walk whose menu bar never showed the rows of its selection would time the wrong pages.
            if (walk.Rows() != rows) {
                state.SkipWithError(fmt::format("The rows of {} never showed", name).c_str());
                return;
            }
            all.insert(all.end(), found.begin(), found.end());
        }
        if (all.empty()) {
            state.SkipWithError("no tap opened anything");
            return;
        }
        std::ranges::sort(all, std::ranges::greater{}, [](const Opening& opening) { return opening.longest.cpu; });
        state.SetIterationTime(all.front().longest.cpu);
    }
    state.counters["openings"] = static_cast<double>(all.size());
    state.counters["slowest ms"] = all.front().longest.cpu * 1e3;
    state.counters["slowest wall ms"] = all.front().longest.wall * 1e3;
    state.SetLabel(all.front().path);
    if (const char* file = std::getenv("KUVO3_BENCH_PAGES")) {
        if (FILE* out = std::fopen(file, "w")) {
            for (const Opening& opening : all) {
                fmt::print(out, "{:8.3f} ms {:8.3f} ms wall  {}\n", opening.longest.cpu * 1e3,
                           opening.longest.wall * 1e3, opening.path);
            }
            std::fclose(out);
        }
    }
}
BENCHMARK(OpenEveryPageAndPanel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace Kuvo3
