/*
 * Computes a framing position from the camera's field of view and forward axis without moving the
 * camera.
 */
#include "viewport/focus/camera_focus.h"

#include <cmath>

#include "platform/rendering/camera.h"

namespace Kuvo3 {

CameraFocus::Data CameraFocus::CalculateFocusData(const Camera& camera, const Box& box,
                                                  const CameraFocusSettings& focusSettings) {
    const float diagonal = Length(box.size);
    const float halfFov = ToRadians(camera.fieldOfView * 0.5f);
    // Half the diagonal over the tangent of half the angle: a diagonal of 2 at 90 degrees gives 1
    // / 1 = 1 before the margin.
    float distance = diagonal * 0.5f / std::tan(halfFov) + focusSettings.FocusDistanceAdd();
    if (camera.nearPlane > distance) distance = camera.nearPlane;
    Data data;
    data._focusPoint = box.center;
    data._cameraWorldPosition = box.center - camera.GetTransform().Forward() * distance;
    data._focusPointOffset = Distance(data._cameraWorldPosition, data._focusPoint);
    return data;
}

}  // namespace Kuvo3
