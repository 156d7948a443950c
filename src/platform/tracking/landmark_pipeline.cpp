#include "platform/tracking/landmark_pipeline.h"

#include <future>

#include "platform/base/error.h"
#include "platform/tracking/body_facing.h"
#include "platform/tracking/detection.h"

namespace platform::tracking {

namespace {

namespace fs = std::filesystem;

/// How each network wants its picture.
constexpr InputFormat kPoseDetectorInput{224, 224, -1, 1, true};
constexpr InputFormat kPoseLandmarksInput{256, 256, 0, 1, true};
constexpr InputFormat kPalmDetectorInput{192, 192, 0, 1, true};
constexpr InputFormat kHandLandmarksInput{224, 224, 0, 1, true};
constexpr InputFormat kFaceLandmarksInput{192, 192, 0, 1, true};

constexpr int kBodyKeypoints = 4, kPalmKeypoints = 7;
constexpr int kBodyPoints = 39, kHandPoints = 21;
/// The body's crop: a square on its first point, this many times as wide as that point is from the second.
constexpr float kBodyCropScale = 2.5f;
/// Where the body's crop points are among the landmarks: the middle of the hips and a point on the body's circle.
constexpr int kHipsPoint = 33, kBodyScalePoint = 34;
/// A palm's box grows this much and moves this share of its height towards the fingers to hold the whole hand.
constexpr float kPalmCropScale = 2.6f, kPalmCropShift = 0.5f;
/// The people in a picture among whom the tracker chooses.
constexpr int kMostPeople = 10;
/// Of those, how many may be tried before the picture counts as showing nobody.
constexpr size_t kPeopleTried = 3;
/// Boxes of one thing overlap by more than this.
constexpr float kSameThing = 0.3f;
/// How far from the body's wrist a hand that the palm detector finds may lie, in shares of the body's crop.
constexpr float kHandReach = 0.1f;
/// The pictures that pass between two runs of the palm detector while a hand is missing.
constexpr int kPalmDetectorInterval = 15;
/// The lowest detection score at which a picture in which nobody scores higher is looked at again.
constexpr float kLeastDetection = 0.1f;
/// Pictures larger than this are scaled down before anything else: the networks see a few hundred pixels.
constexpr int kMaxPictureSide = 2048;

/// Pose landmarks on either side: wrist, pinky, index. The person's left first.
constexpr int kWristPoints[2][3] = {{15, 17, 19}, {16, 18, 20}};

// Metres for the body, shares of the picture for the rest; the speeds that make the filter follow tightly.
constexpr SpeedAdaptiveFilter::Settings kBodySmoothing{1, 8, 1};
constexpr SpeedAdaptiveFilter::Settings kPictureSmoothing{1, 20, 1};

const char* kComplexityNames[] = {"lite", "full", "heavy"};

fs::path Need(const fs::path& file) {
    if (!fs::is_regular_file(file)) {
        throw Error(
            "The tracking network {} is missing: scripts/build makes it, in the build folder's "
            "models/tracking",
            file.string());
    }
    return file;
}

std::unique_ptr<Network> Open(const fs::path& file, int threads) {
    try {
        return OpenNetwork(file, threads);
    } catch (const std::exception& failure) {
        throw Error("{}. Make it again with scripts/build", failure.what());
    }
}

/// The output of that name, which must hold that many values.
const std::vector<float>& Output(const std::vector<Tensor>& outputs, std::string_view name, size_t size) {
    for (const Tensor& tensor : outputs) {
        if (tensor.name != name) continue;
        if (tensor.values.size() != size)
            throw Error("A tracking network's output {} holds {} values instead of {}", name, tensor.values.size(),
                        size);
        return tensor.values;
    }
    throw Error("A tracking network has no output {}", name);
}

std::vector<int> ShapeOf(const InputFormat& format) {
    return format.channelsFirst ? std::vector{1, 3, format.height, format.width}
                                : std::vector{1, format.height, format.width, 3};
}

Vec2 Mean(std::initializer_list<Vec2> points) {
    Vec2 sum;
    for (const Vec2 p : points) sum = sum + p;
    return sum * (1.f / static_cast<float>(points.size()));
}

float Distance(Vec2 a, Vec2 b) { return std::sqrt(Dot(a - b, a - b)); }

/// The picture's points as shares of it.
std::vector<Landmark> InShares(std::vector<Landmark> points, Vec2Int size) {
    for (Landmark& point : points) {
        point.x /= static_cast<float>(size.x);
        point.y /= static_cast<float>(size.y);
        point.z /= static_cast<float>(size.x);
    }
    return points;
}

/// A crop that holds the hand whose points these are, turned so that the fingers point up.
Crop HandCropFrom(const std::vector<Landmark>& points) {
    const auto at = [&](int i) { return Vec2{points[i].x, points[i].y}; };
    const Vec2 wrist = at(0), knuckles = Mean({at(5), at(9), at(13)});
    Crop crop{wrist, {1, 1}, UprightRotation(wrist, knuckles)};
    // The hand's box in the turned frame.
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    for (const Landmark& point : points) {
        const Vec2 local = crop.FromPicture({point.x, point.y});
        low = {std::min(low.x, local.x), std::min(low.y, local.y)};
        high = {std::max(high.x, local.x), std::max(high.y, local.y)};
    }
    crop.center = crop.ToPicture((low + high) * 0.5f);
    crop.size = high - low;
    crop = Enlarged(crop, 2);
    // The fingers reach further than the wrist.
    return {crop.ToPicture({0.5f, 0.4f}), crop.size, crop.rotation};
}

}  // namespace

struct LandmarkPipeline::Body {
    std::vector<Landmark> picturePoints;  ///< In the picture's pixels.
    std::vector<Landmark> world;          ///< In metres from the hips.
    float presence = 0;                   ///< How sure the network is that a person is there, from 0 to 1.
};

struct LandmarkPipeline::Hand {
    std::vector<Landmark> picturePoints;
    float rightness = 0;  ///< How sure the network is that this is a right hand, from 0 to 1.
};

bool LandmarkPipeline::SameHand(const Hand& a, const Hand& b) {
    // Two finds of one hand put its middle knuckle within a palm's length of each other.
    const auto at = [](const Hand& hand, int i) { return Vec2{hand.picturePoints[i].x, hand.picturePoints[i].y}; };
    const float palm = std::max(Distance(at(a, 0), at(a, 9)), Distance(at(b, 0), at(b, 9)));
    return Distance(at(a, 9), at(b, 9)) < 0.5f * palm;
}

ModelFiles ModelFiles::For(const fs::path& folder, const LandmarkTracker::Options& options) {
    if (options.modelComplexity < 0 || options.modelComplexity > 2)
        throw Error("The model complexity must be 0, 1 or 2, not {}", options.modelComplexity);
    if (options.enableSegmentation)
        throw Error("This tracker finds landmarks only: it cannot separate the person from the background");
    if (options.refineFaceLandmarks)
        throw Error("This tracker has no network that refines the face around the eyes and lips: turn that off");
    const char* pose = kComplexityNames[options.modelComplexity];
    const char* hands = kComplexityNames[std::min(options.modelComplexity, 1)];
    return {
        folder / "pose_detector.onnx",
        folder / fmt::format("pose_landmarks_{}.onnx", pose),
        folder / fmt::format("palm_detector_{}.onnx", hands),
        folder / fmt::format("hand_landmarks_{}.onnx", hands),
        folder / "face_landmarks.onnx",
    };
}

void ModelFiles::RequireAll() const {
    for (const fs::path* file : {&poseDetector, &poseLandmarks, &palmDetector, &handLandmarks, &faceLandmarks})
        Need(*file);
}

namespace {

LandmarkPipeline::Networks OpenAll(const ModelFiles& files, const LandmarkTracker::Options& options, int threads) {
    const bool hands = options.maxNumHands > 0;
    return {
        Open(files.poseDetector, threads),
        Open(files.poseLandmarks, threads),
        hands ? Open(files.palmDetector, threads) : nullptr,
        {hands ? Open(files.handLandmarks, threads) : nullptr, hands ? Open(files.handLandmarks, threads) : nullptr},
        Open(files.faceLandmarks, threads)};
}

}  // namespace

LandmarkPipeline::LandmarkPipeline(const ModelFiles& files, const LandmarkTracker::Options& options, int threads)
    : LandmarkPipeline(OpenAll(files, options, threads), options) {}

LandmarkPipeline::LandmarkPipeline(Networks networks, const LandmarkTracker::Options& options)
    : options_(options),
      poseDetector_(std::move(networks.poseDetector)),
      poseLandmarks_(std::move(networks.poseLandmarks)),
      palmDetector_(std::move(networks.palmDetector)),
      handLandmarks_{std::move(networks.handLandmarks[0]), std::move(networks.handLandmarks[1])},
      faceLandmarks_(std::move(networks.faceLandmarks)),
      poseAnchors_(MakeAnchors({224, {8, 16, 32, 32, 32}})),
      palmAnchors_(MakeAnchors({192, {8, 16, 16, 16}})),
      poseFilter_(kBodySmoothing),
      poseInPictureFilter_(kPictureSmoothing),
      faceFilter_(kPictureSmoothing),
      handFilters_{LandmarkFilter(kPictureSmoothing), LandmarkFilter(kPictureSmoothing)} {
    const bool hands = options.maxNumHands > 0;
    if (!poseDetector_ || !poseLandmarks_ || !faceLandmarks_ ||
        (hands && (!palmDetector_ || !handLandmarks_[0] || !handLandmarks_[1])))
        throw Error("A tracker needs the body's detector and landmarks, the face's landmarks{}",
                    hands ? ", and the palm detector and a hand network for each side" : "");
}

LandmarkPipeline::~LandmarkPipeline() = default;

void LandmarkPipeline::Forget() {
    bodyCrop_.reset();
    for (auto& crop : handCrops_) crop.reset();
    poseFilter_.Reset();
    poseInPictureFilter_.Reset();
    faceFilter_.Reset();
    for (LandmarkFilter& filter : handFilters_) filter.Reset();
    picturesSincePalms_ = kPalmDetectorInterval;
}

TrackedLandmarks LandmarkPipeline::Track(Image picture, double seconds, std::stop_token stop) {
    if (!options_.staticImageMode) return Follow(std::move(picture), seconds, stop);
    // A still is one picture: the same one again gets the same answer, and another starts afresh.
    if (still_ && still_->picture.width == picture.width && still_->picture.height == picture.height &&
        still_->picture.pixels == picture.pixels) {
        return still_->found;
    }
    still_.reset();
    Forget();
    Image kept = picture;
    TrackedLandmarks found = Follow(std::move(picture), seconds, stop);
    if (!stop.stop_requested()) still_ = Still{std::move(kept), found};
    return found;
}

TrackedLandmarks LandmarkPipeline::Follow(Image picture, double seconds, std::stop_token stop) {
    picture = LimitSize(std::move(picture), kMaxPictureSide);
    TrackedLandmarks found;
    if (picture.width == 0 || picture.height == 0) return found;
    const Vec2Int size{picture.width, picture.height};
    if (size != pictureSize_) Forget();
    pictureSize_ = size;

    bodyInPicture_.clear();
    std::optional<Body> body = bodyCrop_ ? BodyIn(picture, *bodyCrop_) : std::nullopt;
    if (stop.stop_requested()) return found;
    if (!body) body = FindBody(picture, options_.minDetectionConfidence);
    // A person who is small, turned away or drawn rather than photographed can score low with the detector; when
    // nobody scores above the threshold, the best of those below it is tried, and the landmarks must bear it out.
    if (!body && !stop.stop_requested())
        body = FindBody(picture, std::min(options_.minDetectionConfidence, kLeastDetection));
    if (!body) {
        Forget();
        return found;
    }
    if (options_.staticImageMode) {
        // The detector's crop is rough, and the landmarks place a closer one, as following a video does from picture
        // to picture; but a closer crop can also lead the network astray. Of the readings, the one that the network
        // is surest of is kept, and the closer of two that it is about as sure of.
        constexpr int kCloserPasses = 2;
        constexpr float kAsSure = 0.02f;
        std::optional<Body> reading = body;
        for (int pass = 0; pass < kCloserPasses && reading && !stop.stop_requested(); ++pass) {
            const auto on = [&](int i) { return Vec2{reading->picturePoints[i].x, reading->picturePoints[i].y}; };
            reading = BodyIn(picture, SquareCrop(on(kHipsPoint), on(kBodyScalePoint), kBodyCropScale));
            if (reading && reading->presence > body->presence - kAsSure) body = reading;
        }
    }
    const auto at = [&](int i) { return Vec2{body->picturePoints[i].x, body->picturePoints[i].y}; };
    bodyCrop_ = SquareCrop(at(kHipsPoint), at(kBodyScalePoint), kBodyCropScale);
    found.pictureAspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    if (stop.stop_requested()) return found;

    // The face: a square on the eyes and the mouth, turned by the line between the eyes.
    const Vec2 eyes = Mean({at(2), at(5)}), mouth = Mean({at(9), at(10)});
    const float faceSide = 2.2f * std::max(Distance(at(7), at(8)), 2 * Distance(eyes, mouth));
    const Crop faceCrop{Mean({eyes, mouth}), {faceSide, faceSide}, UprightRotation(mouth, eyes)};
    // Each hand where it was, else where the body's wrist points put it.
    const auto findHand = [&](int side) -> std::optional<Hand> {
        if (options_.maxNumHands <= 0) return std::nullopt;
        if (handCrops_[side]) {
            if (std::optional<Hand> hand = HandIn(picture, *handCrops_[side], side)) return hand;
        }
        const Landmark &wrist = body->picturePoints[kWristPoints[side][0]],
                       &pinky = body->picturePoints[kWristPoints[side][1]],
                       &index = body->picturePoints[kWristPoints[side][2]];
        const Vec2 from{wrist.x, wrist.y}, knuckles = Mean({{pinky.x, pinky.y}, {index.x, index.y}});
        const Vec2 reach = knuckles - from;
        return HandIn(picture, SquareCrop(from + reach * 0.8f, from + reach * 1.8f, 3.2f), side);
    };
    // The three are apart, so they run at once: the networks are small, and each alone leaves cores idle.
    float facePresence = 0;
    std::future<std::vector<Landmark>> face =
        std::async(std::launch::async, [&] { return FaceIn(picture, faceCrop, facePresence); });
    std::future<std::optional<Hand>> right = std::async(std::launch::async, findHand, 1);
    std::optional<Hand> hands[2];
    hands[0] = findHand(0);
    hands[1] = right.get();
    // In the picture's pixels, where the face's axes have one scale.
    const std::vector<Landmark> faceInPicture = face.get();
    found.face = faceInPicture;
    if (found.face.empty()) {
        faceFilter_.Reset();
    } else {
        found.face = InShares(std::move(found.face), size);
        if (options_.smoothLandmarks) found.face = faceFilter_.Apply(std::move(found.face), seconds);
    }

    // The pose network can read a person who faces the camera as one seen from behind, with the sides named the other
    // way round, or place its depths as if it were; what a body can do, which joints the picture hides, the face and
    // the hands' thumbs can say so. The crops above lie alike either way, and the hands were looked for as the pose
    // network named the sides.
    FacingEvidence evidence{facePresence, faceInPicture};
    for (int side = 0; side < 2; ++side) evidence.handRightness[side] = hands[side] ? hands[side]->rightness : -1;
    const Reading reading = ChooseReading(body->world, evidence);
    const bool turnsRound = reading.swapsSides;
    Apply(reading, body->picturePoints, body->world);
    bodyInPicture_ = body->picturePoints;
    found.pose.assign(body->world.begin(), body->world.begin() + kPoseLandmarkCount);
    found.poseInPicture =
        InShares({body->picturePoints.begin(), body->picturePoints.begin() + kPoseLandmarkCount}, size);
    if (options_.smoothLandmarks) {
        found.pose = poseFilter_.Apply(std::move(found.pose), seconds);
        found.poseInPicture = poseInPictureFilter_.Apply(std::move(found.poseInPicture), seconds);
    }
    Apply(reading, body->picturePoints, body->world);
    if (options_.maxNumHands <= 0 || stop.stop_requested()) return found;

    // The palm detector looks for a hand that is still missing, now and again when following a video.
    if ((!hands[0] || !hands[1]) && ++picturesSincePalms_ >= kPalmDetectorInterval) {
        picturesSincePalms_ = 0;
        for (const Crop& palm : FindPalms(picture)) {
            std::optional<Hand> hand = HandIn(picture, palm, 0);
            if (!hand || (hands[0] && SameHand(*hand, *hands[0])) || (hands[1] && SameHand(*hand, *hands[1]))) continue;
            // Someone else's hand lies away from the person's wrist. The hands are told apart as the picture shows
            // them: a mirrored picture swaps them, as it swaps the body's sides.
            const std::optional<int> side =
                WristOfHand(body->picturePoints, {hand->picturePoints[0].x, hand->picturePoints[0].y}, hand->rightness,
                            turnsRound, kHandReach * bodyCrop_->size.x);
            if (side && !hands[*side]) hands[*side] = std::move(hand);
        }
    }
    // The body's wrists can both lead to one hand, when the hands are close or one is hidden.
    if (hands[0] && hands[1] && SameHand(*hands[0], *hands[1]))
        hands[1 - SideOfHand(hands[0]->rightness, turnsRound)].reset();
    int kept = 0;
    for (int side = 0; side < 2; ++side) {
        if (!hands[side] || kept == options_.maxNumHands) {
            handCrops_[side].reset();
            handFilters_[side].Reset();
            continue;
        }
        ++kept;
        handCrops_[side] = HandCropFrom(hands[side]->picturePoints);
        std::vector<Landmark> points = InShares(std::move(hands[side]->picturePoints), size);
        if (options_.smoothLandmarks) points = handFilters_[side].Apply(std::move(points), seconds);
        (side == (turnsRound ? 1 : 0) ? found.leftHand : found.rightHand) = std::move(points);
    }
    return found;
}

std::optional<LandmarkPipeline::Body> LandmarkPipeline::FindBody(const Image& picture, float threshold) {
    const Crop letterbox = Letterbox(picture.width, picture.height);
    input_.resize(224 * 224 * 3);
    WarpIntoCrop(picture, letterbox, kPoseDetectorInput, input_);
    const std::vector<Tensor> outputs = poseDetector_->Run(input_, ShapeOf(kPoseDetectorInput));
    const size_t anchors = poseAnchors_.size();
    std::vector<Detection> people = MergeOverlapping(
        DecodeDetections(Output(outputs, "Identity", anchors * (4 + 2 * kBodyKeypoints)),
                         Output(outputs, "Identity_1", anchors), poseAnchors_, 224, kBodyKeypoints, threshold),
        kSameThing, kMostPeople);
    // Of several people, the one who fills the most of the picture is the one it is of; a detection that the
    // landmarks do not bear out gives way to the next.
    const auto radius = [](const Detection& d) { return Distance(d.keypoints[0], d.keypoints[1]); };
    std::stable_sort(people.begin(), people.end(),
                     [&](const Detection& a, const Detection& b) { return radius(a) > radius(b); });
    for (size_t i = 0; i < people.size() && i < kPeopleTried; ++i) {
        const Vec2 hips = letterbox.ToPicture(people[i].keypoints[0]);
        const Vec2 scale = letterbox.ToPicture(people[i].keypoints[1]);
        if (std::optional<Body> body = BodyIn(picture, SquareCrop(hips, scale, kBodyCropScale))) return body;
    }
    return std::nullopt;
}

std::optional<LandmarkPipeline::Body> LandmarkPipeline::BodyIn(const Image& picture, const Crop& crop) {
    const InputFormat& format = kPoseLandmarksInput;
    input_.resize(static_cast<size_t>(format.width) * format.height * 3);
    WarpIntoCrop(picture, crop, format, input_);
    const std::vector<Tensor> outputs = poseLandmarks_->Run(input_, ShapeOf(format));
    // Presence comes as a share; visibility, below, as a logit.
    if (Output(outputs, "Identity_1", 1)[0] < options_.minTrackingConfidence) return std::nullopt;
    const std::vector<float>& points = Output(outputs, "Identity", kBodyPoints * 5);
    const std::vector<float>& world = Output(outputs, "Identity_4", kBodyPoints * 3);
    Body body;
    body.presence = Output(outputs, "Identity_1", 1)[0];
    for (int i = 0; i < kBodyPoints; ++i) {
        const float* p = &points[i * 5];
        const Vec2 at = crop.ToPicture({p[0] / format.width, p[1] / format.height});
        const float z = p[2] / format.width * crop.size.x;
        body.picturePoints.push_back({at.x, at.y, z, Sigmoid(p[3])});
        // The network measures the body as it sees it, upright in the crop; the picture has it turned as the crop is.
        const Vec2 across = Turn({world[i * 3], world[i * 3 + 1]}, crop.rotation);
        body.world.push_back({across.x, across.y, world[i * 3 + 2], Sigmoid(p[3])});
    }
    return body;
}

std::vector<Crop> LandmarkPipeline::FindPalms(const Image& picture) {
    const Crop letterbox = Letterbox(picture.width, picture.height);
    input_.resize(192 * 192 * 3);
    WarpIntoCrop(picture, letterbox, kPalmDetectorInput, input_);
    const std::vector<Tensor> outputs = palmDetector_->Run(input_, ShapeOf(kPalmDetectorInput));
    const size_t anchors = palmAnchors_.size();
    std::vector<Crop> crops;
    for (const Detection& palm :
         MergeOverlapping(DecodeDetections(Output(outputs, "Identity", anchors * (4 + 2 * kPalmKeypoints)),
                                           Output(outputs, "Identity_1", anchors), palmAnchors_, 192, kPalmKeypoints,
                                           options_.minDetectionConfidence),
                          kSameThing, options_.maxNumHands)) {
        // In the letterbox square's shares, which are alike on both axes; turned so the fingers point up.
        const Vec2 wrist = letterbox.ToPicture(palm.keypoints[0]), fingers = letterbox.ToPicture(palm.keypoints[2]);
        const float side = std::max(palm.size.x, palm.size.y) * letterbox.size.x;
        Crop crop{letterbox.ToPicture(palm.center), {side, side}, UprightRotation(wrist, fingers)};
        crop.center = crop.ToPicture({0.5f, 0.5f - kPalmCropShift});
        crops.push_back(Enlarged(crop, kPalmCropScale));
    }
    return crops;
}

std::optional<LandmarkPipeline::Hand> LandmarkPipeline::HandIn(const Image& picture, const Crop& crop, int side) {
    const InputFormat& format = kHandLandmarksInput;
    std::vector<float>& input = handInputs_[side];
    input.resize(static_cast<size_t>(format.width) * format.height * 3);
    WarpIntoCrop(picture, crop, format, input);
    const std::vector<Tensor> outputs = handLandmarks_[side]->Run(input, ShapeOf(format));
    if (Output(outputs, "Identity_1", 1)[0] < options_.minTrackingConfidence) return std::nullopt;
    const std::vector<float>& points = Output(outputs, "Identity", kHandPoints * 3);
    Hand hand{{}, Output(outputs, "Identity_2", 1)[0]};
    for (int i = 0; i < kHandPoints; ++i) {
        const float* p = &points[i * 3];
        const Vec2 at = crop.ToPicture({p[0] / format.width, p[1] / format.height});
        hand.picturePoints.push_back({at.x, at.y, p[2] / format.width * crop.size.x, std::nullopt});
    }
    return hand;
}

std::vector<Landmark> LandmarkPipeline::FaceIn(const Image& picture, const Crop& crop, float& presence) {
    const InputFormat& format = kFaceLandmarksInput;
    faceInput_.resize(static_cast<size_t>(format.width) * format.height * 3);
    WarpIntoCrop(picture, crop, format, faceInput_);
    const std::vector<Tensor> outputs = faceLandmarks_->Run(faceInput_, ShapeOf(format));
    presence = Sigmoid(Output(outputs, "conv2d_31", 1)[0]);
    if (presence < options_.minTrackingConfidence) return {};
    const std::vector<float>& points = Output(outputs, "conv2d_21", kFaceLandmarkCount * 3);
    std::vector<Landmark> face;
    for (int i = 0; i < kFaceLandmarkCount; ++i) {
        const float* p = &points[i * 3];
        const Vec2 at = crop.ToPicture({p[0] / format.width, p[1] / format.height});
        face.push_back({at.x, at.y, p[2] / format.width * crop.size.x, std::nullopt});
    }
    return face;
}

}  // namespace platform::tracking
