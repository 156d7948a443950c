/*
 * Playing a point here only passes a name to NotBuilt.
 */
#include "animation/points/point3d_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

void Point3DCom::PlayPoint(ArchivePoint&) { NotBuilt("Point3DCom::PlayPoint"); }

}  // namespace Kuvo3
