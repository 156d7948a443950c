#include "scene/archive/archive_base.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveBase::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveBase::Unpack"); }

}  // namespace Kuvo3
