#pragma once

#include <utility>
#include <vector>

#include "core/prelude.h"
#include "platform/scene/layers.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

/// Shows or hides the bone overlay and the gizmo, and starts or ends the selection's editing, together: what a
/// picture of the scene alone must leave out.
void ShowEditingAids(bool show);

/// Keeps the editor's aids out of the picture while a recording films the scene: the bone overlay, the gizmo, the
/// selection's box marks, outlines and range lines, and the models of cameras, lights, paths and locators. The
/// selection's editing ends meanwhile, and the animated objects are told that the timeline is being driven, as a drag
/// of the playhead does. Everything comes back when it goes, however the recording ends.
class HiddenEditingAids {
public:
    HiddenEditingAids();
    ~HiddenEditingAids();
    HiddenEditingAids(const HiddenEditingAids&) = delete;
    HiddenEditingAids& operator=(const HiddenEditingAids&) = delete;

private:
    bool drewOverlays_ = true;
    std::vector<std::pair<Ref<Camera>, LayerMask>> masks_;  ///< Each filmed camera, and the layers it drew.
};

}  // namespace Kuvo3
