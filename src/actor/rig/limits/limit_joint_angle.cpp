#include "actor/rig/limits/limit_joint_angle.h"

#include "platform/base/engine_local.h"

namespace KuvoLab {
namespace {

struct Limits {
    std::map<BonePath, BoneLimitInfo> limitDic;

    Limits() {
        for (int number = 0; number < static_cast<int>(BonePath::End); ++number) {
            const auto path = static_cast<BonePath>(number);
            if (LimitJointAngle::Contains(path)) limitDic[path].path = path;
        }
    }
};

}  // namespace

bool LimitJointAngle::Contains(BonePath path) {
    if (path <= BonePath::None || path >= BonePath::LeftEye) return false;
    const int digitJoint = static_cast<int>(path) - static_cast<int>(BonePath::LeftHandIndex1);
    return digitJoint < 0 || digitJoint % 4 != 3;
}

std::map<BonePath, BoneLimitInfo>& LimitJointAngle::GetBoneLimitInfo() { return EngineLocal<Limits>().limitDic; }

void LimitJointAngle::SetBoneLimitInfo(BonePath path, const BoneLimitInfo& info) {
    if (path != BonePath::Hips && Contains(path)) GetBoneLimitInfo()[path] = info;
}

}  // namespace KuvoLab
