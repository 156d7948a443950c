#include "posing/capture/limb_depth.h"

#include <array>
#include <limits>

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
                                        float aspect, float fieldOfView) {
    std::vector<Landmark> body(world.begin(), world.end());
    const float scale = PictureScale(world, picture, aspect);
    if (scale <= 0) return body;

    // Each point lies on its line of sight, at a depth from the camera: `from + towards * depth`. From afar the lines
    // run straight away from the picture; through a lens they fan out from the camera, and the hips lie as far from it
    // as the trunk's scale in the picture says.
    struct Sight {
        Vec3 from, towards;
        float depth = 0;
        Vec3 Point() const { return from + towards * depth; }
    };
    std::array<Sight, kPoseLandmarkCount> sights;
    const bool isFromAfar = fieldOfView <= 0;
    const float focal =
        isFromAfar ? 0 : std::max(aspect, 1.0f) / 2 / std::tan(ToRadians(Clamp(fieldOfView, 1, 170)) / 2);
    const float hipsDepth = isFromAfar ? 0 : focal / scale;
    // A point is never taken to lie at the camera or behind it.
    const float nearest = isFromAfar ? -std::numeric_limits<float>::infinity() : 0.05f * hipsDepth;
    const Vec2 hips = (Across(picture, kLeftHip, aspect) + Across(picture, kRightHip, aspect)) * 0.5f;
    const Vec2 middle{aspect / 2, 0.5f};
    for (int i = 0; i < kPoseLandmarkCount; ++i) {
        const Vec2 seen = Across(picture, i, aspect);
        Sight& sight = sights[i];
        if (isFromAfar) {
            const Vec2 across = (seen - hips) * (1 / scale);
            sight = {{across.x, across.y, 0}, {0, 0, 1}};
        } else {
            const Vec2 across = (seen - middle) * (1 / focal);
            sight = {{}, {across.x, across.y, 1}};
        }
        sight.depth = std::max(hipsDepth + world[i].z, nearest);
    }
    for (const LimbChain& limb : kLimbChains) {
        for (const auto& [from, to] : {std::pair{limb.root, limb.middle}, std::pair{limb.middle, limb.tip}}) {
            // Where the far end's line of sight lies the segment's length from the near end: at two depths, or at
            // none when the line passes further off, and then the nearest is taken.
            const float length = Distance(At(world, from), At(world, to));
            const Vec3 near = sights[from].Point();
            Sight& far = sights[to];
            const Vec3 off = far.from - near;
            const float a = Dot(far.towards, far.towards), b = Dot(far.towards, off);
            const float room = b * b - a * (Dot(off, off) - length * length);
            const float closest = -b / a, spread = std::sqrt(std::max(0.0f, room)) / a;
            const float guessed = near.z + world[to].z - world[from].z;
            const float depth = std::max(Clamp(guessed, closest - spread, closest + spread), nearest);
            const float moved = depth - far.depth;
            far.depth = depth;
            if (to != limb.tip) continue;
            for (const int point : limb.withTip) {
                if (point >= 0) sights[point].depth = std::max(sights[point].depth + moved, nearest);
            }
        }
    }
    const Vec3 hipsAt = (sights[kLeftHip].Point() + sights[kRightHip].Point()) * 0.5f;
    for (int i = 0; i < kPoseLandmarkCount; ++i) {
        const Vec3 p = sights[i].Point() - hipsAt;
        body[i].x = p.x;
        body[i].y = p.y;
        body[i].z = p.z;
    }
    return body;
}

std::vector<Landmark> BodyWithDepthFromPicture(const TrackedLandmarks& found) {
    if (found.pose.empty() || found.poseInPicture.size() != found.pose.size()) return found.pose;
    return RebuildLimbDepths(found.pose, found.poseInPicture, found.pictureAspect);
}

}  // namespace KuvoLab
