#include <limits>

#include "common/utils/hierarchy.h"
#include "core/layers.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/renderer.h"
#include "scene/locators/archive_locator.h"
#include "scene/paths/archive_path.h"
#include "viewport/drawing/ext_vector3.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

/// What surface and vertex snaps see: the scene's models. Cameras, lights, locators, paths, notes, points and wind
/// zones are taken by a tap through unseen shapes around their markers, which are no surface to stand an object on.
constexpr LayerMask kSnapLayers =
    kRaycastLayers & ~MaskOf(Layer::kCamera, Layer::kLight, Layer::kPath, Layer::kLocator, Layer::kNote3D, Layer::kGrid,
                             Layer::kIkHandles, Layer::kFkHandles, Layer::kGizmo, Layer::kAxisCube, kUiLayer);

/// The nearest multiple of the grid's cell, halves to even.
float SnapToCell(float value) {
    constexpr float cell = SceneLine::_cellSizeX;
    return std::nearbyint(value / cell) * cell;
}

/// Where a move along one handle that points along no world axis lands: on its own line, at a whole number of cells
/// along it, counted from the world's origin. A handle of a turned object in its own space would otherwise take the
/// object off the line it points along, onto the world's grid beside it.
Vec3 OnCellsAlong(Vec3 position, Vec3 free, Vec3 direction) {
    const Vec3 axis = Normalize(direction);
    return position + axis * (SnapToCell(Dot(free, axis)) - Dot(position, axis));
}

/// The mesh as drawn: a posed figure's vertices are where its pose has taken them.
Shared<const Mesh> MeshOf(const SceneObject& object) {
    if (const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>()) return renderer->mesh;
    if (const Ref<SkinnedMeshRenderer> skin = object.GetComponent<SkinnedMeshRenderer>()) return skin->Deformed();
    return nullptr;
}

}  // namespace

Vec3 ModelSublineCom::GetNearPos(const std::vector<Vec3>& posArr, Vec3 oPos, Vec3 mPos, Quat qua, Vec3 scale) {
    Vec3 nearest;
    float best = std::numeric_limits<float>::max();
    for (const Vec3 vertex : posArr) {
        const Vec3 placed = oPos + qua * (scale * vertex);
        const float distance = Distance(placed, mPos);
        if (distance < best) {
            best = distance;
            nearest = placed;
        }
    }
    return nearest;
}

bool ModelSublineCom::MovesWithTarget(const Transform& tran) const {
    if (!targetObj) return false;
    if (tran.IsChildOf(targetObj)) return true;
    // The other objects selected with the target follow its drag, and so does what hangs on them.
    for (const Shared<ObjTranInfo>& entry : World::Com<ObjSelectCom>()->selectTranList) {
        if (entry->transform && tran.IsChildOf(entry->transform)) return true;
    }
    return false;
}

bool ModelSublineCom::IsTargetHit(const RayHit& hit) const {
    if (!hit.collider) return false;
    const Ref<GoEntity> owner = KuvoUtils::GetComponentIgnoreActiveInParent<GoEntity>(hit.collider->GetTransform());
    // What moves with the target moves as much as the target's own shape does.
    return owner && MovesWithTarget(owner->GetTransform());
}

bool ModelSublineCom::CanSnapOnto(const Transform& tran) const {
    // Hidden objects take no snap, as their colliders take no ray. While the pivot is adjusted, what hangs on the
    // object is held where it stands.
    if (!tran.GetObject().IsActiveInHierarchy() || &tran == targetObj.Get()) return false;
    return isChangeAxis || !MovesWithTarget(tran);
}

void ModelSublineCom::GetNearHit(Vec3 mPos, const std::vector<RayHit>& hits, std::optional<RayHit>& hit) const {
    float best = std::numeric_limits<float>::max();
    for (const RayHit& candidate : hits) {
        if (IsTargetHit(candidate)) continue;
        const float distance = Distance(candidate.point, mPos);
        if (distance < best) {
            best = distance;
            hit = candidate;
        }
    }
}

