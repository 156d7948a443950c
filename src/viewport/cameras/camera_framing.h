#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "messages/Operation.pb.h"

namespace Kuvo3::CameraFraming {

/// What `sType` frames: the selection, everything that may be selected and is shown, the actors with that index (all
/// of them for -1) for their face or a hand, or the object with that index. Only active objects count; `Auto` is the
/// selection, or everything when nothing is selected.
std::vector<Ref<Transform>> GetBoxSelectList(pb::UpdateBoxShow::ShowType sType, int index);

/// Has the free virtual camera named `cName`, or the current one for an empty name, frame that list. A target
/// camera frames nothing.
void UpdateBoxSelect(pb::UpdateBoxShow::ShowType sType, std::string cName, int index);

/// The selection, or with nothing selected what the page's picture shows of the scene: the figures and props that
/// may be selected and are shown, or everything when there are none. Lights and cameras draw nothing of their own,
/// and a sun above the scene would leave the figures small in the middle of the view.
std::vector<Ref<Transform>> WhatIsDrawn();

/// Has the current camera frame `WhatIsDrawn` so that it fills the view.
void FrameWhatIsDrawn();

}  // namespace Kuvo3::CameraFraming
