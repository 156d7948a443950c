#pragma once

#include <utility>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"

namespace platform {
class Camera;
class Mesh;
class RectTransform;
class Text;
}  // namespace platform

namespace Kuvo3::Test {

/// Marks each vertex of its object's mesh with a tiny sphere, labels those near the camera with their indices on the
/// screen, and lists the indices of those in view while Space is held. The spheres and labels go with the script.
class DisplayVertexIndices final : public Component {
public:
    /// Where the labels are drawn: a rectangle on a canvas; the editor's top layer when there is none.
    Ref<Transform> labelParent;
    Ref<SceneObject> targetMeshObject;
    float displayDistance = 1;
    int fontSize = 12;
    Color textColor{1, 0, 0, 1};
    Shared<Mesh> mesh;
    std::vector<Vec3> vertices;
    Ref<Camera> cam;
    std::vector<int> objList;
    std::vector<Ref<SceneObject>> markers;

    /// The indices of the vertices that lie in the camera's view, in order.
    std::vector<int> VisibleIndices() const;
    /// The labels that the screen shows: each vertex near the camera, at its point in the camera's picture, in pixels
    /// from the top left.
    std::vector<std::pair<int, Vec2>> Labels();
    /// The labels as they are shown, one text each.
    std::vector<Ref<Text>> ShownLabels() const;

private:
    void OnStart() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Where the camera's picture lies on the screen.
    Rect PictureOnScreen() const;

    Ref<RectTransform> labelRoot_;
    std::vector<Ref<Text>> labels_;
};

}  // namespace Kuvo3::Test
