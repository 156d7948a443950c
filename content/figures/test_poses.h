#pragma once

#include "content/prelude.h"
#include "platform/humanoid/animator.h"

// Poses that try a figure's joints. They are for skeletons that rest in T-pose without rotations.

namespace content {

/// A deep crouch with raised arms and closed fists. The feet stay where they are.
void Crouch(Animator& figure);

/// Standing with the arms hanging.
void StandAtEase(Animator& figure);

}  // namespace content
