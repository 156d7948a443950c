#pragma once

#include "core/prelude.h"
#include "messages/Resources.pb.h"

namespace platform {
class AnimationClip;
}

namespace Kuvo3 {
class ArchiveBase;
}

namespace Kuvo3::AnimTools {

/// A new clip that plays the keys on that object.
Shared<AnimationClip> DecodeAnimToAnimationClip(ArchiveBase& archive, const pb::KuvoAnim& anim);

}  // namespace Kuvo3::AnimTools
