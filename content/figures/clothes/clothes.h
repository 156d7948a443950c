#pragma once

#include "content/library.h"

namespace content {

inline constexpr std::string_view kClothesPackage = "cloth/cloth_ch_vriod_002";

/// What the base body can wear: a blouse, a skirt, boots and a hairstyle. See "docs/clothes.md".
void AddClothes(PackageWriter& package);

/// Where the hairstyle's bones are on the neutral body and at each end of each slider, as the bone mapper reads it.
std::string HairReference();

}  // namespace content
