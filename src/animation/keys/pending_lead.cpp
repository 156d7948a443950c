/*
 * Both calls pass their name to NotBuilt and leave their arguments unread.
 */
#include "animation/keys/anim_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

void AnimCom::PlayInsideClip(const std::string&, float) { NotBuilt("AnimCom::PlayInsideClip"); }
void AnimCom::PlayParticles(float, bool) { NotBuilt("AnimCom::PlayParticles"); }

}  // namespace Kuvo3
