#pragma once

#include <functional>

#include "platform/base/scoped.h"

namespace Kuvo3 {

class CameraCom;

/// While the guard lives, the object that the view looks through stands under its own parent, where the end of the
/// look would leave it, so that what is written meanwhile records it there; the guard hands it back to the temporary
/// camera that carries it. Does nothing while nothing is looked through.
platform::ScopeExit<std::function<void()>> LendLookedThroughObject(const CameraCom& cameras);

}  // namespace Kuvo3
