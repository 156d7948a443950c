#include "viewport/bounds/bound_box.h"

#include "platform/base/hasher.h"
#include "platform/rendering/renderer.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

/// A mesh as it is drawn now, in the space of the object that draws it.
struct Shape {
    Ref<Transform> place;
    Bounds local;
};

/// The running meshes below `root`, skinned ones in their current pose. A figure's skin deforms against its own
/// object, so turning the whole figure leaves these shapes as they are and only moves their places.
std::vector<Shape> ShapesBelow(const Transform& root) {
    std::vector<Shape> shapes;
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        if (renderer->mesh) shapes.push_back({renderer->GetTransform(), renderer->mesh->LocalBounds()});
    }
    for (const Ref<SkinnedMeshRenderer>& renderer : root.GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (const Shared<const Mesh> posed = renderer->Deformed()) {
            shapes.push_back({renderer->GetTransform(), posed->LocalBounds()});
        }
    }
    return shapes;
}

/// Their box in the world as the places stand now; all zero when there are none.
Bounds WorldBoundsOf(const std::vector<Shape>& shapes) {
    if (shapes.empty()) return {};
    Bounds all = shapes.front().local.Transformed(shapes.front().place->LocalToWorld());
    for (const Shape& shape : shapes) all.Encapsulate(shape.local.Transformed(shape.place->LocalToWorld()));
    return all;
}

/// What the shapes are as the target sees them: a change of pose or of a mesh changes it, moving or turning the target
/// does not.
uint64_t FingerprintOf(const std::vector<Shape>& shapes, const Transform& target) {
    Hasher hasher;
    const Mat4 worldToTarget = target.WorldToLocal();
    for (const Shape& shape : shapes) {
        hasher.Add(shape.local.min, shape.local.max, worldToTarget * shape.place->LocalToWorld());
    }
    return hasher.Value();
}

}  // namespace

void BoundBox::SetShow(Ref<Transform> newTarget) {
    if (isUser) return;
    isUser = true;
    GetObject().SetActive(true);
    target = std::move(newTarget);
    UpdateShow();
}

void BoundBox::SetHide() {
    if (!isUser) return;
    isUser = false;
    GetObject().SetActive(false);
    target = nullptr;
}

void BoundBox::Measure() {
    Transform& box = GetTransform();
    // The shapes are taken before the turn, so that the skin is not deformed again for an unrotated figure.
    const std::vector<Shape> shapes = ShapesBelow(*target);
    shapesMeasured_ = FingerprintOf(shapes, *target);
    const Quat rotation = target->Rotation();
    target->SetRotation(Quat{});
    const Bounds bounds = WorldBoundsOf(shapes);
    centreInTarget_ = bounds.Center() - target->Position();
    box.SetLocalScale(bounds.Size());
    target->SetRotation(rotation);
    measuredScale_ = target->WorldScale();
}

void BoundBox::FollowCentre() { GetTransform().SetPosition(target->Position() + target->Rotation() * centreInTarget_); }

void BoundBox::UpdateShow() {
    if (!target) return;
    Measure();
    boundsSizeOffset = GetTransform().LocalScale() - target->WorldScale();
    GetTransform().SetRotation(target->Rotation());
    FollowCentre();
}

void BoundBox::KeepInStep() {
    if (!target) return;
    // A move or a turn only carries the box; a new size, a new pose or a new mesh fits it again.
    if (LengthSquared(target->WorldScale() - measuredScale_) > 1e-10f ||
        FingerprintOf(ShapesBelow(*target), *target) != shapesMeasured_) {
        Measure();
    }
    GetTransform().SetRotation(target->Rotation());
    FollowCentre();
}

void BoundBox::DrawTargetBounds() {
    if (!target) return;
    switch (World::Com<ModelSublineCom>()->transformType) {
        case pb::Move:
        case pb::Rotate:
            GetTransform().SetRotation(target->Rotation());
            FollowCentre();
            break;
        case pb::Scale:
            Measure();
            FollowCentre();
            break;
        default: break;
    }
}

}  // namespace Kuvo3
