#pragma once

// What the position pages read of the selection: its transform record as the channel box describes it, its uniform
// scale and the gizmo's pivot mode.

#include <optional>
#include <string>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab::SelectionState {

/// The record of the last selected entry; none when nothing is selected.
std::optional<pb::TranInfo> Record();
/// Whether the object that carries the selection tag scales evenly; false without one.
bool IsUniform();
/// Whether gizmo drags move the pivot alone.
bool IsAdjustingPivot();
/// Whether anything carries the selection tag.
bool HasSelection();

inline ButtonState Switch(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }

/// Posts a refresh of the button with that refresh id in a bottom row.
void RefreshById(int row, const std::string& id, const ButtonParams& parms);
/// A refresh record that carries only a start state, or only a label.
ButtonParams StateOnly(ButtonState state);
ButtonParams LabelOnly(std::string label);

}  // namespace KuvoLab::SelectionState
