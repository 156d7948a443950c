#pragma once

namespace Kuvo3 {

/// Lets packages hold the components and records of figures, and makes the items of the starter library's
/// "engine/figures", such as "ik/STD_SKL", loadable as resources.
void RegisterFigureContent();

}  // namespace Kuvo3
