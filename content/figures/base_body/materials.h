#pragma once

#include "content/figures/base_body/surface.h"
#include "platform/graphics/material.h"

namespace content::base_body {

inline constexpr Color kHair = Color::FromBytes(112, 82, 70);
inline constexpr Color kSkinShadowTint{0.9f, 0.77f, 0.76f}, kSkinOutline{0.42f, 0.27f, 0.25f};

/// An iris is dark under the lid and glows below; its rim and its pupil are inked.
struct IrisPalette {
    Color top, bottom, glow, ink;
};
inline constexpr IrisPalette kBlueIris{Color::FromBytes(44, 66, 92), Color::FromBytes(104, 176, 190),
                                       Color::FromBytes(176, 222, 216), Color::FromBytes(30, 40, 58)};

/// With its catchlights.
Image PaintIris(const IrisPalette& palette);

/// One for each `SurfacePart`, with the skins painted for `surface`, of that form.
std::vector<Shared<Material>> MakeMaterials(const Shape& surface, BodyForm form = BodyForm::Female);

}  // namespace content::base_body
