#pragma once

#include <map>
#include <mutex>

#include "platform/audio/mixer.h"

namespace platform {

/// The sound device, which `AudioSource` opens when the first sound plays. Without one, nothing is heard and nothing
/// fails.
class Speakers {
public:
    Speakers();
    ~Speakers();

    /// Starts or updates the voice with that key. The device keeps its own position while that is close to the given
    /// one, because every correction is a click; `jump` insists.
    void Play(int key, const Voice& voice, bool jump);
    void Stop(int key);

private:
    void Fill(std::span<Vec2> output);

    bool initialized_ = false;
    uint32_t device_ = 0;
    std::mutex lock_;
    std::map<int, Voice> voices_;
};

}  // namespace platform
