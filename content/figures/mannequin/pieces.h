#pragma once

#include "content/figures/skeleton.h"

// The mannequin is drawn in millimetres, skeleton and all, and scaled to metres when it is put together. A head is
// 227 high, so the chin is at 1473, the nipples at 1247, the navel at 1040 and the crotch just below half the height.

namespace content::mannequin {

/// Its materials.
enum Wood { kMaple, kCherry };

inline constexpr Vec3 kBetweenEyes{0, 1588, 82};

/// The standard joints at the mannequin's proportions, and three for each toe.
Skeleton MakeSkeleton();

/// The toes in the order in which they hang under the toe base.
inline constexpr std::string_view kToeNames[] = {"Thumb", "Index", "Middle", "Pinky", "Ring"};

// Each is bound to its joints.

Shape HeadPiece(const Skeleton& skeleton);
/// The pelvis, the waist, the rib cage and the neck.
Shape Trunk(const Skeleton& skeleton);
/// With the hand.
Shape RightArm(const Skeleton& skeleton);
/// With the foot.
Shape RightLeg(const Skeleton& skeleton);

}  // namespace content::mannequin
