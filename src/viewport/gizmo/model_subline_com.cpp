#include "viewport/gizmo/model_subline_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ModelSublineCom::SetTarget(Ref<Transform>, std::vector<pb::SublineOptMode>, bool, bool) {
    NotBuilt("ModelSublineCom::SetTarget");
}

void ModelSublineCom::UpdatePivotPoint() { NotBuilt("ModelSublineCom::UpdatePivotPoint"); }

void ModelSublineCom::SetStartFollow() { NotBuilt("ModelSublineCom::SetStartFollow"); }
void ModelSublineCom::SetOptType(pb::SublineOptMode, bool) { NotBuilt("ModelSublineCom::SetOptType"); }

}  // namespace Kuvo3
