#pragma once

// How near a pose taken from a picture comes to the pose of the figure in it: the joints that the tracker placed in
// the picture against where they truly are, and the bends and directions of the posed figure's limbs against the
// figure's own. Shared by the tests and the benchmarks of capture, which render figures in known poses.

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "platform/device/landmark_tracker.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"

namespace Kuvo3::PoseMeasure {

using enum HumanBone;

/// The bone that a bone points at.
inline HumanBone ChildOf(HumanBone bone) {
    switch (bone) {
        case LeftUpperArm: return LeftLowerArm;
        case LeftLowerArm: return LeftHand;
        case RightUpperArm: return RightLowerArm;
        case RightLowerArm: return RightHand;
        case LeftUpperLeg: return LeftLowerLeg;
        case LeftLowerLeg: return LeftFoot;
        case RightUpperLeg: return RightLowerLeg;
        case RightLowerLeg: return RightFoot;
        default: throw Error("{} is not posed here", BoneName(bone));
    }
}

inline Vec3 Joint(const Animator& figure, HumanBone bone) { return figure.GetBone(bone)->Position(); }

/// Degrees at each joint that the comparison covers, between the two bones that meet there (at a shoulder and a hip
/// the other bone is the line down the trunk), and which way each upper arm and thigh points from the trunk: an arm
/// raised forwards and one raised sideways make the same angle with the trunk, and only the direction tells them apart.
struct JointAngles {
    static constexpr const char* kNames[] = {"left shoulder", "right shoulder", "left elbow", "right elbow",
                                             "left hip",      "right hip",      "left knee",  "right knee"};
    static constexpr const char* kLimbs[] = {"left upper arm", "right upper arm", "left thigh", "right thigh"};
    std::array<float, 8> degrees;
    /// In the trunk's terms: to its right, down it and to its front.
    std::array<Vec3, 4> directions;
};

inline JointAngles Measure(const Animator& figure) {
    const Vec3 down = (Joint(figure, LeftUpperLeg) + Joint(figure, RightUpperLeg)) / 2 -
                      (Joint(figure, LeftUpperArm) + Joint(figure, RightUpperArm)) / 2;
    const auto bend = [&](Vec3 before, HumanBone joint) {
        return Angle(before, Joint(figure, ChildOf(joint)) - Joint(figure, joint));
    };
    const auto limb = [&](HumanBone upper) { return Joint(figure, ChildOf(upper)) - Joint(figure, upper); };
    const Vec3 front = Normalize(Cross(Joint(figure, RightUpperArm) - Joint(figure, LeftUpperArm), down));
    const Vec3 right = Normalize(Cross(down, front));
    const auto pointing = [&](HumanBone upper) {
        const Vec3 along = Normalize(limb(upper));
        return Vec3{Dot(along, right), Dot(along, Normalize(down)), Dot(along, front)};
    };
    return {{bend(down, LeftUpperArm), bend(down, RightUpperArm), bend(limb(LeftUpperArm), LeftLowerArm),
             bend(limb(RightUpperArm), RightLowerArm), bend(down, LeftUpperLeg), bend(down, RightUpperLeg),
             bend(limb(LeftUpperLeg), LeftLowerLeg), bend(limb(RightUpperLeg), RightLowerLeg)},
            {pointing(LeftUpperArm), pointing(RightUpperArm), pointing(LeftUpperLeg), pointing(RightUpperLeg)}};
}

/// Which way the chest faces, in the camera's terms.
inline Vec3 Facing(const Animator& figure, const Camera& camera) {
    const Vec3 right = Joint(figure, RightUpperArm) - Joint(figure, LeftUpperArm);
    const Vec3 up = (Joint(figure, LeftUpperArm) + Joint(figure, RightUpperArm)) / 2 - Joint(figure, Hips);
    return Normalize(camera.GetTransform().InverseTransformDirection(Cross(right, up)));
}

/// The twelve joints that the picture comparison covers, as the tracker numbers its body points and as the figure
/// names its bones: shoulders, elbows, wrists, hips, knees and ankles, the left of each pair first.
struct Limbs2D {
    static constexpr int kPoints[] = {11, 12, 13, 14, 15, 16, 23, 24, 25, 26, 27, 28};
    static constexpr HumanBone kBones[] = {LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm,
                                           LeftHand,     RightHand,     LeftUpperLeg, RightUpperLeg,
                                           LeftLowerLeg, RightLowerLeg, LeftFoot,     RightFoot};
    static constexpr const char* kNames[] = {"shoulder", "shoulder", "elbow", "elbow", "wrist", "wrist",
                                             "hip",      "hip",      "knee",  "knee",  "ankle", "ankle"};
    /// In pixels of the picture, from its top left.
    std::array<Vec2, 12> at;
};

/// Where the picture shows the figure's joints, in pixels from its top left.
inline Limbs2D TrueJoints(const Animator& figure, const Camera& camera, Vec2Int picture) {
    Limbs2D joints;
    for (size_t i = 0; i < std::size(Limbs2D::kBones); ++i) {
        const Vec3 seen = camera.WorldToViewportPoint(Joint(figure, Limbs2D::kBones[i]));
        joints.at[i] = {seen.x * picture.x, (1 - seen.y) * picture.y};
    }
    return joints;
}

/// The joints that the tracker placed, in pixels from the picture's top left; empty when it found nobody.
inline std::optional<Limbs2D> FoundJoints(const TrackedLandmarks& found, Vec2Int picture) {
    if (found.poseInPicture.size() < kPoseLandmarkCount) return std::nullopt;
    Limbs2D joints;
    for (size_t i = 0; i < std::size(Limbs2D::kPoints); ++i) {
        const Landmark& point = found.poseInPicture[Limbs2D::kPoints[i]];
        joints.at[i] = {point.x * picture.x, point.y * picture.y};
    }
    return joints;
}

/// For each joint, whether the tracker put it within a fifth of the trunk's diagonal of the truth (PCK@0.2). With
/// `swapped`, the tracker's left is taken for the right, which forgives a body read front for back.
inline std::array<bool, 12> CorrectJoints(const Limbs2D& found, const Limbs2D& truth, bool swapped = false) {
    const auto distance = [](Vec2 a, Vec2 b) { return std::sqrt(Dot(a - b, a - b)); };
    // The left shoulder and the right hip.
    const float trunk = distance(truth.at[0], truth.at[7]);
    std::array<bool, 12> correct{};
    for (size_t i = 0; i < correct.size(); ++i) {
        const size_t other = swapped ? (i ^ 1) : i;
        correct[i] = distance(found.at[other], truth.at[i]) <= 0.2f * trunk;
    }
    return correct;
}

/// Passes each call on to another tracker, and keeps a copy of everything that it reports from its latest start.
class RecordingTracker final : public LandmarkTracker {
public:
    explicit RecordingTracker(std::shared_ptr<LandmarkTracker> tracker) : tracker_(std::move(tracker)) {}

    void Start(const Options& options, Report report) override {
        {
            const std::scoped_lock guard(lock_);
            this->options = options;
            reports_.clear();
        }
        tracker_->Start(options, [this, report = std::move(report)](const TrackedLandmarks& found) {
            {
                const std::scoped_lock guard(lock_);
                reports_.push_back(found);
            }
            report(found);
        });
    }
    void Stop() override { tracker_->Stop(); }
    bool Submit(Image picture) override { return tracker_->Submit(std::move(picture)); }
    bool IsBusy() const override { return tracker_->IsBusy(); }
    bool WaitUntilIdle(std::chrono::milliseconds timeout) override { return tracker_->WaitUntilIdle(timeout); }

    std::vector<TrackedLandmarks> Reports() const {
        const std::scoped_lock guard(lock_);
        return reports_;
    }
    void Clear() {
        const std::scoped_lock guard(lock_);
        reports_.clear();
    }
    Options options;  ///< Of the latest start.

private:
    std::shared_ptr<LandmarkTracker> tracker_;
    mutable std::mutex lock_;
    std::vector<TrackedLandmarks> reports_;
};

}  // namespace Kuvo3::PoseMeasure
