#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/curve.h"
#include "platform/base/resource.h"

namespace platform {

/// Curves, each filed under the path of an object below the animated one ("" is that object itself) and the name of a
/// property. A `ClipSampler` or a `ClipPlayer` poses a hierarchy with them. These properties have an effect:
///
/// - "localPosition.x" to ".z", and "localScale.x" to ".z".
/// - "localEulerAngles.x" to ".z", in degrees, and "localRotation.x" to ".w", which win where an object has both.
/// - "blendShape." and the name of a shape of the object's skinned mesh, from 0 to 100.
///
/// All others are kept, count towards the length, and are otherwise ignored.
class AnimationClip final : public Resource {
public:
    struct Channel {
        std::string property;
        Curve curve;

        void Describe(Fields& fields);
    };

    /// The curves of one object.
    struct Track {
        std::string path;
        std::vector<Channel> channels;

        void Describe(Fields& fields);
    };

    /// For whoever counts in frames. Sampling is continuous.
    float frameRate = 24;
    /// Whether times outside the clip wrap around instead of holding its ends.
    bool loop = false;

    /// Replaces the curve that is there. An empty curve removes it.
    void SetCurve(std::string_view path, std::string_view property, const Curve& curve);
    void ClearCurves();

    const std::vector<Track>& Tracks() const { return tracks_; }

    /// The time of the last key, in seconds.
    float Length() const;

    void Describe(Fields& fields);

private:
    std::vector<Track> tracks_;
    mutable float length_ = 0;
    mutable uint64_t lengthVersion_ = 0;
};

}  // namespace platform
