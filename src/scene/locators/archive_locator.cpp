/*
 * Builds the locator's cross, keeps its lines equally thin on screen, and saves and restores it as
 * an archive node. `BuildLocator` supplies the `LineRenderer` that `OnCreate` finds and `Update`
 * resizes by the distance to the main camera. Whether it shows depends on its own switch, its
 * display layer and the camera it may be the target of. Selecting it also reaches that camera and
 * the constraints aimed at it.
 */
#include "scene/locators/archive_locator.h"

#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/cameras/archive_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/locators/markers.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

constexpr float kViewDistance = 3;
constexpr float kWidthPerMetre = 0.001f;

void BuildLocator(SceneObject& root) {
    constexpr float kArm = 0.15f;
    root.SetLayer(Layer::kLocator);
    root.AddComponent<SphereCollider>()->SetRadius(kArm);
    LineRenderer& cross = AddMarkerLine(root, kWidthPerMetre * kViewDistance, {0.3f, 1, 0.45f, 1});
    cross.worldSpace = false;
    for (const Vec3 axis : {kRight, kUp, kForward}) {
        // One continuous line draws all three arms: centre, +0.15, -0.15 on each axis. Starting
        // again from the centre sends the line back along the arm just drawn, with no slanted
        // stroke between axes.
        cross.positions.insert(cross.positions.end(), {kZero, axis * kArm, axis * -kArm});
    }
}

}  // namespace

void RegisterLocatorTemplate() { Resources::RegisterTemplate("kuvo3/locator/locator", BuildLocator); }

ArchiveLocator::ArchiveLocator() { nodeType = pb::Locator; }

void ArchiveLocator::OnCreate() {
    GetObject().name = "定位器";
    lineRenderer = GetComponent<LineRenderer>();
}

void ArchiveLocator::Update() {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view || !lineRenderer) return;
    const float distance = Distance(view->GetTransform().Position(), GetTransform().Position());
    // Width grows with distance, so the lines look equally thick from near and far: 0.003 at 3
    // metres, 0.006 at 6.
    lineRenderer->startWidth = lineRenderer->endWidth = kWidthPerMetre * distance;
}

pb::ArchiveNode ArchiveLocator::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Locator);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    // The position goes in a second time in world terms, for `Unpack` to apply over the local one.
    node.mutable_ext()->PackFrom(ProtocalTools::Vector3ToStruct(GetTransform().Position()));
    return node;
}

void ArchiveLocator::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    if (!node.name().empty()) GetObject().name = node.name();
    Log("读取到定位器 : {} ==> {}", node.name(), GetName());
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    // Comes after the local transform, whose position it replaces; a node without it keeps the
    // local one.
    if (const auto position = ExtensionOf<pb::Position>(node)) {
        GetTransform().SetPosition(ProtocalTools::StructToVector3(*position));
    }
}

Ref<ArchiveCamera> ArchiveLocator::arCamera() {
    // Inactive ancestors count, since the camera's object may be switched off.
    if (!camera_) camera_ = GetComponentInParent<ArchiveCamera>(Inactive::Include);
    return camera_;
}

void ArchiveLocator::ShowAsCameraTarget(bool show) {
    // Remembered, so that a later `SetArchiveActive` does not bring the locator back while the
    // camera hides it.
    isHiddenByCamera_ = !show;
    GetObject().SetActive(show && tranInfo->active() && !ArchiveBase::IsHiddenByOthers());
}

void ArchiveLocator::SetArchiveActive(bool active, bool isHideInDisplayLayer) {
    ArchiveBase::SetArchiveActive(active, isHideInDisplayLayer || isHiddenByCamera_);
}

bool ArchiveLocator::IsHiddenByOthers() const { return isHiddenByCamera_ || ArchiveBase::IsHiddenByOthers(); }

void ArchiveLocator::OnArchiveSelect() {
    if (isCameraTarget && arCamera()) arCamera()->OnArchiveSelect();
    SetConstraintsEditing(true);
}

void ArchiveLocator::OnArchiveUnSelect() {
    SetConstraintsEditing(false);
    if (isCameraTarget && arCamera()) arCamera()->OnArchiveUnSelect();
}

void ArchiveLocator::SetConstraintsEditing(bool isEdit) const {
    Ring::Get().Execute<ArchiveConstraint>([&](ArchiveConstraint& constraint) {
        if (constraint.targetIndex == index) constraint.SetIsEdit(isEdit);
    });
}

void ArchiveLocator::Create() {
    // Moved first, because `Select` aims the view at the present position.
    GetTransform().SetPosition(kZero);
    Select();
}

void ArchiveLocator::Select() {
    const Ref<InputCom> input = World::Com<InputCom>();
    input->DoLookAt(GetTransform().Position(), kViewDistance, {}, true);
    input->SelectTargetObject(GetComponent<GoEntity>(), true, true, true);
}

void ArchiveLocator::Delete() {
    RemoveFromScene();
    // Taken after the removal, so that the snapshot shows the scene without this locator.
    World::Com<ArchiveCom>()->SceneSnapshot();
}

}  // namespace Kuvo3
