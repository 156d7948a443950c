#pragma once

// Stand-ins for the tracker's networks that read a person standing with their arms down in any picture, as surely as
// they are told, so that the pipeline around the networks can be tested on what they read.

#include <cmath>
#include <memory>

#include "platform/tracking/detection.h"
#include "platform/tracking/landmark_pipeline.h"

namespace platform::tracking {

inline float Logit(float share) { return std::log(share / (1 - share)); }

/// A pose detector that finds one person in the middle of any picture, with the score it is given.
class StandInDetector final : public Network {
public:
    explicit StandInDetector(float score) : score_(score) {}

    std::vector<Tensor> Run(std::span<const float>, std::span<const int>) override {
        ++runs;
        const std::vector<Vec2> anchors = MakeAnchors({224, {8, 16, 32, 32, 32}});
        size_t middle = 0;
        for (size_t i = 0; i < anchors.size(); ++i) {
            const Vec2 off = anchors[i] - Vec2{0.5f, 0.5f}, best = anchors[middle] - Vec2{0.5f, 0.5f};
            if (Dot(off, off) < Dot(best, best)) middle = i;
        }
        std::vector<float> boxes(anchors.size() * 12), scores(anchors.size(), -20);
        // A box 100 pixels of the detector's 224 across, its hips at its middle and its circle's point above them.
        boxes[middle * 12 + 2] = boxes[middle * 12 + 3] = 100;
        boxes[middle * 12 + 7] = -40;
        scores[middle] = Logit(score_);
        return {{"Identity", {}, boxes}, {"Identity_1", {}, scores}};
    }

    int runs = 0;

private:
    float score_;
};

/// The body's 39 points of a person standing with their arms down, in the landmark network's 256 pixels, facing the
/// camera or read from behind (the person's left on the picture's left).
inline std::vector<Vec2> Skeleton(bool facingCamera) {
    // Of each pair, the person's left, which faces the camera on the picture's right.
    const std::vector<std::pair<int, Vec2>> pairs = {
        {1, {6, 34}},    {2, {8, 34}},    {3, {10, 34}},   {7, {16, 38}},   {9, {6, 48}},    {11, {30, 70}},
        {13, {37, 100}}, {15, {40, 128}}, {17, {41, 136}}, {19, {39, 137}}, {21, {38, 134}}, {23, {17, 140}},
        {25, {18, 190}}, {27, {18, 236}}, {29, {18, 242}}, {31, {20, 248}}};
    std::vector<Vec2> points(39, Vec2{128, 140});
    points[0] = {128, 40};
    for (const auto& [left, at] : pairs) {
        // The eyes and ears run 1-3 and 4-6, the rest in pairs of left and right.
        const int right = left <= 3 ? left + 3 : left + 1;
        const float across = facingCamera ? at.x : -at.x;
        points[left] = {128 + across, at.y};
        points[right] = {128 - across, at.y};
    }
    points[33] = {128, 140};
    points[34] = {128, 40};
    return points;
}

/// A pose landmark network that reads the skeleton in each crop, as surely as it is told pass by pass. Each reading
/// lies a centimetre further from the camera than the last, which tells them apart.
class StandInBody final : public Network {
public:
    StandInBody(std::vector<float> presences, bool facingCamera)
        : presences_(std::move(presences)), points_(Skeleton(facingCamera)), facingCamera_(facingCamera) {}

    std::vector<Tensor> Run(std::span<const float>, std::span<const int>) override {
        const float presence = presences_[std::min<size_t>(runs, presences_.size() - 1)];
        std::vector<float> picture, world;
        for (size_t i = 0; i < points_.size(); ++i) {
            // The face lies before the ears, nearer the camera when the person faces it.
            const bool face = i <= 6 || i == 9 || i == 10;
            const float depth = face ? (facingCamera_ ? -0.08f : 0.08f) : 0;
            // The body is turned a little, its right side (on the picture's left) nearer the camera, as a person
            // rarely stands square to it.
            const Vec2 at = points_[i];
            const float across = (at.x - 128) / 256, z = depth + 0.35f * across;
            picture.insert(picture.end(), {at.x, at.y, z * 256, 5, 5});
            world.insert(world.end(), {across, (at.y - 140) / 256, z + 0.01f * static_cast<float>(runs)});
        }
        ++runs;
        return {{"Identity", {}, picture}, {"Identity_1", {}, {presence}}, {"Identity_4", {}, world}};
    }

    int runs = 0;

private:
    std::vector<float> presences_;
    std::vector<Vec2> points_;
    bool facingCamera_;
};

/// A face network that finds a face on any head, looking at the camera or away from it, as surely as it is told.
class StandInFace final : public Network {
public:
    StandInFace(float presence, bool lookingAtCamera) : presence_(presence), looking_(lookingAtCamera) {}

    std::vector<Tensor> Run(std::span<const float>, std::span<const int>) override {
        std::vector<float> points(kFaceLandmarkCount * 3, 96);
        const auto put = [&](int i, float x, float y) { points[i * 3] = x, points[i * 3 + 1] = y; };
        // The face's left edge lies on the picture's right when it looks at the camera.
        put(454, looking_ ? 160 : 32, 96);
        put(234, looking_ ? 32 : 160, 96);
        put(10, 96, 20);
        put(152, 96, 170);
        return {{"conv2d_21", {}, points}, {"conv2d_31", {}, {Logit(presence_)}}};
    }

private:
    float presence_;
    bool looking_;
};

struct StandIns {
    StandInDetector* detector;
    StandInBody* body;
};

/// A pipeline on stand-in networks, without hands, and what it runs.
inline std::pair<std::unique_ptr<LandmarkPipeline>, StandIns> StandInPipeline(float detection,
                                                                              std::vector<float> presences,
                                                                              bool facingCamera = true,
                                                                              float face = 0.01f,
                                                                              bool faceLooksAtCamera = true) {
    LandmarkTracker::Options options;
    options.staticImageMode = true;
    options.maxNumHands = 0;
    auto detector = std::make_unique<StandInDetector>(detection);
    auto body = std::make_unique<StandInBody>(std::move(presences), facingCamera);
    const StandIns standIns{detector.get(), body.get()};
    LandmarkPipeline::Networks networks;
    networks.poseDetector = std::move(detector);
    networks.poseLandmarks = std::move(body);
    networks.faceLandmarks = std::make_unique<StandInFace>(face, faceLooksAtCamera);
    return {std::make_unique<LandmarkPipeline>(std::move(networks), options), standIns};
}

}  // namespace platform::tracking
