#include <ctime>

#include <benchmark/benchmark.h>

#include "core/events/event_manager.h"
#include "devtools/host/ui_probe.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "platform/humanoid/animator.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "render/layers/layer_com.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/figure_editor.h"
#include "ui/posing/control_panel_main_view.h"

namespace Kuvo3 {
namespace {

double CpuMilliseconds(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

/// The processor time of a timed loop, a frame's share: of the whole process, the device's threads included, and of the
/// main thread. A loaded machine stretches these far less than the wall clock, which waits for the slowest thread.
class ProcessorTime {
public:
    void Report(benchmark::State& state) const {
        const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["process ms"] = (CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - process_) / frames;
        state.counters["main thread ms"] = (CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - thread_) / frames;
    }

private:
    double process_ = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID), thread_ = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
};

/// The desktop window's screen, drawn as it draws: the free view over the whole screen, the mannequin selected, the
/// editor's rows and the figure's control panel shown, and the view drawn cheaper while it moves unless told not.
class DeskEditor : public FigureEditor {
public:
    explicit DeskEditor(bool drafts = true)
        : FigureEditor(Setup{.drawn = true, .size = {1600, 1000}, .dpi = 96}, "ch_mannequin") {
        Drafts().enabled = drafts;
        LeaveStartScreen();
        pb::SetCamera freeView;
        freeView.set_id("c_0");
        Send(pb::Command::SetCamera, freeView);
        if (actor) {
            pb::SelectObject select;
            select.set_object(actor->index);
            Send(pb::Command::SelectObject, select);
        }
        KuvoLab::EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, true);
        RunFrames(60);
    }

    bool Ready() const { return actor && Manager() && Manager()->controlPanel && Manager()->controlPanel->IsShowing(); }

    static Ref<Camera> FreeView() { return World::Com<LayerCom>()->cameraDeputy(); }

    /// Where the figure's left hand is; none when it has none.
    std::optional<Vec3> LeftHand() const {
        const Ref<Animator> skeleton = actor->GetComponentInChildren<Animator>(Inactive::Include);
        const Ref<Transform> hand = skeleton ? skeleton->GetBone(HumanBone::LeftHand) : nullptr;
        return hand ? std::optional(hand->Position()) : std::nullopt;
    }

