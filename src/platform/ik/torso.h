#pragma once

#include <array>

#include "platform/math/mat4.h"

// Shaping a torso takes two steps. Its four corners, the sockets of the limbs, first settle under what pulls on them
// as if joined by rods; then the hips and the spine are fitted to the corners. All is in world space.

namespace platform {

/// The roots of the left and right arm and of the left and right leg.
using Sockets = std::array<Vec3, 4>;

/// What acts on one socket.
struct SocketPull {
    Vec3 offset;  ///< A push at the start, which everything else may overrule.
    Vec3 position;
    float weight = 0;  ///< How firmly it is held at `position`.

    /// The limb draws the socket after a target that is out of its reach.
    Vec3 limbTarget;
    float limbLength = 0;
    float limbWeight = 0;
};

struct TorsoSettings {
    int iterations = 4;
    float stiffness = 0.5f;  ///< 1 leans and turns the torso as one piece; 0 leaves more to the spine.
    float hipsHold = 0;      ///< How firmly the hips stay where they are.
};

Sockets SettleSockets(const Sockets& sockets, const std::array<SocketPull, 4>& pulls, const TorsoSettings& settings);

struct Torso {
    static constexpr int kMaxSpine = 4;

    Pose hips;
    std::array<Pose, kMaxSpine> spine;  ///< From the bottom up. Each carries the next, and the last the arms.
    int spineCount = 0;
    Sockets sockets;
};

/// Places the hips and bends the spine so that the sockets come as near to `goals` as the bones allow.
Torso FitTorso(Torso torso, const Sockets& goals, const TorsoSettings& settings);

}  // namespace platform
