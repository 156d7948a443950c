#include "viewport/gizmo/ext_transform.h"

#include "core/not_built.h"

namespace Kuvo3::ExtTransform {

void SetHighlightShow(Transform&) { NotBuilt("ExtTransform::SetHighlightShow"); }

}  // namespace Kuvo3::ExtTransform
