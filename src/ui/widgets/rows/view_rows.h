#pragma once

#include <span>

#include "core/prelude.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

class ButtonGroup;

/// An empty button row in the template's place `place`, from its left edge, as wide as it, scrolling when its buttons
/// need more.
Ref<ButtonGroup> MakeRowIn(Ref<Transform> place);

/// Replaces the row's buttons, its window sized to its place as the place is now laid out.
void FillRow(ButtonGroup& row, std::span<const ButtonParams> buttons);

}  // namespace KuvoLab
