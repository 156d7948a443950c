/*
 * Sums up light from all directions in nine colours, from which `At` computes the light on a
 * surface by its normal. `Gradient` solves for them from three colours, while `Surroundings`
 * averages the texels of a cubemap. Both must produce terms in the order of `Basis`, since `At`
 * pairs them by index.
 */
#include "platform/rendering/ambient_light.h"

namespace platform {
namespace {

constexpr int kConstant = 0, kY = 2, kYSquared = 7;

std::array<float, 9> Basis(Vec3 n) {
    return {1, n.x, n.y, n.z, n.x * n.y, n.y * n.z, n.z * n.x, n.y * n.y, n.x * n.x - n.z * n.z};
}

}  // namespace

AmbientLight AmbientLight::Gradient(Vec3 sky, Vec3 equator, Vec3 ground) {
    AmbientLight light;
    // Facing up, y and y² are 1 and the terms add up to `sky`; facing down, to `ground`; sideways,
    // only `equator` is left.
    light.terms[kConstant] = ToVec4(equator);
    light.terms[kY] = ToVec4((sky - ground) / 2);
    light.terms[kYSquared] = ToVec4((sky + ground) / 2 - equator);
    return light;
}

// A projection onto spherical harmonics. Each factor is a harmonic's normalisation times the share of its band that
// survives the cosine lobe: 1, 2/3 and 1/4. The harmonic about the pole is y² - 1/3.
AmbientLight AmbientLight::Surroundings(const Cubemap::Faces& faces) {
    constexpr float kFactors[] = {1, 2, 2, 2, 15 / 4.0f, 15 / 4.0f, 15 / 4.0f, 45 / 16.0f, 15 / 16.0f};
    AmbientLight light;
    float total = 0;
    for (int face = 0; face < std::ssize(faces); ++face) {
        const FloatImage& image = faces[face];
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Vec3 point = Cubemap::Direction(face, {(x + 0.5f) / image.width, (y + 0.5f) / image.height});
                // A texel covers less of the sphere towards the corners of its face, being further
                // away and seen at a slant.
                const float length = Length(point), solidAngle = 1 / (length * length * length);
                std::array<float, 9> harmonics = Basis(point / length);
                harmonics[kYSquared] -= 1 / 3.0f;
                const Vec4 color = ToVec4(image.At(x, y).RGB() * solidAngle);
                for (size_t i = 0; i < harmonics.size(); ++i) light.terms[i] += color * harmonics[i];
                total += solidAngle;
            }
        }
    }
    for (size_t i = 0; i < light.terms.size(); ++i) light.terms[i] *= kFactors[i] * SafeReciprocal(total);
    // Moves the -1/3 of the polar harmonic into the constant, because `Basis` has plain y².
    light.terms[kConstant] -= light.terms[kYSquared] / 3;
    return light;
}

Vec3 AmbientLight::At(Vec3 normal) const {
    const std::array<float, 9> basis = Basis(normal);
    Vec4 sum;
    for (size_t i = 0; i < basis.size(); ++i) sum += terms[i] * basis[i];
    // The polynomial can dip below zero opposite a strong light.
    return Max(sum.XYZ(), kZero);
}

}  // namespace platform
