/*
 * Poses the object from what its model brings along instead of from keys: a named clip is sampled
 * at a given time, and the particle emitters below it are moved to one. Searches for players and
 * emitters include inactive children.
 */
#include "animation/keys/anim_com.h"
#include "platform/animation/clip_player.h"
#include "platform/ik/full_body_ik.h"
#include "platform/particles/particle_emitter.h"

namespace Kuvo3 {

void AnimCom::PlayInsideClip(const std::string& name, float time) {
    // An unknown name or an entry without a clip also ends the call, before the solver's weight is
    // touched.
    if (insideAnimatorClips.empty()) return;
    const Ref<ClipPlayer> player = GetAnimationCom();
    const auto found = insideAnimatorClips.find(name);
    if (found == insideAnimatorClips.end() || !found->second) return;
    // The model's own clip poses it; the keyed solver must not pull it back.
    if (animateik) animateik->weight = 0;
    clipSampler_.Sample(*found->second, player->GetTransform(), time);
}

std::optional<std::vector<Shared<AnimationClip>>> AnimCom::GetInsideClips() const {
    // Nullopt means that there is no player at all; a player whose states hold no clips gives an
    // empty list.
    const Ref<ClipPlayer> player = _animCom ? _animCom : GetComponentInChildren<ClipPlayer>(Inactive::Include);
    if (!player) return std::nullopt;
    std::vector<Shared<AnimationClip>> clips;
    for (const ClipState& state : player->States()) {
        if (state.clip) clips.push_back(state.clip);
    }
    return clips;
}

Ref<ParticleEmitter> AnimCom::GetMainParticle() const {
    return GetComponentInChildren<ParticleEmitter>(Inactive::Include);
}

void AnimCom::PlayParticles(float time, bool loop) {
    for (const Ref<ParticleEmitter>& emitter : GetComponentsInChildren<ParticleEmitter>(Inactive::Include)) {
        emitter->settings.loop = loop;
        emitter->Seek(time);
    }
}

}  // namespace Kuvo3
