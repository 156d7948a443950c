#pragma once

#include "core/world/com_singleton.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

// Objects stick to each other through constraints, which leaves these two with nothing to do.

class ArchiveAdsorb final : public ArchiveBase {};

class AdsorbCom final : public ComSingleton<AdsorbCom> {};

}  // namespace Kuvo3
