#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// A service without behaviour: relations between objects are kept by their constraints and paths.
class RelationCom final : public ComSingleton<RelationCom> {};

}  // namespace Kuvo3
