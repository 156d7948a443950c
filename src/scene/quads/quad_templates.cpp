/*
 * Builds quad objects in code and registers the builders under resource paths. A plane is a root
 * face with a collider and a second face behind it; a view layer is a UI rectangle with a raw
 * image. Two of the paths lead to the same plane builder.
 */
#include "core/layers.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "scene/quads/quad_com.h"

namespace Kuvo3 {
namespace {

void AddFace(SceneObject& object, const Shared<Mesh>& mesh, std::string_view shader) {
    object.SetLayer(Layer::kQuad);
    const auto renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->materials = {MakeShared<Material>(shader)};
    renderer->castShadows = false;
}

void BuildPlane(SceneObject& root) {
    const Shared<Mesh> square = MakeQuadMesh();
    AddFace(root, square, "Kuvo/Quad");
    const auto collider = root.AddComponent<MeshCollider>();
    collider->SetMesh(square);
    // The back face gets no collider of its own, so this one has to answer from both sides.
    collider->twoSided = true;

    // The same square, turned half round the vertical axis to face the other way, with its own
    // shader.
    const Ref<SceneObject> back = SceneObject::Create("QuadBack", root.GetTransform());
    back->GetTransform().SetLocalEulerAngles({0, 180, 0});
    AddFace(*back, square, "Kuvo/QuadBack");
}

void BuildViewLayer(SceneObject& root) {
    root.SetLayer(kUiLayer);
    // Placed by its lower left corner, as hosts and the plane it may turn into reckon its place.
    root.AddComponent<RectTransform>()->SetPivot({0, 0});
    root.AddComponent<RawImage>();
}

}  // namespace

void RegisterQuadTemplates() {
    Resources::RegisterTemplate("kuvo3/Quad/Quad", BuildPlane);
    Resources::RegisterTemplate("Shader/Painting/Quad3D", BuildPlane);
    Resources::RegisterTemplate("Shader/Painting/QuadUI", BuildViewLayer);
}

}  // namespace Kuvo3
