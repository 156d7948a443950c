#include "animation/keys/anim_com.h"
#include "platform/animation/clip_player.h"
#include "platform/ik/full_body_ik.h"
#include "platform/particles/particle_emitter.h"

namespace Kuvo3 {

void AnimCom::PlayInsideClip(const std::string& name, float time) {
    const Ref<ClipPlayer> player = GetComponentInChildren<ClipPlayer>(Inactive::Include);
    if (!player || player->States().empty()) return;
    const auto state = std::ranges::find(player->States(), name, &ClipState::name);
    if (state == player->States().end() || !state->clip) return;
    // The model's own clip poses it; the keyed solver must not pull it back.
    if (animateik) animateik->weight = 0;
    clipSampler_.Sample(*state->clip, player->GetTransform(), time);
}

void AnimCom::PlayParticles(float time, bool loop) {
    for (const Ref<ParticleEmitter>& emitter : GetComponentsInChildren<ParticleEmitter>(Inactive::Include)) {
        emitter->settings.loop = loop;
        emitter->Seek(time);
    }
}

}  // namespace Kuvo3
