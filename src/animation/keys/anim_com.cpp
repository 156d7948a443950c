#include "animation/keys/anim_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<AnimCom> AnimCom::CheckAnimation(Transform&) {
    NotBuilt("AnimCom::CheckAnimation");
    return {};
}

void AnimCom::ReadAnim(const pb::KuvoAnim&, bool, bool, int, AnimType, bool) { NotBuilt("AnimCom::ReadAnim"); }

}  // namespace Kuvo3
