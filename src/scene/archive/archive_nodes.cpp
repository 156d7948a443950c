/*
 * Works on stored nodes alone, without touching live objects: it sorts them for rebuilding and
 * reads or writes the placement of an object's root. Where that placement is kept depends on the
 * kind of node, and `RootPlacement` and `SetRootPlacement` choose the place by the same tests, so
 * a change to one must be made in the other.
 */
#include "scene/archive/archive_nodes.h"

#include "core/bus/protocal_tools.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

constexpr pb::NodeType kRebuildOrder[] = {pb::None,   pb::Actor,   pb::Prop,       pb::Camera, pb::Light,
                                          pb::Note3D, pb::Locator, pb::Quad,       pb::Effect, pb::Path,
                                          pb::Group,  pb::Scene,   pb::Constraint, pb::Adsorb};

std::optional<Placement> Read(const pb::NodeTransform& stored) {
    // All three parts must be there: a missing one would read as its default values and pass for a
    // real placement.
    if (!stored.has_position() || !stored.has_rotation() || !stored.has_scale()) return std::nullopt;
    return Placement{StructToVector3(stored.position()), StructToQuaternion(stored.rotation()),
                     StructToVector3(stored.scale())};
}

void Write(const Placement& placement, pb::NodeTransform& stored) {
    *stored.mutable_position() = Vector3ToStruct(placement.position);
    *stored.mutable_rotation() = QuaternionToStruct(placement.rotation);
    *stored.mutable_scale() = Vector3ToStruct(placement.scale);
}

/// Its `root` is the model's transform.
bool IsOfTargetCamera(const pb::ArchiveNode& node) { return node.type() == pb::Camera && node.has_axisoffset(); }

}  // namespace

int ArchiveNodeComparer::Rank(pb::NodeType type) {
    const auto place = std::ranges::find(kRebuildOrder, type);
    // The rank is the place in the list: `pb::None` gives 0, `pb::Actor` 1, `pb::Constraint` 12. A
    // kind that is not listed, such as `pb::Prefab`, gives -1 and so sorts even before `pb::None`.
    return place == std::end(kRebuildOrder) ? -1 : static_cast<int>(place - kRebuildOrder);
}

std::vector<const pb::ArchiveNode*> InRebuildOrder(const google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes) {
    // The pointers lead into `nodes`, which must outlive the result and keep its elements
    // meanwhile.
    std::vector<const pb::ArchiveNode*> ordered(nodes.pointer_begin(), nodes.pointer_end());
    std::ranges::stable_sort(ordered, [](const auto* a, const auto* b) { return ArchiveNodeComparer()(*a, *b); });
    return ordered;
}

std::optional<Placement> RootPlacement(const pb::ArchiveNode& node) {
    if (IsOfTargetCamera(node)) return Read(node.axisoffset());
    if (node.type() != pb::Actor) return Read(node.root());
    const auto actor = ExtensionOf<pb::ActorExt>(node);
    return actor ? Read(actor->parent()) : std::nullopt;
}

void SetRootPlacement(pb::ArchiveNode& node, const Placement& placement) {
    if (IsOfTargetCamera(node)) {
        Write(placement, *node.mutable_axisoffset());
    } else if (node.type() != pb::Actor) {
        if (node.has_root()) Write(placement, *node.mutable_root());
    } else if (auto actor = ExtensionOf<pb::ActorExt>(node)) {
        // `actor` is an unpacked copy, so the change reaches the node only when it is packed
        // again.
        Write(placement, *actor->mutable_parent());
        node.mutable_ext()->PackFrom(*actor);
    }
}

void SetRootPlacementInWorld(pb::ArchiveNode& node, const Transform& root) {
    // Without a parent the local transform is the world one already, so the node stays as it is.
    if (root.Parent()) SetRootPlacement(node, {root.Position(), root.Rotation(), root.WorldScale()});
}

Placement Combine(const Placement& outer, const Placement& inner) {
    // With an unrotated outer at (10, 0, 0) of scale 2, an inner at (1, 0, 0) of scale 3 comes to
    // (12, 0, 0) with scale 6. The outer rotation must stand on the left, as quaternion products
    // do not commute.
    return {Mat4::Trs(outer).TransformPoint(inner.position), outer.rotation * inner.rotation,
            outer.scale * inner.scale};
}

void AddOnce(google::protobuf::RepeatedPtrField<std::string>& ids, const std::string& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) *ids.Add() = id;
}

}  // namespace Kuvo3
