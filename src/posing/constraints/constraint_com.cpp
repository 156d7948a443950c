#include "posing/constraints/constraint_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<ArchiveConstraint> ConstraintCom::GetArchiveConstraint(int, pb::ConstraintType, const std::string&,
                                                           pb::CstBindTranType) {
    NotBuilt("ConstraintCom::GetArchiveConstraint");
    return nullptr;
}

void ConstraintCom::UpdateConstraintNode(int, const pb::ConstraintNode&) {
    NotBuilt("ConstraintCom::UpdateConstraintNode");
}

}  // namespace Kuvo3
