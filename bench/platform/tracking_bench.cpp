// A person tracked in a photo, one of the sample photos that the build found beside the checkout (or in the folder
// that KUVO3_PHOTOS names); without them the benchmarks say so and give no figure.

#include <benchmark/benchmark.h>

#include "platform/image/codecs.h"
#include "platform/tracking/landmark_pipeline.h"
#include "platform/tracking/model_landmark_tracker.h"

namespace platform::tracking {
namespace {

/// A man standing, both hands and his face in view.
constexpr const char* kPhoto = "COCO_val2014_000000000241.jpg";

std::optional<LandmarkPipeline> Prepare(benchmark::State& state, Image& photo) {
    const char* chosen = std::getenv("KUVO3_PHOTOS");
    const std::filesystem::path folder = chosen ? chosen : KUVO3_PHOTOS_DIR;
    const auto models = ModelLandmarkTracker::InstalledModels();
    if (folder.empty() || !std::filesystem::exists(folder / kPhoto)) {
        state.SkipWithError("No sample photos beside the checkout");
        return std::nullopt;
    }
    if (!std::filesystem::exists(models / "pose_detector.onnx")) {
        state.SkipWithError("No tracking networks: scripts/build makes them");
        return std::nullopt;
    }
    photo = LoadImage(folder / kPhoto);
    const LandmarkTracker::Options options{.modelComplexity = 1};
    return std::optional<LandmarkPipeline>(std::in_place, ModelFiles::For(models, options), options,
                                           ModelLandmarkTracker::Threads());
}

/// A photo to landmarks with the full model: the detectors run every time, as for a photo on its own.
void PhotoToLandmarks(benchmark::State& state) {
    Image photo;
    std::optional<LandmarkPipeline> pipeline = Prepare(state, photo);
    if (!pipeline) return;
    for (auto _ : state) {
        pipeline->Forget();
        const TrackedLandmarks found = pipeline->Track(photo, 0);
        if (found.pose.empty()) state.SkipWithError("Nobody was found in the photo");
    }
}
BENCHMARK(PhotoToLandmarks)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A video's frame with the full model and both hands: the person is followed from the last frame, so the
/// detectors do not run.
void VideoFrameToLandmarks(benchmark::State& state) {
    Image photo;
    std::optional<LandmarkPipeline> pipeline = Prepare(state, photo);
    if (!pipeline) return;
    double seconds = 0;
    pipeline->Track(photo, seconds);
    for (auto _ : state) {
        const TrackedLandmarks found = pipeline->Track(photo, seconds += 1.0 / 30);
        if (found.leftHand.empty() || found.rightHand.empty()) state.SkipWithError("A hand was lost");
    }
    state.counters["frames a second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(VideoFrameToLandmarks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace platform::tracking
