#pragma once

#include <optional>
#include <string>

#include "animation/curves/anim_chanel.h"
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

/// What the channel of the transform shows now; none when it cannot be read there.
std::optional<float> GetChannelValueNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName);

}  // namespace Kuvo3::AnimTools
