#pragma once

#include "core/prelude.h"

namespace platform {
class Animator;
class Mesh;
}  // namespace platform

namespace KuvoLab {

/// The stick figure of a humanoid as it stands now, for the pose guide of a figure that brings none of its own: a
/// spindle from each of its bones to the next one along the limb, each in a hue of its own, and from the head to each
/// eye. The mesh is in world space, so it holds for the one picture it is made for. Empty for a model that is not a
/// humanoid.
Shared<Mesh> PoseSticks(const Animator& animator);

}  // namespace KuvoLab
