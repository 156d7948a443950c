#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/animation/curve.h"

namespace Kuvo3 {

/// A short animation that a slider plays, bound to the bones of one object. Times are in seconds.
class Drive {
public:
    /// The time from which one curve of a bone moves on.
    using StartTime = std::function<float(Transform& bone, std::string_view property)>;

    /// Records for bones that the object lacks are left out. An animation that describes the humanoid it was made on
    /// is carried over to the axes of the object's own bones.
    Drive(const pb::KuvoAnim& animation, Transform& object);

    float Length() const { return length_; }

    /// Whether it has a curve that passes the test.
    bool MovesAny(const std::function<bool(Transform& bone, std::string_view property)>& test) const;

    /// Adds to the present pose what the animation does on its way to `to`. Only positions, Euler angles and scales
    /// count.
    void Advance(const StartTime& from, float to) const;

    /// Gives the bones and the blend shapes the animation's own values.
    void Show(float time) const;

private:
    struct Track {
        Ref<Transform> bone;
        std::array<Curve, 13> curves;  // Position, Euler angles, scale and quaternion.
        std::vector<std::pair<std::string, Curve>> shapes;
        // From the axes that the animation was made in to the bone's own, and to its parent's.
        Quat toBone, toParent;
        float travel = 1;  // Scales moves to the size of the body.
    };

    static void Retarget(Track& track, const pb::KuvoAnim& animation, const std::string& boneName);

    std::vector<Track> tracks_;
    float length_;
};

}  // namespace Kuvo3
