/*
 * Builds the prop that shows a camera in the scene: a mesh put together from coloured primitives,
 * a box collider to match it, and a two-point line that starts hidden. The builder loads its mesh
 * and material from Resources by key, so the registrations at the end of the file must have run
 * before the first camera is built from the template.
 */
#include "scene/cameras/camera_resources.h"

#include "common/models/marker_mesh.h"
#include "core/layers.h"
#include "platform/assets/record_file.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "platform/post/volume_profile.h"
#include "platform/rendering/line_renderer.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kModel = "kuvo3/Prop/camera_model";
constexpr Color kBodyColor = Color::FromBytes(150, 164, 186);
constexpr Color kTrimColor = Color::FromBytes(92, 102, 122);
constexpr Color kAccentColor = Color::FromBytes(96, 190, 255);

/// A film camera. All of it lies behind the origin, out of its own sight.
Shared<Mesh> MakeCameraModel() {
    // Both turns start from kUp, which is taken as the axis of the cylinders and cones: the lens
    // parts then lie along the line of sight and the reels across it.
    const Quat alongZ = Quat::FromTo(kUp, -kForward), alongX = Quat::FromTo(kUp, kRight);
    MarkerMesh model(kBodyColor, MarkerMesh::Shading::Modelled);
    model.Add(*MakeCubeMesh({0.11f, 0.13f, 0.22f}), {{0, 0, -0.21f}, {}});
    constexpr Vec3 kReels[] = {{0, 0.115f, -0.152f}, {0, 0.115f, -0.268f}};

    // A colour holds for the parts added after it, so moving an Add call past one of these
    // assignments repaints that part.
    model.color = kTrimColor;
    model.Add(*MakeConeMesh(0.062f, 0.14f, 20), {{0, 0, -0.004f}, alongZ});
    model.Add(*MakeCylinderMesh(0.038f, 0.05f, 20), {{0, 0, -0.08f}, alongZ});
    for (const Vec3 reel : kReels) model.Add(*MakeCylinderMesh(0.056f, 0.045f, 20), {reel, alongX});

    model.color = kAccentColor;
    model.Add(*MakeCylinderMesh(0.046f, 0.004f, 20), {{0, 0, -0.003f}, alongZ});
    // The hubs share the reels' centres but are 0.055 long against 0.045, so their ends are not
    // buried in the reels.
    for (const Vec3 reel : kReels) model.Add(*MakeCylinderMesh(0.016f, 0.055f, 12), {reel, alongX});
    return model.Finish();
}

SceneObject& AddPart(SceneObject& root, std::string name) {
    SceneObject& part = *SceneObject::Create(std::move(name), root.GetTransform());
    part.SetLayer(Layer::kCamera);
    return part;
}

void BuildCamera(SceneObject& root) {
    const Shared<Material> material = Resources::Load<Material>(kModel);

    SceneObject& model = AddPart(root, "camera");
    MeshRenderer& renderer = *model.AddComponent<MeshRenderer>();
    renderer.mesh = Resources::Load<Mesh>(kModel);
    renderer.materials = {material};
    renderer.castShadows = false;
    BoxCollider& collider = *model.AddComponent<BoxCollider>();
    // The collider is measured from the mesh, so the mesh must be assigned first, and a change to
    // the model's shape carries over to picking up hits.
    collider.SetCenter(renderer.mesh->LocalBounds().Center());
    collider.SetSize(renderer.mesh->LocalBounds().Size());

    LineRenderer& line = *AddPart(root, "lineRenderer").AddComponent<LineRenderer>();
    // The two ends get no positions here, which is why the line's object is switched off below
    // until it is given some.
    line.positions.resize(2);
    line.startWidth = line.endWidth = 0.008f;
    line.startColor = line.endColor = kAccentColor;
    line.materials = {material};
    line.GetObject().SetActive(false);
}

}  // namespace

void RegisterCameraResources() {
    Resources::RegisterTemplate("kuvo3/Prop/camera", BuildCamera);
    Resources::Register<Mesh>(kModel, MakeCameraModel);
    Resources::Register<Material>(kModel, [] { return MakeShared<Material>("Kuvo/VertexColor"); });
    RegisterRecordFiles<VolumeProfile>(".profile");
}

}  // namespace Kuvo3
