#pragma once

#include "animation/curves/anim_chanel.h"
#include "core/events/event_key.h"
#include "core/events/event_param.h"

// The events of keyframe animation, with what their listeners take.
namespace Kuvo3::AnimEvent {

inline constexpr EventKey<int, Ref<Transform>, int> KEY_ALL{"KEY_ALL"};
inline constexpr EventKey<> END_DRAG{"END_DRAG"};
inline constexpr EventKey<> GLOBAL_END_DRAG{"GLOBAL_END_DRAG"};
inline constexpr EventKey<> START_DRAG{"START_DRAG"};
inline constexpr EventKey<EventParam&> KEY{"KEY"};
inline constexpr EventKey<float> PLAY_FRAME{"PLAY_FRAME"};  ///< The frame that the timeline shows now.
inline constexpr EventKey<bool, int> PLAY_ANIMATION{"PLAY_ANIMATION"};
inline constexpr EventKey<bool> PLAY_LISTEN{"PLAY_LISTEN"};
inline constexpr EventKey<EventParam&> DELETE_KEY{"DELETE_KEY"};
inline constexpr EventKey<> DELETE_ALL_KEY{"DELETE_ALL_KEY"};
inline constexpr EventKey<> SAVE_ANIMATION{"SAVE_ANIMATION"};
inline constexpr EventKey<std::string> READ_INSIDE_ANIMATION{"READ_INSIDE_ANIMATION"};  ///< A built-in clip's name.
inline constexpr EventKey<> START_DRAG_FRAME{"START_DRAG_FRAME"};
inline constexpr EventKey<> END_DRAG_FRAME{"END_DRAG_FRAME"};
inline constexpr EventKey<> SET_CURVE_TANGENT{"SET_CURVE_TANGENT"};
inline constexpr EventKey<> COPY_FRAME{"COPY_FRAME"};
inline constexpr EventKey<> DELETE_FRAME{"DELETE_FRAME"};
inline constexpr EventKey<> PASTE_FRAME{"PASTE_FRAME"};
inline constexpr EventKey<> ONRECORD{"RECORD_FRAME"};
inline constexpr EventKey<> DELETE_ALL_ANIM{"DELETE_ALL_ANIM"};
inline constexpr EventKey<int> SET_AUDIO{"SET_AUDIO"};
inline constexpr EventKey<> UPDATE_RELEATIVE_PATH{"UPDATE_RELEATIVE_PATH"};
/// A keyed channel that changes what is shown, with its new value.
inline constexpr EventKey<ANIM_CHANEL, float> PLAYING_EVENT{"PLAYING_EVENT"};

}  // namespace Kuvo3::AnimEvent
