#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "platform/device/landmark_tracker.h"
#include "platform/tracking/crop.h"
#include "platform/tracking/landmark_filter.h"
#include "platform/tracking/network.h"

namespace platform::tracking {

/// The network files of a run, in the model folder. Throws when the options ask for what the networks cannot give.
struct ModelFiles {
    std::filesystem::path poseDetector, poseLandmarks, palmDetector, handLandmarks, faceLandmarks;

    static ModelFiles For(const std::filesystem::path& folder, const LandmarkTracker::Options& options);
    /// Throws, naming the first file that is missing and how to make it.
    void RequireAll() const;
};

/// Finds a person in one picture after another: the body first, from a detector or from where it was in the last
/// picture, then the hands and the face from crops of the picture that the body places. Not thread safe.
class LandmarkPipeline {
public:
    /// The networks of a run. The hand networks are null when hands are off; each side has its own.
    struct Networks {
        std::unique_ptr<Network> poseDetector, poseLandmarks, palmDetector, handLandmarks[2], faceLandmarks;
    };

    /// Reads the networks. Throws an error that names a file that is missing or damaged.
    LandmarkPipeline(const ModelFiles& files, const LandmarkTracker::Options& options, int threads);
    /// Runs those networks, which must give what the files' networks give. Throws when one that the options need is
    /// missing.
    LandmarkPipeline(Networks networks, const LandmarkTracker::Options& options);
    ~LandmarkPipeline();

    /// What the picture shows, taken at `seconds` for smoothing. A picture of another size, or one after a lost
    /// person, starts from the detectors. Once `stop` is requested it gives up between networks, with what it has.
    TrackedLandmarks Track(Image picture, double seconds, std::stop_token stop = {});

    /// The crop around the body that the next picture will start from, if any.
    const std::optional<Crop>& BodyCrop() const { return bodyCrop_; }
    /// The body's points in the last picture, in its pixels; empty when nobody was found.
    const std::vector<Landmark>& BodyInPicture() const { return bodyInPicture_; }
    /// Forgets where the person was, so the next picture runs the detectors.
    void Forget();

private:
    struct Body;
    struct Hand;
    /// Follows the person from the last picture, or finds them afresh.
    TrackedLandmarks Follow(Image picture, double seconds, std::stop_token stop);
    /// The person whom the detector finds with at least that score, and the landmarks bear out.
    std::optional<Body> FindBody(const Image& picture, float threshold);
    std::optional<Body> BodyIn(const Image& picture, const Crop& crop);
    std::vector<Crop> FindPalms(const Image& picture);
    /// Hands are looked for in parallel, each side with a network and an input of its own.
    std::optional<Hand> HandIn(const Image& picture, const Crop& crop, int side);
    static bool SameHand(const Hand& a, const Hand& b);
    /// The face's points, empty when the network is less sure than `minTrackingConfidence`; `presence` is how sure.
    std::vector<Landmark> FaceIn(const Image& picture, const Crop& crop, float& presence);

    LandmarkTracker::Options options_;
    std::unique_ptr<Network> poseDetector_, poseLandmarks_, palmDetector_, handLandmarks_[2], faceLandmarks_;
    std::vector<Vec2> poseAnchors_, palmAnchors_;
    std::vector<float> input_, handInputs_[2], faceInput_;

    Vec2Int pictureSize_;
    std::optional<Crop> bodyCrop_;
    std::vector<Landmark> bodyInPicture_;
    std::optional<Crop> handCrops_[2];  ///< The person's left hand, then the right.
    int picturesSincePalms_ = 0;
    /// The last still and what it showed.
    struct Still {
        Image picture;
        TrackedLandmarks found;
    };
    std::optional<Still> still_;
    LandmarkFilter poseFilter_, poseInPictureFilter_, faceFilter_, handFilters_[2];
};

}  // namespace platform::tracking
