#include "animation/keys/anim_tools.h"

#include "core/not_built.h"

namespace Kuvo3::AnimTools {

Shared<AnimationClip> DecodeAnimToAnimationClip(ArchiveBase&, const pb::KuvoAnim&) {
    NotBuilt("AnimTools::DecodeAnimToAnimationClip");
    return {};
}

}  // namespace Kuvo3::AnimTools
