#pragma once

#include <array>
#include <map>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"
#include "platform/animation/curve.h"

namespace platform {
class RotationLimit;
}

namespace KuvoLab {

/// How far a joint swings each way and twists, in degrees; see `LimitToSpline` for the directions. A hinge runs from
/// `upLimit` to `leftLimit`.
struct BoneLimitInfo {
    float upLimit = 90, leftLimit = 90, downLimit = 90, rightLimit = 90;
    float twistLimit = 30;
    BonePath path = BonePath::None;
};

/// Puts a rotation limit on its bone, and feeds it from the table that all actors share.
class LimitJointAngle final : public Component {
public:
    Ref<RotationLimit> limitScript;
    BonePath path = BonePath::None;
    Quat originalLocalRotation;

    /// Whether the bone can have a limit: all but the eyes and the tips of fingers and toes.
    static bool Contains(BonePath bone);
    /// Knees, elbows, and the outer joints of fingers and toes. The others swing within a cone.
    static bool IsHinge(BonePath bone);

    /// The table. A change reaches an installed limit at its next `UpdateInfo`.
    static std::map<BonePath, BoneLimitInfo>& GetBoneLimitInfo();
    /// Ignores the hips, and bones that have no limit.
    static void SetBoneLimitInfo(BonePath bone, const BoneLimitInfo& info);

    /// The same swing towards up, left, down, right and up again.
    static std::array<CurveKey, 5> defaultKeys();

    /// Installs the limit about the present pose. Does nothing for a bone that can have none.
    void InitInfo(BonePath bone);
    void UpdateInfo();
    /// Holds the bone now, unless the limit is disabled.
    void UpdateLimit();
};

}  // namespace KuvoLab
