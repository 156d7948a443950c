#pragma once

#include "core/world/go_entity.h"

namespace Kuvo3 {

/// Selects and frames a new object, as far as the preferences ask for that. Does nothing for one that is gone.
void PresentNewObject(Ref<GoEntity> entity);

/// The same, after the user has put the object down when new objects are to follow the pointer.
void PlaceNewObject(Ref<GoEntity> entity);

}  // namespace Kuvo3
