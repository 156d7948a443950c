#include "scene/assets/replacement.h"

#include "animation/timeline/time_line_com.h"
#include "core/world/ring.h"
#include "scene/archive/archive_nodes.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"

namespace Kuvo3::Replacement {
namespace {

/// The template instance whose content it is, or else the object itself.
ArchiveBase& WithInstance(ArchiveBase& object) {
    const Ref<Transform> parent = object.GetTransform().Parent();
    const Ref<ArchivePrefab> instance = parent ? parent->GetComponent<ArchivePrefab>() : nullptr;
    return instance && instance->prefab.Get() == &object ? *instance : object;
}

/// No template file knows of the heir, or of what it has taken over.
void MarkInheritance(ArchiveBase& heir) {
    using Dirty = pb::PrefabDirtyData;
    ArchivePrefab::SetDirtyAround(heir, Dirty::Pose);
    if (heir.matprofile || heir.materialId != -1) ArchivePrefab::SetDirtyAround(heir, Dirty::Material);
    if (!heir.AttachedObjects().empty()) ArchivePrefab::SetDirtyAround(heir, Dirty::Relation);
}

/// Named after its model, as a holder is when it is made, rather than by the user.
bool HasModelsName(const ArchiveBase& object) {
    const Transform& holder = object.GetTransform();
    return holder.ChildCount() > 0 && object.GetName() == holder.Child(0).GetName() + "_parent";
}

}  // namespace

pb::ArchiveNode TakePlace(ArchiveBase& heir, ArchiveBase& old) {
    pb::ArchiveNode node = old.Archive();
    node.set_id(heir.id);
    // A name that the user gave is kept; the old model's own would call the new one by what it replaced.
    if (HasModelsName(old)) node.set_name(heir.GetName());

    const Transform& oldOuter = WithInstance(old).GetTransform();
    Placement placement = old.GetTransform().Local();
    if (&oldOuter != &old.GetTransform()) placement = Combine(oldOuter.Local(), placement);

    Transform& heirOuter = WithInstance(heir).GetTransform();
    heirOuter.SetParent(oldOuter.Parent());
    heirOuter.SetSiblingIndex(oldOuter.SiblingIndex());
    heir.GetTransform().SetLocal({});
    heirOuter.SetLocal(placement);
    SetRootPlacement(node, heir.GetTransform().Local());

    // Handed over rather than made again, they keep their indexes, and with those their constraints and history.
    for (const Ref<ArchiveBase>& attached : old.AttachedObjects()) {
        if (attached->nodeType != pb::Constraint) attached->GetTransform().SetParent(heir.childContainer());
    }
    return node;
}

void TakeRelations(ArchiveBase& heir, ArchiveBase& old) {
    for (const Ref<ArchiveConstraint>& constraint : Ring::Get().Collect<ArchiveConstraint>()) {
        constraint->ReplaceSlider(old.index, heir.index);
        if (constraint->targetIndex == old.index) constraint->ReplaceTargetr(heir.index);
    }

    ArchiveBase& leaving = WithInstance(old);
    for (const Ref<ArchiveGroup>& group : Ring::Get().Collect<ArchiveGroup>()) {
        const auto isLeaving = [&](Ref<ArchiveBase> member) {
            return member.Get() == &old || member.Get() == &leaving;
        };
        if (std::erase_if(group->members, isLeaving) > 0) group->members.emplace_back(WithInstance(heir));
    }

    PrefabCom& templates = *World::Com<PrefabCom>();
    if (templates.isEditing && templates.GetEditingIndex() == old.index) templates.SetEditingIndex(heir.index);

    for (const Ref<ArchiveBase>& attached : leaving.AttachedObjects()) {
        if (attached.Get() == &old || attached->nodeType == pb::Constraint) continue;
        attached->GetTransform().SetParent(heir.childContainer());
    }
    MarkInheritance(heir);
    // The motion on the timeline plays on, now on the heir, or on its instance where the old instance had it.
    if (const Ref<TimeLineCom> timeline = World::Com<TimeLineCom>()) {
        timeline->HandOver(old.index, heir.index);
        if (&leaving != &old) timeline->HandOver(leaving.index, WithInstance(heir).index);
    }

    // An instance that stayed behind would bring the old object back at the next load.
    leaving.RemoveFromScene();
}

}  // namespace Kuvo3::Replacement
