#pragma once

#include <string>

namespace Kuvo3 {
class ArchiveActor;
}

namespace KuvoLab {

/// The figure as the library names it, numbered to tell two of the same apart ("CC基准女性#5"); the scene's name for
/// her where her package names her not. This is how the editor names a figure to the user wherever it lists figures.
std::string FigureName(const Kuvo3::ArchiveActor& actor);

}  // namespace KuvoLab
