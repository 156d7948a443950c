#pragma once

#include <optional>
#include <vector>

#include "platform/base/ordered_map.h"
#include "scene/archive/archive_base.h"
#include "scene/paths/path_line.h"

namespace platform {
class LineRenderer;
class MeshCollider;
}  // namespace platform

namespace Kuvo3 {

/// A motion path: a curve that the user taps out on the ground, and the objects that ride on it.
class ArchivePath final : public ArchiveBase {
public:
    ArchivePath();

    /// None, or a node followed by three entries per segment: outgoing handle, incoming handle, node. Nodes are
    /// children of the path, and handles of their node.
    std::vector<Ref<Transform>> points;

    pb::ArchiveNode Archive() override;
    /// The stored objects are bound, without being moved, once the load has made them all.
    void Unpack(const pb::ArchiveNode& node) override;

    // ---- Editing

    /// Selects the new path and begins adding points.
    void Create();
    /// From now until `AddFinish`, each tap on the ground adds a node.
    void AddPoint();
    void AddPoint(Vec3 position);
    void AddFinish();
    /// Takes the last node back. The last segment goes with both its nodes; a lone node stays.
    void Rollback();
    void Delete();

    /// Whether the control points are shown.
    bool EditEnable() const;
    void SetEditEnable(bool enable);

    /// Samples and draws the curve again, after control points have moved.
    void UpdateLineShow();
    /// Makes the line, as the view sees it now, the shape that is picked.
    void BakeMeshToCollider();

    // ---- The curve, in world space

    int CurveCount() const { return (static_cast<int>(points.size()) - 1) / 3; }
    /// By curve parameter, from 0 to 1. Throws when there is no segment.
    Vec3 GetPoint(float t) const;
    /// By fraction of the length, as last sampled.
    std::optional<LinePoint> GetLinePos(float pre) const { return line.At(pre); }
    Vec3 GetLineNearPos(const Ray& ray) const { return line.NearestTo(ray); }

    // ---- Bound objects

    /// Adds or replaces the binding, and moves all bound objects.
    void SetAnimTarget(Transform& target, pb::PathAnimData data);
    /// With `reset`, the object returns to the pose that it had before it was bound.
    void RemoveAnimTarget(Ref<Transform> target, bool reset);
    void ReplaceAnimTarget(Ref<Transform> oldTran, Ref<Transform> newTran);
    /// The live binding of that object, or null. Valid until a binding is added or removed.
    pb::PathAnimData* HasTarget(int tIndex);
    /// Puts every bound object at that percentage of the length.
    void SetAllPre(float value);
    /// Moves every object whose binding acts to its place on the path.
    void UpdateReleativePath();

private:
    void OnCreate() override;
    void LateUpdate() override;
    void OnEnableBindEvt() override;
    void OnDisableUnBindEvt() override;

    void OnClickDown(Vec3 screenPosition);
    void OnTouchMove(Vec3 position, Vec2 delta);

    Ref<Transform> AddNodeByPos(Vec3 position);
    Ref<Transform> AddHandleByPos(Vec3 position, Transform& node);
    void AddSegment(Vec3 outgoing, Vec3 incoming, Vec3 end);
    void KeepPoints(size_t count);
    void DragNewTangent(Vec3 node);
    void UpdateHandles();
    void RestoreBindings(const pb::PathExt& ext);

    Ref<MeshCollider> m_MeshCollider;
    Ref<LineRenderer> m_LineRenderer;
    Ref<SceneObject> nodePrefab, handlePrefab;
    Ref<SceneObject> lastHandle;  // The outgoing tangent of the last node, which has no segment yet.
    PathLine line;
    std::vector<Vec3> controls;  // The world positions of `points` when `line` was sampled.
    OrderedMap<Ref<Transform>, pb::PathAnimData> pathAnimTargetDic;
};

void RegisterPathTemplate();

}  // namespace Kuvo3
