#pragma once

#include "content/library.h"

namespace content {

/// The smooth-skinned figure that the character editor starts from.
void AddBaseBody(PackageWriter& package);

/// The other bodies that a new figure may start from: the same skin and rig in another build, which shows as body
/// sliders set away from 0. The editor reads and moves those sliders as for any body.
void AddVriodMaleBody(PackageWriter& package);
void AddVriodSlenderBody(PackageWriter& package);
void AddCcMaleBody(PackageWriter& package);
void AddCcFemaleBody(PackageWriter& package);

/// A body slider of a build, by its key, and where the build sets it, from -1 to 1.
struct BuildSetting {
    std::string_view slider;
    float value;
};

/// The build of a base body by its id; the neutral body has none.
std::span<const BuildSetting> BuildOf(std::string_view id);

}  // namespace content
