#pragma once

#include "core/events/event_key.h"

/// The animation panels.
namespace KuvoLab::AnimateEvent {
/// Saves the animation. It is the animation components' `AnimEvent::SAVE_ANIMATION` by its text, so a post of it runs
/// their save.
inline constexpr EventKey<> SAVE_ANIMATION{"SAVE_ANIMATION"};
}  // namespace KuvoLab::AnimateEvent

/// The sound that the editor plays along.
namespace KuvoLab::AudioEvent {
/// Drops the sound that is set for playback.
inline constexpr EventKey<> CLEAR_AUDIO_CLIP{"CLEAR_AUDIO_CLIP"};
}  // namespace KuvoLab::AudioEvent
