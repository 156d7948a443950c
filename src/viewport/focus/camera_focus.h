#pragma once

#include "viewport/focus/camera_settings.h"

namespace Kuvo3 {

/// Where a camera goes to frame a box without turning.
struct CameraFocus {
    /// A world box along the axes; one that holds nothing is not valid.
    struct Box {
        Vec3 center, size;
        bool isValid = false;
    };

    struct Data {
        Vec3 _cameraWorldPosition;  ///< Straight back from the box along the camera's forward axis.
        Vec3 _focusPoint;           ///< The centre of the box.
        float _focusPointOffset = 0;
    };

    /// The box's diagonal fills the camera's height at the distance found, and the settings' margin is added; the
    /// camera never comes nearer than its near plane.
    static Data CalculateFocusData(const Camera& camera, const Box& box, const CameraFocusSettings& focusSettings);
};

}  // namespace Kuvo3
