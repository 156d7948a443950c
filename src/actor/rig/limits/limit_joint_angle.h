#pragma once

#include <map>

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"

namespace KuvoLab {

/// How far a joint swings each way and twists, in degrees. A hinge runs from `upLimit` to `leftLimit`.
struct BoneLimitInfo {
    float upLimit = 90, leftLimit = 90, downLimit = 90, rightLimit = 90;
    float twistLimit = 30;
    BonePath path = BonePath::None;
};

/// The rotation limit of one bone.
class LimitJointAngle final : public Component {
public:
    /// Whether the bone can have a limit: all but the eyes and the tips of fingers and toes.
    static bool Contains(BonePath path);

    /// The limits that all actors share.
    static std::map<BonePath, BoneLimitInfo>& GetBoneLimitInfo();
    /// Ignores the hips, and bones that have no limit.
    static void SetBoneLimitInfo(BonePath path, const BoneLimitInfo& info);
};

}  // namespace KuvoLab