void ModelSublineCom::TranslatePositionByMagnetism(Vec3 mPos, Vec3 movement, const Ray& mRay) {
    Transform& target = *targetObj;
    const auto placeAt = [&](Vec3 position) {
        target.SetPosition(position);
        pivotPoint = position;
    };
    const pb::TranInfo::MagnetismType type = isGlobalUniformMove ? pb::TranInfo::Ctrl : magnetismType();
    const Vec3 p = target.Position();
    // A grid step takes the gizmo along. One that does not follow its target, as when the drag of a held object went
    // on with its holder, stays where it was taken on that object rather than leaping to the holder.
    const auto stepTo = [&](Vec3 position) {
        target.SetPosition(position);
        pivotPoint = isUpdatePos ? target.Position() : pivotPoint + (target.Position() - p);
    };
    const bool any = nearAxis == Axis::Any;
    // The grid steps the target by the pointer's travel, from where it was taken; outside a drag there is no such
    // place, and the pointer's own position is snapped.
    if (freePosition_) *freePosition_ += movement;
    const Vec3 free = freePosition_.value_or(mPos);
    if (type == pb::TranInfo::Grid || type == pb::TranInfo::Ctrl) {
        Vec3 other1, other2;
        const Vec3 handle = GetNearAxisDirection(other1, other2, nearAxis);
        const bool alongWorldAxis = nearAxis == Axis::X   ? ExtVector3::IsParallel(handle, kRight, 1e-8f)
                                    : nearAxis == Axis::Y ? ExtVector3::IsParallel(handle, kUp, 1e-8f)
                                    : nearAxis == Axis::Z ? ExtVector3::IsParallel(handle, kForward, 1e-8f)
                                                          : true;
        if (!alongWorldAxis) return stepTo(OnCellsAlong(p, free, handle));
    }
    switch (type) {
        case pb::TranInfo::Grid: {
            const Vec3 snapped{nearAxis == Axis::X || any ? SnapToCell(free.x) : p.x,
                               any                   ? 0
                               : nearAxis == Axis::Y ? SnapToCell(free.y)
                                                     : p.y,
                               nearAxis == Axis::Z || any ? SnapToCell(free.z) : p.z};
            return stepTo(snapped);
        }
        case pb::TranInfo::Ctrl: {
            Vec3 snapped = p;
            for (const auto& [axis, index] : {std::pair{Axis::X, 0}, {Axis::Y, 1}, {Axis::Z, 2}}) {
                if (nearAxis == axis || any) snapped[index] = SnapToCell(free[index]);
            }
            return stepTo(snapped);
        }
        case pb::TranInfo::Vertex: {
            // An object snaps to the first mesh behind itself and what hangs on it: those corners move with it and
            // would have it hop between them from frame to frame. A pivot moves alone, and may snap to its object's own
            // corners.
            ohterHit.reset();
            for (const RayHit& hit : RaycastAll(mRay, kInfinity, kSnapLayers)) {
                if (!isChangeAxis && IsTargetHit(hit)) continue;
                ohterHit = hit;
                break;
            }
            if (!ohterHit || !ohterHit->collider) return;
            const Transform& shape = ohterHit->collider->GetTransform();
            const Shared<const Mesh> mesh = MeshOf(shape.GetObject());
            if (!mesh || mesh->positions.empty()) return;
            placeAt(GetNearPos(mesh->positions, shape.Position(), mPos, shape.Rotation(), shape.WorldScale()));
            return;
        }
        case pb::TranInfo::Locator: {
            float l_minDis = std::numeric_limits<float>::max();
            Ring::Get().Execute<ArchiveLocator>([&](ArchiveLocator& locator) {
                if (!CanSnapOnto(locator.GetTransform())) return;
                const Vec3 position = locator.GetTransform().Position();
                const float distance = Distance(position, mPos);
                if (distance < l_minDis) {
                    l_minDis = distance;
                    placeAt(position);
                }
            });
            return;
        }
        case pb::TranInfo::Surface: {
            const std::vector<RayHit> hits = RaycastAll(mRay, 100, kSnapLayers);
            if (!hits.empty()) GetNearHit(mPos, hits, ohterHit);
            if (ohterHit && ohterHit->collider) placeAt(ohterHit->point);
            return;
        }
        case pb::TranInfo::Line: {
            float p_minDis = std::numeric_limits<float>::max();
            Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
                // A path without points has no line to snap to.
                if (path.points.empty() || !CanSnapOnto(path.GetTransform())) return;
                const Vec3 onLine = path.GetLineNearPos(mRay);
                const float distance = Distance(onLine, mPos);
                if (distance < p_minDis) {
                    p_minDis = distance;
                    placeAt(onLine);
                }
            });
            return;
        }
        default:
            target.Translate(movement, Space::World);
            pivotPoint += movement;
            return;
    }
}

}  // namespace Kuvo3
