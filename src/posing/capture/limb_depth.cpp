#include "posing/capture/limb_depth.h"

#include <array>

namespace KuvoLab {
namespace {

constexpr int kLeftShoulder = 11, kRightShoulder = 12, kLeftHip = 23, kRightHip = 24;

/// A limb's joints from the body outwards, by their place in the tracker's lists, and the points that move with its
/// last joint (the fingers' and the foot's).
struct LimbChain {
    int root, middle, tip;
    std::array<int, 3> withTip;
};

/// The arms and the legs, the person's left first.
constexpr LimbChain kLimbChains[] = {
    {11, 13, 15, {17, 19, 21}},
    {12, 14, 16, {18, 20, 22}},
    {23, 25, 27, {29, 31, -1}},
    {24, 26, 28, {30, 32, -1}},
};

Vec3 At(std::span<const Landmark> points, int i) { return {points[i].x, points[i].y, points[i].z}; }

/// Where the picture shows a point, in picture heights.
Vec2 Across(std::span<const Landmark> picture, int i, float aspect) { return {picture[i].x * aspect, picture[i].y}; }

float Length2(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

float PictureScale(std::span<const Landmark> world, std::span<const Landmark> picture, float aspect) {
    if (std::ssize(world) < kPoseLandmarkCount || std::ssize(picture) < kPoseLandmarkCount) return 0;
    float scale = 0;
    for (const auto& [shoulder, hip] : {std::pair{kLeftShoulder, kLeftHip}, std::pair{kRightShoulder, kRightHip}}) {
        const float metres = Distance(At(world, shoulder), At(world, hip));
        const float seen = Length2(Across(picture, hip, aspect) - Across(picture, shoulder, aspect));
        if (metres > 1e-4f) scale = std::max(scale, seen / metres);
    }
    return std::isfinite(scale) ? scale : 0;
}

std::vector<Landmark> RebuildLimbDepths(std::span<const Landmark> world, std::span<const Landmark> picture,
                                        float aspect) {
    std::vector<Landmark> body(world.begin(), world.end());
    const float scale = PictureScale(world, picture, aspect);
    if (scale <= 0) return body;

    // Across the picture every point lies where it is seen, measured from the middle of the hips.
    const Vec2 hips = (Across(picture, kLeftHip, aspect) + Across(picture, kRightHip, aspect)) * 0.5f;
    for (int i = 0; i < kPoseLandmarkCount; ++i) {
        const Vec2 seen = (Across(picture, i, aspect) - hips) * (1 / scale);
        body[i].x = seen.x;
        body[i].y = seen.y;
    }
    for (const LimbChain& limb : kLimbChains) {
        for (const auto& [from, to] : {std::pair{limb.root, limb.middle}, std::pair{limb.middle, limb.tip}}) {
            const float length = Distance(At(world, from), At(world, to));
            const float across = Length2(Vec2{body[to].x - body[from].x, body[to].y - body[from].y});
            const float mostDepth = std::sqrt(std::max(0.0f, length * length - across * across));
            const float guessed = world[to].z - world[from].z;
            const float moved = body[from].z + std::clamp(guessed, -mostDepth, mostDepth) - body[to].z;
            body[to].z += moved;
            if (to != limb.tip) continue;
            for (const int point : limb.withTip) {
                if (point >= 0) body[point].z += moved;
            }
        }
    }
    return body;
}

std::vector<Landmark> BodyWithDepthFromPicture(const TrackedLandmarks& found) {
    if (found.pose.empty() || found.poseInPicture.size() != found.pose.size()) return found.pose;
    return RebuildLimbDepths(found.pose, found.poseInPicture, found.pictureAspect);
}

}  // namespace KuvoLab
