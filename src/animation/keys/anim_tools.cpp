/*
 * Two entry points that each pass their own qualified name to NotBuilt and have an empty clip or
 * no value as result.
 */
#include "animation/keys/anim_tools.h"

#include "core/not_built.h"

namespace Kuvo3::AnimTools {

Shared<AnimationClip> DecodeAnimToAnimationClip(ArchiveBase&, const pb::KuvoAnim&) {
    NotBuilt("AnimTools::DecodeAnimToAnimationClip");
    return {};
}

std::optional<float> GetChannelValueNow(Transform&, ANIM_CHANEL, const std::string&) {
    NotBuilt("AnimTools::GetChannelValueNow");
    return std::nullopt;
}

}  // namespace Kuvo3::AnimTools
