#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class LineRenderer;
class Mesh;
class MeshRenderer;
}  // namespace platform

// What the scene's helper objects (locators, paths, winds, notes and points) are drawn with. Markers ignore the scene's
// lights and cast no shadows. A new child takes the layer of its parent.

namespace Kuvo3 {

/// Gives the object a line, without points as yet.
LineRenderer& AddMarkerLine(SceneObject& object, float width, Color color);

/// A child that shows a solid shape.
SceneObject& AddMarkerShape(SceneObject& parent, std::string name, Shared<Mesh> mesh, Color color);

/// A child that shows a plate with round corners and a rim, whose "_InnerColor" is `color`. The plate faces -z and is
/// as large as the child's scale; one that is twice `cornerRadius` across is a disc.
MeshRenderer& AddMarkerBadge(SceneObject& parent, std::string name, Color color, float cornerRadius);

/// Turns the marker's y axis to the viewer, and scales it to keep its size on the screen.
void FaceViewer(Transform& marker, Vec3 viewer);

}  // namespace Kuvo3
