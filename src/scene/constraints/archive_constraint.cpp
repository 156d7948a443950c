#include "scene/constraints/archive_constraint.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveConstraint::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveConstraint::Unpack"); }

}  // namespace Kuvo3
