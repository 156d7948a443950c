/*
 * Builds the parts that helper objects are drawn with, and turns and sizes a marker for its
 * viewer. Shapes and badges share one path, which hangs an unshadowed mesh child under the parent
 * and leaves the caller to colour its material.
 */
#include "scene/locators/markers.h"

#include "platform/geometry/primitives.h"
#include "platform/rendering/line_renderer.h"

namespace Kuvo3 {
namespace {

constexpr float kScalePerMetre = 0.05f;

MeshRenderer& AddMesh(SceneObject& parent, std::string name, Shared<Mesh> mesh, std::string_view shader) {
    const Ref<SceneObject> child = SceneObject::Create(std::move(name), parent.GetTransform());
    child->SetLayer(parent.Layer());
    MeshRenderer& renderer = *child->AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    // Each child gets a material of its own, so colouring one marker leaves the others as they
    // are.
    renderer.materials = {MakeShared<Material>(shader)};
    renderer.castShadows = false;
    return renderer;
}

}  // namespace

LineRenderer& AddMarkerLine(SceneObject& object, float width, Color color) {
    LineRenderer& line = *object.AddComponent<LineRenderer>();
    line.materials = {MakeShared<Material>("Kuvo/VertexColor")};
    line.startWidth = line.endWidth = width;
    line.startColor = line.endColor = color;
    return line;
}

SceneObject& AddMarkerShape(SceneObject& parent, std::string name, Shared<Mesh> mesh, Color color) {
    MeshRenderer& shape = AddMesh(parent, std::move(name), std::move(mesh), "Kuvo/MarkerShape");
    shape.materials[0]->SetMainColor(color);
    return shape.GetObject();
}

MeshRenderer& AddMarkerBadge(SceneObject& parent, std::string name, Color color, float cornerRadius) {
    MeshRenderer& badge = AddMesh(parent, std::move(name), MakeQuadMesh(), "Kuvo/MarkerBadge");
    badge.materials[0]->SetColor("_InnerColor", color);
    badge.materials[0]->SetFloat("_Radius", cornerRadius);
    return badge;
}

void FaceViewer(Transform& marker, Vec3 viewer) {
    const Vec3 toViewer = viewer - marker.Position();
    // This fixes only where the y axis points; the turn about that axis is left open.
    marker.SetRotation(Quat::FromTo(kUp, Normalize(toViewer)));
    // The scale grows with the distance: 10 away gives 0.5, and 20 away gives 1.
    marker.SetLocalScale(kOne * (kScalePerMetre * Length(toViewer)));
}

}  // namespace Kuvo3
