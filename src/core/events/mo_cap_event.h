/*
 * Defines the choices of a motion-capture session and the typed keys that announce them, so that a
 * post with the wrong kind of choice does not compile.
 */
#pragma once

#include "core/events/event_key.h"

namespace platform {
class RawImage;
}

namespace Kuvo3 {

enum class MocapType { None, BODY, FACE, HAND };
enum class MocapBodyType { None, All, Head, Spine, LeftArm, RightArm, LeftLeg, RightLeg };
enum class MocapHandType { None, All, LeftHand, RightHand };
/// Where the pictures come from.
enum class MocapWay { Photo, Video, Camera };

}  // namespace Kuvo3

/// The motion-capture views.
namespace Kuvo3::MoCapEvent {
// Both arguments have the same type, so the compiler cannot notice when a post or a listener swaps
// them.
inline constexpr EventKey<Ref<RawImage>, Ref<RawImage>> OPEN_MOCAP{"OPEN_MOCAP"};
inline constexpr EventKey<> CLOSE_MOCAP{"CLOSE_MOCAP"};
inline constexpr EventKey<bool> PAUSE_MOCAP{"PAUSE_MOCAP"};
inline constexpr EventKey<MocapType> CHANGE_MOCAP_TYPE{"CHANGE_MOCAP_TYPE"};
inline constexpr EventKey<MocapWay> CHANGE_MOCAP_WAY{"CHANGE_MOCAP_WAY"};
// Carries one enum value and one flag, so changing several parts one by one takes a post for each.
inline constexpr EventKey<MocapBodyType, bool> CHANGE_MOCAP_BODY{"CHANGE_MOCAP_BODY"};
inline constexpr EventKey<MocapHandType, bool> CHANGE_MOCAP_HAND{"CHANGE_MOCAP_HAND"};
inline constexpr EventKey<bool> CHANGE_MOCAP_FACE{"CHANGE_MOCAP_FACE"};
inline constexpr EventKey<int> CHANGE_MOCAP_CAM{"CHANGE_MOCAP_CAM"};
}  // namespace Kuvo3::MoCapEvent
