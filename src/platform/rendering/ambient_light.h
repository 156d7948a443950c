#pragma once

#include <array>

#include "platform/graphics/texture.h"

namespace platform {

/// The light that a matt white surface gives back from its surroundings, as a quadratic polynomial of its normal.
/// That is enough for any surroundings, since such a surface blurs them so much. All colours are linear.
struct AmbientLight {
    /// The colours that multiply 1, x, y, z, xy, yz, zx, y² and x² - z². Their w is unused.
    std::array<Vec4, 9> terms{};

    static AmbientLight Flat(Vec3 color) { return Gradient(color, color, color); }
    /// The colours of surfaces that face up, sideways and down.
    static AmbientLight Gradient(Vec3 sky, Vec3 equator, Vec3 ground);
    static AmbientLight Surroundings(const Cubemap::Faces& faces);

    Vec3 At(Vec3 normal) const;
};

}  // namespace platform
