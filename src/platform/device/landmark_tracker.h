#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/image/image.h"

namespace platform {

inline constexpr int kPoseLandmarkCount = 33;
inline constexpr int kFaceLandmarkCount = 468;
inline constexpr int kHandLandmarkCount = 21;

/// A point as the camera sees it: x to the right, y downwards, z away from it.
struct Landmark {
    float x = 0, y = 0, z = 0;
    std::optional<float> visibility;  ///< From 0 to 1, when the tracker can tell.
};

/// What was found in one picture. Each list is whole, or empty when that part was not seen.
struct TrackedLandmarks {
    std::vector<Landmark> pose;  ///< In metres from the middle of the hips.
    /// These are in shares of the picture, from its top left.
    std::vector<Landmark> face, leftHand, rightHand;
    /// The body's points where the picture shows them, in shares of it as the face and hands are; z is the depth
    /// from the hips, in shares of the picture's width. Empty when the tracker gives the body in metres only.
    std::vector<Landmark> poseInPicture;
    float pictureAspect = 1;  ///< The picture's width over its height.
};

/// Finds a person's body, face and hands in camera pictures, on a thread of its own. Call it from the main thread.
class LandmarkTracker {
public:
    struct Options {
        int modelComplexity = 1;  ///< From 0, the lightest, to 2.
        /// Each picture is a still of its own, such as a photo: every one is tracked afresh from the detectors and
        /// unsmoothed, instead of from where the person was in the one before.
        bool staticImageMode = false;
        bool smoothLandmarks = true;
        bool refineFaceLandmarks = false;
        bool enableSegmentation = false;
        bool smoothSegmentation = true;
        int maxNumHands = 2;
        float minDetectionConfidence = 0.5f;
        float minTrackingConfidence = 0.5f;
    };

    /// Runs on the tracker's thread, so it must not touch the scene: publish to a `LatestValueStream`.
    using Report = std::function<void(const TrackedLandmarks&)>;

    virtual ~LandmarkTracker() = default;

    /// Has later runs use the graphics processor. False for a tracker that cannot.
    virtual bool InitializeGpu() { return false; }
    virtual void ShutDownGpu() {}

    /// Begins a run, ending any earlier one. Throws when the tracker cannot be set up.
    virtual void Start(const Options& options, Report report) = 0;
    /// Nothing is reported once this has returned.
    virtual void Stop() = 0;

    /// Hands over a picture. False when it is dropped, because the tracker is stopped or still busy with the last one.
    virtual bool Submit(Image picture) = 0;
    virtual bool IsBusy() const = 0;
    /// Waits until the last picture has been answered, or until the time is up. False when it is still busy then.
    virtual bool WaitUntilIdle(std::chrono::milliseconds timeout) = 0;
};

/// Answers each picture with the next frame of a recording, whatever the picture shows, and starts over at its end.
class ReplayLandmarkTracker final : public LandmarkTracker {
public:
    /// Throws for a recording without frames, or with a list of the wrong length.
    explicit ReplayLandmarkTracker(std::vector<TrackedLandmarks> recording);
    ~ReplayLandmarkTracker() override { Stop(); }

    /// Reads a JSON list of frames such as `{"leftHand": [{"x": 0.5, "y": 0.4, "z": 0, "visibility": 1}, ...]}`.
    static std::vector<TrackedLandmarks> ReadRecording(const std::filesystem::path& path);

    void Start(const Options& options, Report report) override;
    void Stop() override;
    bool Submit(Image picture) override;
    bool IsBusy() const override;
    bool WaitUntilIdle(std::chrono::milliseconds timeout) override;

private:
    void Replay(std::stop_token stop, const Report& report);

    const std::vector<TrackedLandmarks> recording_;
    mutable std::mutex lock_;
    std::condition_variable_any changed_;
    bool busy_ = false;
    std::jthread thread_;
};

}  // namespace platform