    /// A point of the view that no panel covers, where a one-finger drag orbits the camera; none when there is none.
    std::optional<Vec2> FindOrbitSpot() {
        for (const Vec2 spot : {Vec2{1000, 300}, {400, 300}, {800, 150}, {400, 750}, {1100, 750}, {250, 500}}) {
            const Pose before = FreeView()->GetTransform().WorldPose();
            Input::FeedTouch(0, TouchPhase::Began, spot);
            RunFrames(1);
            for (int step = 1; step <= 10; ++step) {
                Input::FeedTouch(0, TouchPhase::Moved, spot + Vec2{float(step) * 10, 0});
                RunFrames(1);
            }
            Input::FeedTouch(0, TouchPhase::Ended, spot + Vec2{100, 0});
            RunFrames(30);
            if (FreeView()->GetTransform().WorldPose() != before) return spot;
        }
        return std::nullopt;
    }
};

/// A drawn frame in which one finger orbits the view camera, dragged over an empty part of the view.
void Orbit(benchmark::State& state, bool drafts) {
    DeskEditor editor(drafts);
    if (!editor.Ready()) {
        state.SkipWithError("the figure or its control panel never came");
        return;
    }
    const std::optional<Vec2> spot = editor.FindOrbitSpot();
    if (!spot) {
        state.SkipWithError("no drag over the view orbits it");
        return;
    }
    const Ref<Camera> view = DeskEditor::FreeView();
    const Pose before = view->GetTransform().WorldPose();
    Vec2 finger = *spot;
    Input::FeedTouch(0, TouchPhase::Began, finger);
    editor.RunFrames(1);
    float step = 4;
    const ProcessorTime spent;
    for (auto _ : state) {
        if (std::abs(finger.x - spot->x) > 150) step = -step;
        finger.x += step;
        Input::FeedTouch(0, TouchPhase::Moved, finger);
        editor.RunFrames(1);
    }
    spent.Report(state);
    Input::FeedTouch(0, TouchPhase::Ended, finger);
    editor.RunFrames(1);
    if (view->GetTransform().WorldPose() == before) state.SkipWithError("the view did not orbit");
    state.SetLabel("target 33 ms");
}

/// A drawn frame in which the control panel's hand handle, held, drags the figure's hand by IK.
void IkDrag(benchmark::State& state, bool drafts) {
    DeskEditor editor(drafts);
    if (!editor.Ready()) {
        state.SkipWithError("the figure or its control panel never came");
        return;
    }
    const Vec2 handle = KuvoLab::UiProbe::Locate("LeftHand");
    KuvoLab::UiProbe::FeedTap(handle);
    editor.RunFrames(3);
    const std::optional<Vec3> handBefore = editor.LeftHand();
    if (!handBefore) {
        state.SkipWithError("the figure has no left hand");
        return;
    }
    Input::FeedTouch(0, TouchPhase::Began, handle);
    editor.RunFrames(20);
    // Past the distance at which a press becomes a drag, so that even the first timed frame drags the hand.
    const Vec2 start = handle + Vec2{30, 0};
    for (int step = 1; step <= 3; ++step) {
        Input::FeedTouch(0, TouchPhase::Moved, handle + Vec2{float(step) * 10, 0});
        editor.RunFrames(1);
    }
    Vec2 finger = start;
    float step = 2;
    const ProcessorTime spent;
    for (auto _ : state) {
        if (std::abs(finger.x - start.x) > 40) step = -step;
        finger.x += step;
        Input::FeedTouch(0, TouchPhase::Moved, finger);
        editor.RunFrames(1);
    }
    const std::optional<Vec3> handDragged = editor.LeftHand();
    spent.Report(state);
    Input::FeedTouch(0, TouchPhase::Ended, finger);
    editor.RunFrames(1);
    if (handDragged == handBefore) state.SkipWithError("the hand did not move");
    state.SetLabel("target 33 ms");
}

// The same frames with every picture of the view in full quality, to show what the drafts buy.
void OrbitFrameDrawn(benchmark::State& state) { Orbit(state, true); }
void OrbitFrameDrawnInFull(benchmark::State& state) { Orbit(state, false); }
void IkDragFrameDrawn(benchmark::State& state) { IkDrag(state, true); }
void IkDragFrameDrawnInFull(benchmark::State& state) { IkDrag(state, false); }
BENCHMARK(OrbitFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(OrbitFrameDrawnInFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(IkDragFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(IkDragFrameDrawnInFull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

/// From a press of the mouse on the left bar's 本地坐标, a plain button of the editor's own, to the picture that the
/// window shows with it pressed: the frame drawn and read back for the window, as `kuvo3 edit` does after each frame.
/// The release, which switches the gizmo's space, is not timed.
void TapToPressedDrawn(benchmark::State& state) {
    DeskEditor editor;
    if (!editor.Ready()) {
        state.SkipWithError("the figure or its control panel never came");
        return;
    }
    const std::vector<KuvoLab::UiProbe::Pressable> pressables = KuvoLab::UiProbe::Pressables();
    const auto coord = std::ranges::find_if(pressables, [](const KuvoLab::UiProbe::Pressable& pressable) {
        return pressable.element.label == "本地坐标" || pressable.element.label == "世界坐标";
    });
    if (coord == pressables.end()) {
        state.SkipWithError("the left bar's coordinate button does not show");
        return;
    }
    const Rect rect = coord->element.rect;
    // The button's pixels in the window's picture, which its pressed look changes.
    const auto buttonPixels = [&rect] {
        const Image screen = Gpu::ScreenTarget()->Read();
        std::vector<Color32> pixels;
        for (int y = std::max(ToInt(rect.y), 0); y < std::min(ToInt(rect.y + rect.height), screen.height); ++y) {
            for (int x = std::max(ToInt(rect.x), 0); x < std::min(ToInt(rect.x + rect.width), screen.width); ++x) {
                pixels.push_back(screen.At(x, y));
            }
        }
        return pixels;
    };
    Input::FeedMouseMove(rect.Center());
    editor.RunFrames(30);
    std::vector<Color32> released = buttonPixels();
    int drawnUnpressed = 0;
    for (auto _ : state) {
        Input::FeedMouseButton(MouseButton::Left, true);
        editor.RunFrames(1);
        drawnUnpressed += buttonPixels() == released;
        state.PauseTiming();
        Input::FeedMouseButton(MouseButton::Left, false);
        editor.RunFrames(30);
        released = buttonPixels();
        state.ResumeTiming();
    }
    if (drawnUnpressed > 0) state.SkipWithError("a press's frame did not show the button pressed");
    state.SetLabel("target 33 ms");
}
BENCHMARK(TapToPressedDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace Kuvo3
