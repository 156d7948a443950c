#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/scoped.h"

namespace Kuvo3::BoneRoot {

/// What the name of a skeleton's root object contains, in props and actors alike.
inline constexpr std::string_view Name = "root_grp";

}  // namespace Kuvo3::BoneRoot

/// Searches, paths, layers and components in the hierarchy. A search that finds nothing gives an empty `Ref`.
namespace Kuvo3::KuvoUtils {

// ---- Names and paths

/// The first descendant of exactly that name, depth first, active or not.
Ref<Transform> FindDeepChild(const Transform& parent, std::string_view name);
/// The first direct child whose name contains the text.
Ref<Transform> GetChildByMapName(const Transform& parent, std::string_view text);

/// The names from below `root` down to `node`, joined by "/"; from the top of the scene when `root` is not above it.
/// Logs a missing node and gives the empty text for it.
std::string GetPath(Ref<const Transform> node, Ref<const Transform> root = nullptr);
/// The same, but empty for the ancestor itself.
std::string GetPathNameInParent(const Transform& node, Ref<const Transform> ancestor);

// ---- Parents

/// Whether `parent` is the node itself or one of its active ancestors.
bool HasParent(const Transform& node, Ref<const Transform> parent);

/// The child keeps its local values.
inline void SetParentNotChangeTran(Transform& child, Ref<Transform> parent) { child.SetParent(parent, Keep::Local); }

/// An active copy of `original` at the parent's origin, unturned and unscaled.
Ref<Transform> InstanChild(Transform& original, Ref<Transform> parent);

/// Each selected object with the list of itself and its active ancestors.
using AncestorLists = std::map<Ref<Transform>, std::vector<Ref<Transform>>>;

/// Whether every list holds the candidate; false when there are no lists.
bool IsComParent(Ref<Transform> candidate, const AncestorLists& lists);
/// The deepest transform that is in every list and is not itself selected.
Ref<Transform> GetComParent(const AncestorLists& lists);

/// Sorts by depth, shallowest first. Only active objects count towards a depth.
void SortParent(std::vector<Ref<Transform>>& transforms);
/// Sorts in the same way and returns the first.
Ref<Transform> GetRootParent(std::vector<Ref<Transform>>& transforms);

// ---- One object as seen from another, whether or not they are related

/// The offset in world units along the parent's axes.
Vec3 GetRelativePos(const Transform& parent, const Transform& child);
/// Euler angles in [0, 360).
Vec3 GetRelativeRotate(const Transform& parent, const Transform& child);
/// 0 on an axis along which the parent has no extent.
Vec3 GetRelativeScale(const Transform& parent, const Transform& child);

// ---- Layers

/// Moves the active objects at and below `root` to the layer.
void ChangeSelfAndChildLayer(const Transform& root, int layer);

/// The same, but objects that carry a `T` go to `layerOfT`.
template <class T>
void ChangeSelfAndChildLayer(const Transform& root, int layer, int layerOfT) {
    for (const Ref<Transform>& node : root.GetComponentsInChildren<Transform>()) {
        node->GetObject().SetLayer(node->GetComponent<T>() ? layerOfT : layer);
    }
}

// ---- Components

/// The object's `T`, added when it has none.
template <class T>
Ref<T> CheckGetComponent(const Transform& node) {
    return node.GetObject().GetOrAddComponent<T>();
}

/// Destroys the object's `T`, if it has one: at the end of the frame, or at once.
template <class T>
void CheckRemoveComponent(const Transform& node) {
    if (const Ref<T> component = node.GetComponent<T>()) component->Destroy();
}
template <class T>
void CheckRemoveComponentImmediate(const Transform& node) {
    if (const Ref<T> component = node.GetComponent<T>()) component->DestroyNow();
}

/// Runs `query` with the object switched on, and switches it off again if it was. Its components' hooks run as usual.
template <class Query>
auto WhileActive(Ref<SceneObject> object, Query query) {
    const ScopeExit restore([object, wasActive = object->IsActive()] {
        if (object && !wasActive) object->SetActive(false);
    });
    object->SetActive(true);
    return query(*object);
}

/// These three ignore only the object's own switch: other inactive objects are passed over.
template <class T>
Ref<T> GetComponentIgnoreActiveInChildren(const Transform& node) {
    return WhileActive(node.GetObject(), [](SceneObject& object) { return object.GetComponentInChildren<T>(); });
}
template <class T>
std::vector<Ref<T>> GetComponentsIgnoreActiveInChildren(const Transform& node) {
    return WhileActive(node.GetObject(), [](SceneObject& object) { return object.GetComponentsInChildren<T>(); });
}
template <class T>
Ref<T> GetComponentIgnoreActiveInParent(const Transform& node) {
    return WhileActive(node.GetObject(), [](SceneObject& object) { return object.GetComponentInParent<T>(); });
}

/// The first `T` at or below the node, active or not.
template <class T>
Ref<T> GetRequiredComponentInChildren(const Transform& node) {
    return node.GetComponentInChildren<T>(Inactive::Include);
}

}  // namespace Kuvo3::KuvoUtils
