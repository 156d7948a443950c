#pragma once

#include "core/events/event_key.h"

/// The sound that the editor plays along.
namespace KuvoLab::AudioEvent {
/// Drops the sound that is set for playback.
inline constexpr EventKey<> CLEAR_AUDIO_CLIP{"CLEAR_AUDIO_CLIP"};
}  // namespace KuvoLab::AudioEvent
