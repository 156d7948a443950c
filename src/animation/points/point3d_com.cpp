#include "animation/points/point3d_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void Point3DCom::LoadContent(const std::string&) { NotBuilt("Point3DCom::LoadContent"); }

}  // namespace Kuvo3
