/*
 * Groups the muscle names by bone in a table built once on first use, with the finger and eye
 * muscles gathered under a single bone each.
 */
#include "actor/poses/kuvo_pose_config.h"

#include "platform/humanoid/muscles.h"

namespace Kuvo3::KuvoPoseConfig {
namespace {

HumanBone RowOf(HumanBone bone) {
    if (bone == HumanBone::LeftEye || bone == HumanBone::RightEye) return HumanBone::Head;
    if (!IsLeftPalm(bone) && !IsRightPalm(bone)) return bone;
    // Finger bones come in threes. Offset 4 from the first is joint 1, and 4 - 1 + 2 = 5 is the
    // same finger's last bone.
    const int joint = (static_cast<int>(bone) - static_cast<int>(HumanBone::LeftThumbProximal)) % 3;
    return static_cast<HumanBone>(static_cast<int>(bone) - joint + 2);
}

}  // namespace

const std::map<HumanBone, std::vector<std::string>>& RouDic() {
    static const auto kTable = [] {
        std::map<HumanBone, std::vector<std::string>> table;
        for (const Muscle& muscle : Muscles()) table[RowOf(muscle.bone)].push_back(muscle.name);
        return table;
    }();
    return kTable;
}

std::vector<std::string> GetRouList(HumanBone hb) {
    const auto row = RouDic().find(hb);
    return row == RouDic().end() ? std::vector<std::string>() : row->second;
}

}  // namespace Kuvo3::KuvoPoseConfig
