/*
 * Maps a point from 0 to 100 onto the longest run among a prop's emitters and seeks them to that
 * moment. Init must come first, since it measures that run.
 */
#include "actor/asset/kuvo_effect.h"

#include "platform/particles/particle_emitter.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void KuvoEffect::Init(std::vector<Ref<ParticleEmitter>> emitters) {
    psArr = std::move(emitters);
    psTimer = 0;
    for (const Ref<ParticleEmitter>& emitter : psArr) {
        // An emitter that runs 2 seconds with particles living up to 3 counts as 5.
        psTimer = std::max(psTimer, emitter->settings.duration + emitter->settings.lifetime.max);
        emitter->Stop();
    }
}

void KuvoEffect::PlayEfByPre(float t) {
    SetCurTimer(t);
    for (const Ref<ParticleEmitter>& emitter : psArr) {
        if (emitter) emitter->Seek(curTimer);
    }
}

void KuvoEffect::SetCurTimer(float t) { curTimer = std::clamp(t, 0.0f, 100.0f) / 100 * psTimer; }

float KuvoEffect::GetCurTimer() const { return psTimer > 0 ? std::clamp(curTimer / psTimer, 0.0f, 1.0f) * 100 : 0; }

void KuvoEffect::Describe(Fields& fields) {
    fields("psArr", psArr);
    fields("psTimer", psTimer);
    fields("curTimer", curTimer);
}

}  // namespace Kuvo3
