#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Marks the test actor whose solver the world-line control switches off. It has nothing of its own to play.
class KuvoPlayer final : public Component {
public:
    void Play() {}
    void Pause() {}
    void Stop() {}
};

}  // namespace Kuvo3
