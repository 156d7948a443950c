#include "scene/constraints/archive_constraint.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveConstraint::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveConstraint::Unpack"); }

Ref<Transform> ArchiveConstraint::GetTargetTran() {
    NotBuilt("ArchiveConstraint::GetTargetTran");
    return nullptr;
}

void ArchiveConstraint::SetIsEdit(bool) { NotBuilt("ArchiveConstraint::SetIsEdit"); }

}  // namespace Kuvo3
