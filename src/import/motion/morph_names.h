#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "messages/pb.h"

namespace platform {
class SceneObject;
}

/// How the faces of an MMD motion find the blend shapes of a figure by name. A motion file holds 15 bytes of each
/// face's name, so a longer name arrives cut short and still names the shape that it begins.
namespace Kuvo3::MorphNames {

/// The bytes that a motion file holds for a face's name, in code page 932.
inline constexpr size_t kFileBytes = 15;

/// Whether `morph` is the name `shape`, or the part of it after a qualifier and a dot, cut to the bytes that a motion
/// file holds. A character cut in two is dropped whole, so a cut name fills the field or all but its last byte.
bool IsCutFrom(std::string_view shape, std::string_view morph);

/// Gives each of `shapes` that no face curve of the motion's root names whole the one face whose name is the shape's
/// own cut short, as a figure that plays the motion file does: that curve is renamed to the shape, or copied where it
/// drives a second one. A shape that two cut names begin takes neither; other curves are left as they are.
void FitFaceCurves(pb::KuvoAnim& anim, const std::vector<std::string>& shapes);
/// The same for the shapes of a figure's face, by the names that its keys give them.
void FitFaceCurves(pb::KuvoAnim& anim, const platform::SceneObject& figure);

}  // namespace Kuvo3::MorphNames
