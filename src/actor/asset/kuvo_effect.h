#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class ParticleEmitter;
}

namespace Kuvo3 {

/// Holds a prop's particles still at a chosen point of their run, so that smoke and sparks can be posed and keyed like
/// everything else. Points go from 0 to 100.
class KuvoEffect final : public Component {
public:
    std::vector<Ref<ParticleEmitter>> psArr;
    float psTimer = 0;   ///< Seconds until the last particle has gone.
    float curTimer = 0;  ///< The chosen point, in seconds.

    /// Takes the emitters over and stops them.
    void Init(std::vector<Ref<ParticleEmitter>> emitters);

    /// Chooses a point and shows it.
    void PlayEfByPre(float t);
    /// Only chooses it.
    void SetCurTimer(float t);
    /// 0 for an effect without length.
    float GetCurTimer() const;

    void Describe(Fields& fields) override;
};

}  // namespace Kuvo3
