#pragma once

// What the position pages read of the selection: its transform record as the channel box describes it, its uniform
// scale and the gizmo's pivot mode.

#include <optional>

#include "core/prelude.h"
#include "messages/Common.pb.h"

namespace KuvoLab::SelectionState {

/// The record of the last selected entry; none when nothing is selected.
std::optional<pb::TranInfo> Record();
/// Whether the object that carries the selection tag scales evenly; false without one.
bool IsUniform();
/// Whether gizmo drags move the pivot alone.
bool IsAdjustingPivot();
/// Whether anything carries the selection tag.
bool HasSelection();

}  // namespace KuvoLab::SelectionState
