#include "actor/editing/edit_mode_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void EditModeCom::SetCurData(const pb::DiyActorParamPrefab&) { NotBuilt("EditModeCom::SetCurData"); }

}  // namespace Kuvo3
