#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/vocabulary/bone_path.h"

// The rows of the tables in "config/ik/" that all FK rigs share.

namespace KuvoLab {

/// What else is concerned when a bone is turned by its handle.
struct FK2IKConfig {
    std::string fkpath;               ///< The name of a `BonePath`.
    std::vector<std::string> iktype;  ///< The controls that act on the bone: they let go, and are keyed with it.
    std::vector<std::string> fktype;  ///< Further bones that are keyed with it.
};

/// The range of a bone's rotation channels, in degrees.
struct BoneLimitData {
    BonePath fkpath = BonePath::None;
    bool is_open = false;
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0, z_min = 0, z_max = 0;
    bool x_lock = false, y_lock = false, z_lock = false;
};

// clang-format off
/// The finger sliders.
enum class FingerType {
    l_open_close, l_in_out, l_thumb, l_index, l_middle, l_little, l_ring,
    r_open_close, r_in_out, r_thumb, r_index, r_middle, r_little, r_ring,
};
// clang-format on

std::span<const std::string_view> NamesOf(FingerType);

struct FingerConfig {
    std::string name;          ///< Of a `FingerType`.
    std::vector<int> fingers;  ///< The muscles that its slider moves.
};

}  // namespace KuvoLab
