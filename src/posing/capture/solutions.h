#pragma once

#include <filesystem>

#include "platform/device/landmark_tracker.h"
#include "platform/device/latest_value_stream.h"
#include "posing/capture/image_source.h"

namespace platform {
class Animator;
}

namespace KuvoLab {

class GraphDataHolder;
class PoseView;

enum class InferenceMode { GPU, CPU };
/// Whether a frame waits for the tracker. Results go on to an avatar only in the first mode.
enum class RunningMode { Async, NonBlockingSync, Sync };

/// Prepares what a `TrackerSolution` runs on. It sits on the capture object, beside the image sources.
class TrackerBootstrap : public Component {
public:
    ImageSourceType _defaultImageSource = ImageSourceType::WebCamera;
    InferenceMode _preferableInferenceMode = InferenceMode::CPU;

    // What the start-up has settled.
    InferenceMode inferenceMode = InferenceMode::CPU;
    std::filesystem::path modelFolder;
    Ref<ImageSource> imageSource;
    bool isFinished = false;

    /// Empty when the object has none of that type. Throws for a number that is no type.
    Ref<ImageSource> GetImageSource(ImageSourceType type) const;
    void DecideInferenceMode() { inferenceMode = _preferableInferenceMode; }
    /// Lets go of the tracker's graphics resources.
    void End();

protected:
    void OnDestroy() override { End(); }
    void StartUp(std::string_view logPrefix);

private:
    std::shared_ptr<LandmarkTracker> gpuUser_;
};

/// One run of the tracker: hands it the pictures of the image source, as fast as it takes them.
class TrackerSolution : public Component {
public:
    Ref<TrackerBootstrap> bootstrap;
    LandmarkTracker::Options options;  ///< Read when a run begins, as is `runningMode`.
    RunningMode runningMode = RunningMode::Async;
    bool isPaused = false;

    /// Begins a run, in place of any earlier one.
    void Play();
    /// A run has its tracker open.
    bool IsTracking() const { return static_cast<bool>(tracker_); }
    virtual void Stop() { StopTracking(); }

protected:
    void OnDestroy() override { StopTracking(); }

    /// The tracker is ready. What this returns hears its results, on its thread.
    virtual LandmarkTracker::Report OnStartRun() = 0;
    /// With each picture that the tracker is about to get.
    virtual void OnPicture(const Image&) {}
    /// Whether the run's pictures show the user live, which capture then mirrors.
    bool IsSourceLive() const { return source_ && source_->IsLive(); }

private:
    Routine Run();
    bool StartTracker();
    void StopTracking();
    /// Waits a while for the tracker to answer the picture that it has, and logs when it does not.
    void AwaitAnswer();

    std::shared_ptr<LandmarkTracker> tracker_;
    Ref<ImageSource> source_;
    RoutineHandle run_;
};

/// Drives the hands of a capture avatar, which it sets up.
class HandCapSolution final : public TrackerSolution {
public:
    /// Is driven itself when its name contains "vroid". Otherwise the run makes `moCapSke`.
    Ref<Animator> targetAnim;
    Ref<Animator> moCapSke;
    Ref<SceneObject> target;  ///< Whichever of the two is driven.
    Ref<PoseView> poseView;
    Ref<GraphDataHolder> graphDataHolder;
    /// Also hands the body and the face to the avatar, and draws what is tracked over each picture into `preview`.
    /// Read when a run begins.
    bool feedsWholeBody = false;
    Image preview;
    int previewFrame = 0;  ///< Counts the pictures drawn into `preview`.

    /// `targetAnim` keeps its last pose, and `moCapSke` goes.
    void Stop() override;
    /// Seconds since it was made.
    float TimeNow() const;
    /// Whether the tracker's latest result holds a body, when the run feeds the whole body.
    bool SeesBody() const { return !latest_->Latest().pose.empty(); }

private:
    void OnCreate() override;
    LandmarkTracker::Report OnStartRun() override;
    void OnPicture(const Image& picture) override;
    Ref<SceneObject> ChooseTarget();

    double startTime_ = 0;
    const Shared<LatestValueStream<TrackedLandmarks>> latest_ = MakeShared<LatestValueStream<TrackedLandmarks>>();
};

/// Only shows what is tracked: the hands, as dots on the picture.
class HandPreviewSolution : public TrackerSolution {
public:
    Image screen;

protected:
    LandmarkTracker::Report OnStartRun() override;
    void OnPicture(const Image& picture) override;

    bool showsFace_ = false;

private:
    const Shared<LatestValueStream<TrackedLandmarks>> latest_ = MakeShared<LatestValueStream<TrackedLandmarks>>();
};

/// Shows the face too, and hands body, face and hands to the first `GraphDataHolder` of the scene.
class HolisticFeedSolution final : public HandPreviewSolution {
    LandmarkTracker::Report OnStartRun() override;
};

/// Starts and stops camera capture. Nothing happens before `Init`.
class KuvoBootStrap final : public TrackerBootstrap {
public:
    Ref<HandCapSolution> kuvoSolution;

    /// The tracker's files are in the folder "Mocap" of the streaming assets.
    void Init();
    void RestartSolution();
    /// Starts again on the next camera; the first call takes the first.
    void ChangeCamera(int index = 0);
    void Close();
    void Stop() { End(); }

private:
    int nextCamera_ = 0;
};

/// Starts up as soon as it is enabled, for a solution that somebody else plays.
class HandBootstrap final : public TrackerBootstrap {
public:
    enum class AssetLoaderType { StreamingAssets, AssetBundle, Local };

    AssetLoaderType _assetLoaderType = AssetLoaderType::StreamingAssets;

private:
    void OnEnable() override;
};

}  // namespace KuvoLab
