#pragma once

#include <array>
#include <vector>

#include "platform/scene/transform.h"

namespace platform {

enum class LimbId { LeftArm, RightArm, LeftLeg, RightLeg };
inline constexpr int kLimbCount = 4;

/// The bones that the biped solvers move.
struct BipedReferences {
    struct LimbBones {
        Ref<Transform> shoulder;  ///< Only arms have one, and not all.
        Ref<Transform> upper, lower, tip;

        void Describe(Fields& fields);
    };

    Ref<Transform> root, pelvis, head;
    /// From the bottom up to the chest. A spine of one bone is followed by the neck.
    std::vector<Ref<Transform>> spine;
    std::vector<Ref<Transform>> eyes;
    std::array<LimbBones, kLimbCount> limbs;  ///< By `LimbId`.

    /// From the first humanoid animator at or below `root`, active or not. Without one, only `root` is filled in.
    static BipedReferences Detect(Transform& root);

    /// Whether the pelvis, a spine and all limbs are there.
    bool IsFilled() const;

    void Describe(Fields& fields);
};

}  // namespace platform
