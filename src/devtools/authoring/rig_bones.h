#pragma once

#include <map>
#include <string>

#include "core/prelude.h"

/// What the skin and proportion tools ask of a rig.
namespace KuvoLab::RigBones {

/// The transforms below `root`, itself and inactive ones included, by name; the first of a name wins.
std::map<std::string, Ref<Transform>> ByName(const Transform& root);

/// Samples the rig's first clip at `time`; throws for a rig without one.
void SampleAt(Transform& rig, float time);

}  // namespace KuvoLab::RigBones
