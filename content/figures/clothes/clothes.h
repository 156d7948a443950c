#pragma once

#include <vector>

#include "content/library.h"

namespace content {

inline constexpr std::string_view kClothesPackage = "cloth/cloth_ch_vriod_002";
/// The same pieces for the female CC body, which is the base body in another build: they follow its sliders.
inline constexpr std::string_view kCcClothesPackage = "cloth/cloth_ch_cc_002";

/// What the base body can wear, as the package of that library path: a blouse, a skirt, boots and a hairstyle. See
/// "docs/clothes.md".
void AddClothes(PackageWriter& package, std::string_view packagePath = kClothesPackage);

/// A piece's model in the package, and the path of its picture in the library without ".png", where the character
/// editor asks for it under the piece's part and name.
struct ClothIcon {
    std::string model, icon;
};
std::vector<ClothIcon> ClothIcons();

/// Where the hairstyle's bones are on the neutral body and at each end of each slider, as the bone mapper reads it.
std::string HairReference();

}  // namespace content
