/*
 * Gives BoundBoxCom::DrawTargetBounds a body that only calls NotBuilt with its name.
 */
#include "core/not_built.h"
#include "viewport/bounds/bound_box_com.h"

namespace Kuvo3 {

void BoundBoxCom::DrawTargetBounds() { NotBuilt("BoundBoxCom::DrawTargetBounds"); }

}  // namespace Kuvo3
