/*
 * Saves and restores one part of a scene model together with the parts below it. `Archive` and
 * `Unpack` recurse through direct children, pairing parts with records by number and name, or by
 * name alone when the number fails. Visibility and lock are applied to the object and mirrored in
 * `tranInfo`, which is what gets saved.
 */
#include "scene/scene_models/scene_child.h"

#include <unordered_map>
#include <unordered_set>

#include "core/bus/protocal_tools.h"
#include "platform/physics/collider.h"

namespace Kuvo3 {
namespace {

// Looks one level down. A child that is no part is skipped along with everything below it.
std::vector<Ref<SceneChild>> PartsUnder(const Transform& parent) {
    std::vector<Ref<SceneChild>> parts;
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (const auto part = parent.Child(i).GetComponent<SceneChild>()) parts.push_back(part);
    }
    return parts;
}

/// Records are filed under their part's name. A part whose name an earlier sibling has taken goes under this key.
std::string NumberedKey(const SceneChild& part) { return fmt::format("{}#{}", part.GetName(), part.childIndex); }

}  // namespace

void SceneChild::SetActive(bool active) {
    GetObject().SetActive(active);
    tranInfo->set_active(active);
}

void SceneChild::SetIsLock(bool isLock) {
    // Reaches only the colliders on this object; parts below keep their own lock.
    for (const Ref<Collider>& collider : GetComponents<Collider>()) collider->SetEnabled(!isLock);
    tranInfo->set_islock(isLock);
}

pb::SceneNode SceneChild::Archive() const {
    pb::SceneNode node;
    node.set_name(GetName());
    node.set_childindex(childIndex);
    *node.mutable_transform() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    *node.mutable_traninfo() = *tranInfo;

    std::unordered_set<std::string_view> names;
    for (const Ref<SceneChild>& part : PartsUnder(GetTransform())) {
        auto& entry = *node.add_childnodes();
        // Of two siblings named "lamp" with numbers 3 and 5, the first is filed under "lamp" and
        // the second under "lamp#5".
        entry.set_key(names.insert(part->GetName()).second ? part->GetName() : NumberedKey(*part));
        *entry.mutable_value() = part->Archive();
    }
    return node;
}

void SceneChild::Unpack(const pb::SceneNode& node) {
    if (node.name() != GetName()) {
        // Leaves the parts below untouched as well, since the recursion never gets to them.
        return LogError("SceneNode与transform名称不一致,Transform:{},SceneNode:{}", GetName(), node.name());
    }
    ProtocalTools::SetLocalTransform(node.transform(), GetTransform());
    if (node.has_traninfo()) {
        *tranInfo = node.traninfo();
        SetActive(node.traninfo().active());
        SetIsLock(node.traninfo().islock());
    }

    // The number tells namesakes apart. The name alone serves when the package has changed, and the numbers with it.
    std::unordered_map<std::string_view, const pb::SceneNode*> byKey;
    std::unordered_map<int, const pb::SceneNode*> byNumber;
    for (const auto& entry : node.childnodes()) {
        byKey[entry.key()] = byNumber[entry.value().childindex()] = &entry.value();
    }
    std::vector<Ref<SceneChild>> renumbered;
    for (const Ref<SceneChild>& part : PartsUnder(GetTransform())) {
        // The lookup adds a null entry for a number that has no record, hence the test that
        // follows.
        const pb::SceneNode* const record = byNumber[part->childIndex];
        if (!record || record->name() != part->GetName()) {
            // Put off until every match by number has claimed its record, so that a match by name
            // cannot take one that belongs to a later sibling.
            renumbered.push_back(part);
            continue;
        }
        part->Unpack(*record);
        // Used up, so that no namesake gets it again. For "lamp#5", filed under another key, this
        // lookup of "lamp" can leave a null entry behind.
        if (byKey[record->name()] == record) byKey.erase(record->name());
    }
    for (const Ref<SceneChild>& part : renumbered) {
        const auto record = byKey.extract(part->GetName());
        // Taking the entry out gives each record to one part at most. The null test covers the
        // empty entries left by the loop above.
        if (record && record.mapped()) part->Unpack(*record.mapped());
    }
}

}  // namespace Kuvo3
