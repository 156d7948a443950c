#pragma once

#include "core/events/event_key.h"

/// What augmented-reality mode says and asks. The switches carry the `optBool` of the host's `ArOperation`.
namespace KuvoLab::AREvent {
inline constexpr EventKey<> OPEN_AR{"OPEN_AR"};
inline constexpr EventKey<> CLOSE_AR{"CLOSE_AR"};
inline constexpr EventKey<> RECORD{"RECORD"};  ///< A photo.
inline constexpr EventKey<bool> AR_EDIT{"AR_EDIT"};
inline constexpr EventKey<bool> VIDEO_RECORD{"VIDEO_RECORD"};              ///< Start or stop a video.
inline constexpr EventKey<Ref<Transform>> RefreshSelect{"RefreshSelect"};  ///< Something was selected by a tap.
inline constexpr EventKey<> AR_MOCAP{"AR_MOCAP"};
inline constexpr EventKey<> AR_EDIT_REALEASE{"AR_EDIT_REALEASE"};
inline constexpr EventKey<bool> AR_HEAD{"AR_HEAD"};              ///< The selected figure looks at the device, or stops.
inline constexpr EventKey<> AR_LOCATE{"AR_LOCATE"};              ///< Place the scene anew.
inline constexpr EventKey<bool> AR_BACKGROUND{"AR_BACKGROUND"};  ///< The camera's picture, or the sky, behind it.
inline constexpr EventKey<bool> AR_ISMAX{"AR_ISMAX"};            ///< Full size, or a tenth.
inline constexpr EventKey<bool> AR_ISANIM{"AR_ISANIM"};
inline constexpr EventKey<bool> AR_ISSHADOW{"AR_ISSHADOW"};
inline constexpr EventKey<bool> AR_HEAD_STATUS{"AR_HEAD_STATUS"};  ///< Whether the selected figure looks at the device.
}  // namespace KuvoLab::AREvent
