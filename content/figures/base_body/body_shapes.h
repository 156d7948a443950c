#pragma once

#include "content/figures/skeleton.h"

namespace content::base_body {

/// A change of proportions, with the blend shapes `key` + "_Pos" and `key` + "_Neg". It stretches some bones and what
/// they carry, and keeps the feet on the floor. The skin and the skeleton follow the same rule, so they cannot part.
struct BodySlider {
    std::string_view key;
    std::string_view label;  ///< Its name in the editor.
    /// What the bone grows by along each axis, as a fraction, at the positive extreme. Only the right side is asked.
    Vec3 (*growth)(HumanBone bone);
};

std::span<const BodySlider> BodySliders();

/// `HumanSkeleton` with the slider at `value`, from -1 to 1.
Skeleton ReshapedSkeleton(const BodySlider& slider, float value);

/// Gives the 18 body shapes to any mesh that is weighted to `HumanSkeleton`: the body, a garment, hair.
void AddBodyShapes(Mesh& mesh);

}  // namespace content::base_body
