#pragma once

#include <vector>

#include "core/prelude.h"

namespace Kuvo3 {

/// The on-screen control of the AR root, on the root's plane: a small centre disc that moves it, a translucent disc
/// while nothing hangs on it yet, and an outer ring that turns it. Radii are shares of the outer radius.
struct ArControlShape {
    static constexpr float kCentre = 0.1f, kFillOuter = 0.95f;
    /// The pointer zones are larger than what is drawn, so that a finger finds them.
    static constexpr float kMoveZone = 0.5f, kRotateZone = 1.3f;

    enum class Zone { None, Move, Rotate };

    /// Which part a point on the plane is over, at `distance` from the centre.
    static constexpr Zone ZoneAt(float distance, float outerRadius) {
        if (distance < outerRadius * kMoveZone) return Zone::Move;
        if (distance < outerRadius * kRotateZone) return Zone::Rotate;
        return Zone::None;
    }
};

/// Appends the triangles of a disc around `centre`, facing along `normal`.
void AddDisc(Vec3 centre, Vec3 normal, float radius, std::vector<Vec3>& triangles);
/// The same for the ring between the two radii.
void AddRing(Vec3 centre, Vec3 normal, float outer, float inner, std::vector<Vec3>& triangles);

}  // namespace Kuvo3
