/*
 * Handles the requests that unpack an instance or edit its template on a separate stage. Entering
 * edit mode sets the user's scene aside in `editingData`, and quitting hands it back and selects
 * the edited instance again. The stage reports through callbacks when it is open, so `isOpening_`
 * marks the time in between, during which there is no object to save or reset. Saving writes to
 * the template file and leaves the scene that was set aside as it is.
 */
#include "scene/prefabs/prefab_com.h"

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

void PrefabCom::OnCreate() { Listen(pb::Command::PrefabOperation, &PrefabCom::OnPrefabOperation); }

void PrefabCom::OnPrefabOperation(const pb::PrefabOperation& request) {
    // Unpacking an instance, or resetting the edited object, changes what the host's outline lists.
    const ArchiveCom::ObjectsWatch outline;
    using Operation = pb::PrefabOperation;
    const Operation::OperType type = request.opertype();
    // Outside edit mode only unpacking and beginning an edit have an effect; during it, only
    // ending, resetting and saving do.
    if (!isEditing) {
        const auto instance = Ring::Get().Find<ArchivePrefab>(request.index());
        if (instance && type == Operation::Unpack) instance->UnPackPrefab();
        if (instance && type == Operation::BeginEdit) EnterEditMode(instance);
        return;
    }

    if (type == Operation::EndEdit) return QuitEditMode();
    // The editing index is not known until OnOpened has run, so a reset or save that comes earlier
    // finds no object and does nothing.
    const auto object = isOpening_ ? nullptr : Ring::Get().Find<ArchiveBase>(editingData.editingIndex);
    // Goes back to the content as it was when the stage opened. Saving does not renew that node,
    // so a reset after a save still undoes the saved edits.
    if (object && type == Operation::Reset) object->Unpack(editingData.originNode);
    if (object && type == Operation::Save) SaveTemplate(*object);
}

void PrefabCom::EnterEditMode(Ref<ArchivePrefab> instance) {
    if (isEditing) return;
    editingData = {};
    editingData.prefabId = instance->prefabID;
    editingData.filePath = instance->filePath;
    // The live index is kept because it is the one that Archive writes as the mark, by which the
    // instance is found after quitting.
    editingData.prefabMark = instance->index;
    // Set before the stage is asked for, since both callbacks clear flags that must already be up.
    isEditing = isOpening_ = true;
    quitOnceOpen_ = false;

    const auto giveUp = [this] { isEditing = isOpening_ = false; };
    const auto opened = [this](int index, pb::KuvoScene kept) { OnOpened(index, std::move(kept)); };
    // A failure may be reported through the callback or by the guarded call itself; both end in
    // the same state, and giving up twice does no harm.
    if (!Guarded([&] { World::Com<ArchiveCom>()->EnterEditScene(editingData.filePath, opened, giveUp); })) giveUp();
}

void PrefabCom::OnOpened(int index, pb::KuvoScene kept) {
    isOpening_ = false;
    // Stored before the check for a waiting quit, because QuitEditMode hands this scene back.
    editingData.templeScene = std::move(kept);
    editingData.editingIndex = index;
    // `isOpening_` is down by now; otherwise QuitEditMode would only note the wish to quit once
    // more.
    if (quitOnceOpen_) return QuitEditMode();
    editingData.originNode = Ring::Get().Find<ArchiveBase>(index)->Archive();
}

void PrefabCom::QuitEditMode() {
    if (!isEditing) return;
    if (isOpening_) {
        // The scene to go back to has not arrived yet, so the request is remembered and carried
        // out by OnOpened.
        quitOnceOpen_ = true;
        return;
    }
    isEditing = false;
    // The mark is copied into the callback, which therefore does not depend on `editingData` when
    // it runs.
    World::Com<ArchiveCom>()->QuitEditScene(std::move(editingData.templeScene), [mark = editingData.prefabMark] {
        for (const Ref<ArchivePrefab>& instance : Ring::Get().Collect<ArchivePrefab>()) {
            if (instance->prefabMark != mark) continue;
            World::Com<InputCom>()->SelectTargetObject(instance->GetComponent<GoEntity>(), true, true, true);
        }
    });
}

// Unlike QuitEditMode, this drops the scene that was set aside without bringing it back.
void PrefabCom::AbandonEditMode() {
    isEditing = false;
    editingData = {};
}

void PrefabCom::SaveTemplate(ArchiveBase& object) {
    pb::DIYNode item;
    *item.mutable_node() = object.Archive();
    // Read before the same path is written below, for the old file still supplies the outside
    // members and the thumbnail.
    const auto earlier = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(editingData.filePath);
    // A whole scene keeps the members that join the scene it is placed in, which its editing stage leaves out.
    if (earlier && ArchiveScene::IsSceneItem(item.node())) {
        for (const pb::ArchiveNode& member : earlier->node().nodes()) {
            if (ArchivePrefab::StaysOutside(member)) *item.mutable_node()->add_nodes() = member;
        }
    }
    // A scene item names no package.
    if (!item.node().id().empty()) item.add_ids(item.node().id());
    // Runs after the outside members are added, so their ids are listed too. Only direct children
    // are looked at: an object "chair" with the children "lamp", "lamp" and one without an id
    // gives "chair" and "lamp".
    for (const pb::ArchiveNode& child : item.node().nodes()) {
        if (!child.id().empty()) AddOnce(*item.mutable_ids(), child.id());
    }
    *item.mutable_infos() = World::Com<ArchiveCom>()->GetAllBindingInfoByIndex(object.index);
    if (earlier) item.set_thumbnail(earlier->thumbnail());
    // The command has no reply, and a failure is in the log.
    std::ignore = ProtocalTools::WriteMsgToFile(editingData.filePath, item);
}

void PrefabCom::OnArchiveBaseDestory(Ref<ArchiveBase> object) {
    // From the parent up: an instance held in another is a part of that one's content.
    const Ref<Transform> parent = object->GetTransform().Parent();
    const auto instance = parent ? parent->GetComponentInParent<ArchivePrefab>(Inactive::Include) : nullptr;
    if (!instance) return;
    // An object counts as a constraint change if it is a constraint or has one anywhere below it,
    // inactive ones included. SetDirty then also tells the instances further out.
    const bool holdsConstraint =
        static_cast<bool>(object->GetComponentInChildren<ArchiveConstraint>(Inactive::Include));
    instance->SetDirty(holdsConstraint ? pb::PrefabDirtyData::Constraint : pb::PrefabDirtyData::Relation);
}

}  // namespace Kuvo3
