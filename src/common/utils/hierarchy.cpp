/*
 * Walks the transform tree downwards to find children and upwards to build paths and measure
 * depth, and compares transforms that may be unrelated. Shared parents are found from ancestor
 * lists that the caller has prepared. Depth counts only active objects, and both the sorting and
 * the choice of a common parent rest on it.
 */
#include "common/utils/hierarchy.h"

#include <algorithm>

#include "platform/base/text.h"

namespace Kuvo3::KuvoUtils {
namespace {

// Counts the node itself, so an active object at the top has depth 1, and an empty reference has
// 0.
int ActiveDepth(Ref<Transform> node) {
    int depth = 0;
    for (; node; node = node->Parent()) depth += node->GetObject().IsActiveInHierarchy();
    return depth;
}

}  // namespace

Ref<Transform> FindDeepChild(const Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Transform& child = parent.Child(i);
        if (child.GetName() == name) return child;
        // The whole subtree of one child is searched before its next sibling, so a deep match can
        // win over a shallower one further on.
        if (const Ref<Transform> found = FindDeepChild(child, name)) return found;
    }
    return nullptr;
}

Ref<Transform> GetChildByMapName(const Transform& parent, std::string_view text) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (Contains(parent.Child(i).GetName(), text)) return parent.Child(i);
    }
    return nullptr;
}

std::string GetPath(Ref<const Transform> node, Ref<const Transform> root) {
    if (!node) {
        Log("对象为空");
        return {};
    }
    const Ref<const Transform> parent = node->Parent();
    // Only parents are compared with `root`. For a/b/c below root a, the result is "b/c", but
    // asking for a itself climbs to the top of the scene.
    return parent && parent != root ? GetPath(parent, root) + "/" + node->GetName() : node->GetName();
}

std::string GetPathNameInParent(const Transform& node, Ref<const Transform> ancestor) {
    return &node == ancestor.Get() ? std::string() : GetPath(node, ancestor);
}

bool HasParent(const Transform& node, Ref<const Transform> parent) {
    // The node matches itself even when inactive; an ancestor must be active.
    return &node == parent.Get() || (parent && parent->GetObject().IsActiveInHierarchy() && node.IsChildOf(parent));
}

Ref<Transform> InstanChild(Transform& original, Ref<Transform> parent) {
    const Ref<SceneObject> copy = original.GetObject().Clone(parent);
    copy->GetTransform().SetLocal({});
    copy->SetActive(true);
    return copy->GetTransform();
}

bool IsComParent(Ref<Transform> candidate, const AncestorLists& lists) {
    // `all_of` is true for an empty range, so no lists must be ruled out first.
    return !lists.empty() &&
           std::ranges::all_of(lists, [&](const auto& entry) { return std::ranges::count(entry.second, candidate); });
}

Ref<Transform> GetComParent(const AncestorLists& lists) {
    if (lists.empty()) return nullptr;
    Ref<Transform> deepest;
    // A shared ancestor is in every list, so the candidates of the first are enough. If c and d
    // below a/b are selected, b wins; if b is selected too, a does.
    for (const Ref<Transform>& candidate : lists.begin()->second) {
        if (lists.contains(candidate) || !IsComParent(candidate, lists)) continue;
        if (!deepest || ActiveDepth(candidate) > ActiveDepth(deepest)) deepest = candidate;
    }
    return deepest;
}

// Stable, so transforms of equal depth keep their order, and `GetRootParent` returns the earliest
// of the shallowest.
void SortParent(std::vector<Ref<Transform>>& transforms) { std::ranges::stable_sort(transforms, {}, ActiveDepth); }

Ref<Transform> GetRootParent(std::vector<Ref<Transform>>& transforms) {
    SortParent(transforms);
    return transforms.empty() ? nullptr : transforms.front();
}

Vec3 GetRelativePos(const Transform& parent, const Transform& child) {
    // The inverse transform divides by the parent's scale, and the product restores it: 6 units
    // away under a scale of 2 reads 3, then 6 again.
    return parent.InverseTransformPoint(child.Position()) * parent.WorldScale();
}

Vec3 GetRelativeRotate(const Transform& parent, const Transform& child) {
    return (Inverse(parent.Rotation()) * child.Rotation()).EulerAngles();
}

Vec3 GetRelativeScale(const Transform& parent, const Transform& child) {
    return PerAxis([](float own, float above) { return above != 0 ? own / above : 0; }, child.WorldScale(),
                   parent.WorldScale());
}

void ChangeSelfAndChildLayer(const Transform& root, int layer) {
    for (const Ref<Transform>& node : root.GetComponentsInChildren<Transform>()) node->GetObject().SetLayer(layer);
}

}  // namespace Kuvo3::KuvoUtils
