#include "scene/groups/archive_group.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveGroup::AddToGroup(Ref<ArchiveBase>) { NotBuilt("ArchiveGroup::AddToGroup"); }

}  // namespace Kuvo3
