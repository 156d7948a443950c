// Capture on a photo of a man standing, one of the sample photos that the build found beside the checkout (or in the
// folder that KUVO3_PHOTOS names), with the engine's own tracker and its full body network; without the photos or the
// networks the benchmarks say so and give no figure.

#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/graphics/gpu.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/media/mp4_encoder.h"
#include "platform/runtime/runtime.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/mo_cap_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPhoto = "COCO_val2014_000000000241.jpg";

/// The engine with the mannequin selected and the capture service listening; empty when the photo or the networks
/// are missing.
struct Capture {
    Runtime runtime;
    Ref<Animator> figure;
    std::filesystem::path photo;
    std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();

    explicit Capture(benchmark::State& state) {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        Boot();
        const char* chosen = std::getenv("KUVO3_PHOTOS");
        photo = std::filesystem::path(chosen ? chosen : KUVO3_PHOTOS_DIR) / kPhoto;
        if (!std::filesystem::exists(photo)) {
            state.SkipWithError("No sample photos beside the checkout");
            return;
        }
        if (!std::filesystem::exists(tracking::ModelLandmarkTracker::InstalledModels() / "pose_detector.onnx")) {
            state.SkipWithError("No tracking networks: scripts/build makes them");
            return;
        }
        const std::string file = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
        const Ref<GoEntity> actor = World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", file);
        Frames(10);
        Ring::Get().AddGoComponent<SelectedTarget>(actor->GetObject());
        figure = actor->GetComponentInChildren<Animator>();
        Device::Get().filePicker = picker;
        const Ref<RawImage> preview = SceneObject::Create("preview")->AddComponent<RawImage>();
        EventManager::Post(MoCapEvent::OPEN_MOCAP, preview, Ref<RawImage>());
        Frames(2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.RunFrame(1.0 / 60);
    }

    static Ref<MoCapCom> Service() { return World::Com<MoCapCom>(); }

    /// Runs frames until the left forearm has turned away from where it was, or ten seconds have gone.
    bool RunUntilPosed() {
        const Quat before = figure->GetBone(HumanBone::LeftLowerArm)->LocalRotation();
        for (const auto start = Clock::now(); Clock::now() - start < std::chrono::seconds(10);) {
            Frames(1);
            if (Angle(figure->GetBone(HumanBone::LeftLowerArm)->LocalRotation(), before) > 5) return true;
        }
        return false;
    }
};

/// From a photo chosen in the capture view to the selected figure posed from it: the photo read, the tracker
/// started with its networks, the detectors, the landmarks and the solver's settling. Target: 1 s.
void PhotoToPosedFigure(benchmark::State& state) {
    Capture capture(state);
    if (!capture.figure) return;
    for (auto _ : state) {
        state.PauseTiming();
        // Between rounds the figure goes back to standing, so that each round poses it anew.
        capture.figure->SetPose(HumanPose{});
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Camera);
        capture.Frames(2);
        capture.picker->answers = {capture.photo.string()};
        state.ResumeTiming();
        EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
        if (!capture.RunUntilPosed()) state.SkipWithError("The figure was not posed from the photo");
    }
    state.SetLabel("target 1 s");
}
BENCHMARK(PhotoToPosedFigure)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A video of the man plays through capture, body and both hands followed from picture to picture: the pictures
/// that capture tracks in a second of the clock. Target: at least 8.
void VideoTrackedPicturesASecond(benchmark::State& state) {
    Capture capture(state);
    if (!capture.figure) return;
    const std::filesystem::path video = DataFolder() / "man.mp4";
    const Image photo = LoadImage(capture.photo);
    Mp4Encoder encoder(video, {photo.width, photo.height, 30});
    for (int frame = 0; frame < 30; ++frame) encoder.AddFrame(photo, frame * 33'333'333LL);
    encoder.Finish().Take();
    capture.picker->answers = {video.string()};
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Video);
    if (!capture.RunUntilPosed()) return state.SkipWithError("The figure was not posed from the video");
    double tracked = 0, seconds = 0;
    for (auto _ : state) {
        const int before = Capture::Service()->ShownPictures();
        const auto start = Clock::now();
        // Frames come at 60 a second of the clock, as a host's do, so the video plays at its own rate.
        for (auto next = start; Clock::now() - start < std::chrono::seconds(2);) {
            std::this_thread::sleep_until(next += std::chrono::microseconds(16'667));
            capture.Frames(1);
        }
        tracked += Capture::Service()->ShownPictures() - before;
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["pictures a second"] = tracked / seconds;
    state.SetLabel("target at least 8");
}
BENCHMARK(VideoTrackedPicturesASecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace Kuvo3
