#include "scene/lights/archive_light.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ArchiveLight::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveLight::Unpack"); }

void ArchiveLight::HideShadows() { NotBuilt("ArchiveLight::HideShadows"); }

}  // namespace Kuvo3
