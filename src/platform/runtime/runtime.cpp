#include "platform/runtime/runtime.h"

#include <atomic>
#include <chrono>

#include "platform/base/engine_local.h"
#include "platform/base/log.h"
#include "platform/base/scoped.h"
#include "platform/canvas/canvas_feature.h"
#include "platform/graphics/file_kinds.h"
#include "platform/graphics/gpu.h"
#include "platform/input/gestures.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/tween.h"
#include "platform/runtime/worker.h"
#include "platform/scene/stage.h"

namespace platform {
namespace {

std::atomic<bool> runtimeExists = false;

// Generous, for a machine under load. A job that takes longer lets the run go on, and it no longer repeats exactly.
constexpr std::chrono::seconds kLongestWait(20);

}  // namespace

Runtime::Runtime() {
    if (runtimeExists.exchange(true)) throw Error("Only one engine can run in a process at a time");
    detail::CountWorkAnew();
    RegisterGraphicsFileKinds();
}

Runtime::~Runtime() {
    if (steppedFrames_ > 0) {
        Log("{} of {} frames waited for other threads, {} ms in all", waitingFrames_, steppedFrames_,
            std::chrono::duration_cast<std::chrono::milliseconds>(waited_).count());
    }
    // The scenes go first, as in a scene load, so that their objects still find the services that outlast scenes.
    Stage& stage = Stage::Get();
    stage.DestroyScenes([](int scene) { return scene != Stage::kKeptScene; });
    stage.DestroyScenes([](int) { return true; });
    stage.DestroyPending();
    detail::StopWorkers();
    detail::RunRuntimeEndActions();
    detail::StopWorkers();  // Services with threads of their own may have posted until just now.
    Input::detail::DiscardEvents();
    runtimeExists = false;
}

void Runtime::RunFrame(double seconds) {
    if (insideFrame_) throw Error("A frame cannot be run from inside another");
    const ScopedValue inside(insideFrame_, true);
    Scheduler& scheduler = Scheduler::Get();
    const int fixedSteps = Clock::detail::Advance(seconds);
    if (Clock::IsStepped()) AwaitOtherThreads();

    Input::detail::BeginFrame();
    detail::RunPostedActions();
    GestureRecognizer::UpdateAll();
    scheduler.Run(Phase::Interface);
    for (int step = 0; step < fixedSteps; ++step) {
        scheduler.Run(Phase::FixedUpdate);
        detail::ResumeRoutines(Wait::Point::FixedStep);
    }
    scheduler.Run(Phase::Commands);
    scheduler.Run(Phase::Update);
    // Here, so that the routine that awaits a load fills the new scene before any command or update meets it.
    Stage::Get().FinishLoads();
    detail::StepTweens();
    detail::ResumeRoutines(Wait::Point::Update);
    for (const Phase phase : {Phase::Animation, Phase::Constraints, Phase::DragTargets, Phase::Solvers,
                              Phase::FollowBones, Phase::LateConstraints, Phase::Cloth, Phase::LateUpdate}) {
        scheduler.Run(phase);
    }
    Pipeline::Get().DrawCameras();
    Guarded(DrawCanvasesWithoutCamera);
    detail::ResumeRoutines(Wait::Point::EndOfFrame);
    Stage::Get().DestroyPending();
    Gpu::EndFrame();
}

void Runtime::AwaitOtherThreads() {
    ++steppedFrames_;
    const bool isIdle = AwaitBackgroundWork(std::chrono::milliseconds(0));
    // Once a wait has run out, frames go on without waiting until that work has ended, so that one request that hangs
    // does not stall every frame after it.
    if (isOverWaiting_) {
        if (!isIdle) return;
        isOverWaiting_ = false;
    }
    if (isIdle) return;
    ++waitingFrames_;
    const auto start = std::chrono::steady_clock::now();
    const bool hasEnded = AwaitBackgroundWork(kLongestWait);
    waited_ += std::chrono::steady_clock::now() - start;
    if (hasEnded) return;
    isOverWaiting_ = true;
    LogWarning(
        "Other threads were still at work after {} s; frame {} runs without their answers, and the run may not "
        "repeat",
        kLongestWait.count(), Clock::Frame());
}

}  // namespace platform
