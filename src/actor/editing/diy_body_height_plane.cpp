/*
 * Builds a height ruler from a registered template, hangs it from an actor's head bone and reads
 * the height off its own position. Init finds the highest vertex of the undeformed meshes and puts
 * the plate just above it; ResetHeightByBlendsha later puts it above the same vertex as the
 * current shape has deformed it. The frame update undoes the scale and tilt inherited from the
 * head and renews the label, so the number follows the plate.
 */
#include "actor/editing/diy_body_height_plane.h"

#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/text.h"
#include "platform/geometry/primitives.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/locators/markers.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kTemplate = "kuvo3/heightplane/heightplane";

constexpr float kThickness = 0.01f;  // The ruler's own scale in y.
constexpr float kFirstGap = 0.01f, kGap = 0.02f;

void BuildLabel(SceneObject& content) {
    constexpr Vec2 kSize{170, 54};  // In the units of the lettering.
    const Ref<SceneObject> canvas = SceneObject::Create("Canvas", content.GetTransform());
    canvas->AddComponent<Canvas>()->mode = Canvas::Mode::World;
    canvas->GetTransform().SetLocal({kUp * 0.055f, {}, kOne * 0.0011f});

    const Ref<SceneObject> image = SceneObject::Create("Image", canvas->GetTransform());
    MeshRenderer& badge = AddMarkerBadge(*image, "bg", {0.12f, 0.13f, 0.16f, 0.92f}, kSize.y / 2);
    badge.materials[0]->SetFloat("_Rim", 2);
    badge.materials[0]->SetVector("_Size", {kSize.x, kSize.y, 0, 0});
    badge.GetTransform().SetLocal({kForward * 5, {}, {kSize.x, kSize.y, 1}});

    Text& text = *SceneObject::Create("heightTe", image->GetTransform())->AddComponent<Text>();
    text.fontSize = 30;
    text.alignment = {0.5f, 0.5f};
    text.wrap = false;
    text.catchesPointer = false;
}

void BuildRuler(SceneObject& root) {
    SceneObject& plate = AddMarkerShape(root, "plate", MakeCubeMesh(), {0.3f, 0.62f, 1});
    plate.GetTransform().SetLocalScale({0.26f, 0.4f, 0.26f});
    const Ref<SceneObject> content = SceneObject::Create("content", root.GetTransform());
    // Cancels the flattening that UpdateHeightShow applies to the root: 0.01 * 100 = 1, so the
    // label below keeps its proportions. Both sides have to use kThickness.
    content->GetTransform().SetLocalScale({1, 1 / kThickness, 1});
    BuildLabel(*content);
}

}  // namespace

void RegisterHeightRulerTemplate() { Resources::RegisterTemplate(kTemplate, BuildRuler); }

Ref<DiyBodyHeightPlane> DiyBodyHeightPlane::Create(ArchiveActor& actor) {
    const Ref<Animator> animator = actor.GetComponentInChildren<Animator>();
    if (!animator || !animator->GetBone(HumanBone::Head)) throw Error("\"{}\" has no head to measure", actor.GetName());
    const auto ruler = Resources::Instantiate(kTemplate)->AddComponent<DiyBodyHeightPlane>();
    ruler->Init(actor);
    return ruler;
}

void DiyBodyHeightPlane::Init(ArchiveActor& measured) {
    actor = measured;
    canvas = GetTransform().Find("content/Canvas");
    text = canvas->Find("Image/heightTe")->GetComponent<Text>();

    const Animator& animator = *measured.GetComponentInChildren<Animator>();
    actRoot = animator.GetBone(HumanBone::Hips)->Parent();
    GetTransform().SetParent(animator.GetBone(HumanBone::Head));
    FindTopVertex();
    if (binSmr) PlaceAbove(binSmr->mesh->positions[binIndex], kFirstGap);
    UpdateHeightShow();
}

void DiyBodyHeightPlane::FindTopVertex() {
    // Starting from 0 means that a mesh lying wholly at or below its own zero level is never
    // chosen. Between meshes of equal height the first one found stays.
    float top = 0;
    for (const Ref<SkinnedMeshRenderer>& skin : actor->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (!skin->mesh) continue;
        const std::vector<Vec3>& positions = skin->mesh->positions;
        const auto highest = std::ranges::max_element(positions, {}, &Vec3::y);
        if (highest == positions.end() || highest->y <= top) continue;
        top = highest->y;
        binSmr = skin;
        binIndex = static_cast<int>(highest - positions.begin());
    }
}

void DiyBodyHeightPlane::ResetHeightByBlendsha() {
    // The top may have been on a hairstyle that has since been taken off.
    if (!binSmr) FindTopVertex();
    // The index was found in the undeformed mesh and is used here on the deformed positions, so
    // both lists must number their vertices alike.
    if (binSmr) PlaceAbove(At(binSmr->Deformed()->positions, binIndex), kGap);
}

void DiyBodyHeightPlane::PlaceAbove(Vec3 vertex, float gap) {
    GetTransform().SetPosition(binSmr->GetTransform().TransformPoint(vertex) + kUp * gap);
}

float DiyBodyHeightPlane::GetHeight() const {
    // Rounds to whole millimetres before going to centimetres: a difference of 1.6237 gives
    // 1623.7, then 1624, then 162.4.
    return Round((GetTransform().Position().y - actRoot->Position().y) * 1000) / 10;
}

void DiyBodyHeightPlane::UpdateHeightShow() {
    // Stores the new height and compares it with the former one in a single step, so the text is
    // formatted again only after a change.
    if (const float height = GetHeight(); std::exchange(shownHeight_, height) != height) {
        text->SetText(fmt::format("{}cm", height));
    }
    Transform& plate = GetTransform();
    const Vec3 headScale = plate.Parent()->WorldScale();
    const bool isFlat = headScale.x * headScale.y * headScale.z == 0;
    // Dividing by the head's scale cancels it: under a head scaled by 2 the plate gets 0.5, 0.005,
    // 0.5 and still measures 1, 0.01, 1 in the world. A head flattened to zero on some axis would
    // mean a division by zero, so the plate is shrunk to nothing instead.
    plate.SetLocalScale(isFlat ? kZero : Vec3{1, kThickness, 1} / headScale);
    plate.SetRotation({});
    if (const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera()) {
        // Comes after the plate has been levelled, because turning the plate also turns the canvas
        // below it.
        canvas->SetRotation(camera->GetTransform().Rotation());
    }
}

}  // namespace Kuvo3
