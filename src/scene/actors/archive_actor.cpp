#include "scene/actors/archive_actor.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveActor::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveActor::Unpack"); }

}  // namespace Kuvo3
