#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// The gizmo that moves, turns and scales the selection.
class ModelSublineCom final : public ComSingleton<ModelSublineCom> {
public:
    bool isChangeAxis = false;            ///< Drags move the pivot alone.
    bool isGlobalUniformScale = false;    ///< New objects scale evenly.
    Event<Ref<Transform>> onStartOpt;     ///< A drag has begun to move its target.
    Event<Ref<Transform>, Vec3> onInOpt;  ///< With the change of this frame.
    Event<Ref<Transform>> onEndOpt;
};

}  // namespace Kuvo3
