/*
 * Turns display layer requests into changes on the selected objects and handles. Each request
 * reaches OnDisplayLayerOperation, which passes it to one method; that method updates the two maps
 * and applies the layer's visibility, lock and border to its members through the free functions at
 * the top. layerDic holds the settings by layer number, while childsLayerDic ties a selection
 * entry to one number, so a membership means something only while its number is in layerDic.
 * Before the scene is rebuilt SaveLayerDatas must run, and LoadLayerDatas after it, because
 * entries are known by address and do not outlive the objects they point at.
 */
#include "scene/display_layers/display_layer_com.h"

#include "actor/asset/kuvo_asset.h"
#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/package.h"
#include "platform/graphics/material.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using LayerInfo = pb::DisplayLayerInfos;

// ---- One member, which is alive

void ShowOrHideObject(bool isShow, const ObjTranInfo& entry) {
    // An IK control only gets a flag here, whereas FK bones are also told to show or hide, and a
    // whole object is switched on or off.
    if (entry.objType == ObjType::IK) {
        if (const auto control = entry.transform->GetComponent<IKCtrl>()) control->activeInDisplayer = isShow;
    } else if (entry.objType == ObjType::FK) {
        // One FK entry stands for its bone and the bones below it. Inactive ones are included, or
        // a bone that is switched off at the moment would miss the change and come back with the
        // old flag.
        for (const Ref<FKBone>& bone : entry.transform->GetComponentsInChildren<FKBone>(Inactive::Include)) {
            bone->activeInDisplayer = isShow;
            bone->SetShow(isShow, false, false);
        }
    } else if (const Ref<ArchiveBase> object = entry.archiveBase) {
        // What the user has hidden by itself stays hidden.
        if (!isShow || object->tranInfo->active()) object->GetObject().SetActive(isShow);
    }
}

void LockOrUnlockObject(bool isLock, const ObjTranInfo& entry) {
    if (entry.objType == ObjType::IK) {
        if (const auto control = entry.transform->GetComponent<IKCtrl>()) control->lockInDisplayer = isLock;
    } else if (entry.objType == ObjType::FK) {
        for (const Ref<FKBone>& bone : entry.transform->GetComponentsInChildren<FKBone>(Inactive::Include)) {
            bone->lockInDisplayer = isLock;
            // Passes the value the bone already has: the call runs the setter again after the
            // layer flag has changed, and leaves the bone's own setting as it was.
            bone->SetCanOpt(bone->canOpt);
        }
    } else if (const Ref<ArchiveBase> object = entry.archiveBase) {
        object->tranInfo->set_islockindisplaylayer(isLock);
        // As with the bones, the object's own lock state is set again once the layer flag is
        // written, so the flag has to come first.
        object->SetIsLock(object->IsLock());
    }
}

void DrawPlain(int index) {
    const Shared<KuvoAsset> materials = World::Com<AssetsCom>()->GetAsset("basic_mat");
    // A missing asset leaves the materials alone without a message; a missing material inside it
    // is logged.
    if (!materials) return;
    const Shared<Material> plain = materials->bundle->Load<Material>("kuvo3_Normal");
    if (!plain) return LogError("Cant Find normalMat!!!");
    World::Com<MaterialCom>()->ChangeMat(index, plain);
}

// BoundingBox matches neither test, so such a layer leaves the materials as they are. Line swaps
// in the plain material, and Shade brings the original ones back.
void ChangeObjectBorder(DisplayLayerCom::Border type, const ObjTranInfo& entry) {
    if (!entry.archiveBase) return;
    if (type == LayerInfo::Line) DrawPlain(entry.archiveBase->index);
    if (type == LayerInfo::Shade) World::Com<MaterialCom>()->RestoreOriginMat(entry.archiveBase->index);
}

void Apply(const ObjTranInfo& entry, bool isShow, bool isLock, DisplayLayerCom::Border border) {
    // An entry can outlive its object, and then has no transform to work on.
    if (!entry.transform) return;
    ShowOrHideObject(isShow, entry);
    LockOrUnlockObject(isLock, entry);
    ChangeObjectBorder(border, entry);
}

void SetObj(const ObjTranInfo& entry, const LayerInfo& layer) {
    Apply(entry, layer.isshow(), layer.islock(), layer.border());
}
// The state outside any layer: shown, unlocked and with the original materials.
void ResetObj(const ObjTranInfo& entry) { Apply(entry, true, false, LayerInfo::Shade); }

/// A copy, since hiding an object may change the selection.
std::vector<Shared<ObjTranInfo>> Selection() { return World::Com<ObjSelectCom>()->selectTranList; }

// Rebuilds the map from the items to keep, in their old order. The condition sees the value, not
// the key. Entries that are dropped lose this map's share of ownership when the old content is
// replaced.
template <class Map, class Condition>
void EraseIf(Map& map, Condition condition) {
    Map kept;
    for (const auto& item : map) {
        if (!condition(item.second)) kept.insert(item);
    }
    map = std::move(kept);
}

}  // namespace

void DisplayLayerCom::OnCreate() {
    Listen(pb::Command::DisplayLayerOperation, &DisplayLayerCom::OnDisplayLayerOperation);
}

// Taken by value because GetData fills the same message with the layers and sends it back as the
// reply.
void DisplayLayerCom::OnDisplayLayerOperation(pb::DisplayLayerOperation request) {
    using Operation = pb::DisplayLayerOperation;
    const int layerID = request.layerid();
    const bool isOn = request.ison();
    switch (request.opertype()) {
        case Operation::GetData:
            for (const LayerInfo& layer : GetData()) *request.add_infos() = layer;
            return ProtocalTools::SendProtocal(pb::Command::DisplayLayerOperation, request);
        case Operation::CreateEmpty: CreateEmptyLayer(); return;
        // The number returned by CreateEmptyLayer goes straight to AddSelected, so the new layer's
        // settings are applied to the selection.
        case Operation::CreateSelected: return AddSelected(CreateEmptyLayer());
        case Operation::AddSelected: return AddSelected(layerID);
        case Operation::RemoveSelected: return RemoveSelected(layerID);
        case Operation::ChooseSelected: return ChooseSelected(layerID, isOn);
        case Operation::Clear_: return ClearLayer(layerID);
        case Operation::Delete: return DeleteLayer(layerID);
        case Operation::Lock: return LockOrUnlockObjects(isOn, layerID);
        case Operation::Show: return ShowOrHideObjects(isOn, layerID);
        case Operation::ChangeBorderType:
            // Only Line and Shade can be asked for; BoundingBox is just what a new layer starts
            // with.
            return ChangeObjectsBorder(isOn ? LayerInfo::Line : LayerInfo::Shade, layerID);
        default: return;
    }
}

// ---- Queries

std::vector<LayerInfo> DisplayLayerCom::GetData() const {
    std::vector<LayerInfo> layers;
    for (const auto& [layerID, layer] : layerDic) layers.push_back(layer);
    return layers;
}

// Null both for an entry without a membership and for one whose number has no layer, which is
// possible since LoadLayerDatas does not check the numbers. The pointer stays valid until that
// layer is erased.
const LayerInfo* DisplayLayerCom::LayerOf(const ObjTranInfo& entry) const {
    const auto member = childsLayerDic.find(&entry);
    if (member == childsLayerDic.end()) return nullptr;
    const auto layer = layerDic.find(member->second.layerID);
    return layer != layerDic.end() ? &layer->second : nullptr;
}

bool DisplayLayerCom::IsHideInDisplayLayer(const ObjTranInfo& entry) const {
    const LayerInfo* const layer = LayerOf(entry);
    return layer && !layer->isshow();
}

bool DisplayLayerCom::IsLockInDisplayLayer(const ObjTranInfo& entry) const {
    const LayerInfo* const layer = LayerOf(entry);
    return layer && layer->islock();
}

// Memberships are keyed by entry, not by object, so this walks them all. Handles are passed over:
// hiding an IK or FK entry affects the control or bones and does not switch the object off.
bool DisplayLayerCom::Hides(const ArchiveBase& object) const {
    return std::ranges::any_of(childsLayerDic, [&](const auto& member) {
        const ObjTranInfo& entry = *member.first;
        const bool isHandle = entry.objType == ObjType::IK || entry.objType == ObjType::FK;
        return !isHandle && entry.archiveBase.Get() == &object && IsHideInDisplayLayer(entry);
    });
}

bool DisplayLayerCom::Locks(const ArchiveBase& object) const {
    return std::ranges::any_of(childsLayerDic, [&](const auto& member) {
        const ObjTranInfo& entry = *member.first;
        const bool isHandle = entry.objType == ObjType::IK || entry.objType == ObjType::FK;
        return !isHandle && entry.archiveBase.Get() == &object && IsLockInDisplayLayer(entry);
    });
}

std::vector<Shared<ObjTranInfo>> DisplayLayerCom::MembersOf(int layerID) {
    // The clean-up covers every layer, not just the one asked for. The returned list shares
    // ownership of its entries, so callers may change childsLayerDic while they walk it.
    EraseIf(childsLayerDic, [](const Membership& member) { return !member.entry->transform; });
    std::vector<Shared<ObjTranInfo>> members;
    for (const auto& [key, member] : childsLayerDic) {
        if (member.layerID == layerID) members.push_back(member.entry);
    }
    return members;
}

// ---- Layers and their members

int DisplayLayerCom::CreateEmptyLayer() {
    // The index operator creates the layer. Numbers start at 1 and rise: the first call returns 1
    // and leaves lastIndex at 2. Neither DeleteLayer nor Clear lowers it, and ChooseSelected
    // relies on 0 and below never being a layer.
    LayerInfo& layer = layerDic[lastIndex];
    layer.set_layerid(lastIndex);
    layer.set_isshow(true);
    layer.set_border(LayerInfo::BoundingBox);
    return lastIndex++;
}

void DisplayLayerCom::AddSelected(int layerID) {
    if (!layerDic.contains(layerID)) return;
    for (const Shared<ObjTranInfo>& entry : Selection()) {
        // Assigning by key moves an entry that was in another layer, which keeps it to one layer
        // at most.
        childsLayerDic[&*entry] = {entry, layerID};
        SetObj(*entry, layerDic.at(layerID));
    }
}

void DisplayLayerCom::RemoveSelected(int layerID) {
    if (!layerDic.contains(layerID)) return;
    for (const Shared<ObjTranInfo>& entry : Selection()) {
        // Only entries that had a membership are reset; the rest of the selection keeps its
        // visibility, lock and materials.
        if (childsLayerDic.erase(&*entry) > 0) ResetObj(*entry);
    }
}

void DisplayLayerCom::ChooseSelected(int layerID, bool isMulti) {
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    // A number of 0 or less means no layer: the selection is emptied, and the next check ends the
    // call.
    if (layerID <= 0) selection.ClearSelectEntitys();
    if (!layerDic.contains(layerID)) return;
    isMulti ? selection.AddSelectEntitys(MembersOf(layerID)) : selection.ClearAndAddSelectEntitys(MembersOf(layerID));
}

void DisplayLayerCom::ClearLayer(int layerID) {
    // Members are reset first, because after the erasure nothing tells which entries belonged to
    // the layer.
    for (const Shared<ObjTranInfo>& entry : MembersOf(layerID)) ResetObj(*entry);
    EraseIf(childsLayerDic, [layerID](const Membership& member) { return member.layerID == layerID; });
}

void DisplayLayerCom::DeleteLayer(int layerID) {
    // Has to come before the layer goes, so that its members are shown and unlocked again instead
    // of keeping the state of a layer that is gone.
    ClearLayer(layerID);
    layerDic.erase(layerID);
}

// lastIndex is left alone, so numbers handed out earlier are not used again.
void DisplayLayerCom::Clear() {
    layerDic.clear();
    childsLayerDic.clear();
}

// ---- A layer's settings

void DisplayLayerCom::LockOrUnlockObjects(bool isLock, int layerID) {
    if (!layerDic.contains(layerID)) return;
    for (const Shared<ObjTranInfo>& entry : MembersOf(layerID)) LockOrUnlockObject(isLock, *entry);
    // The stored setting is what AddSelected applies to later members, so it changes even when the
    // layer is empty.
    layerDic.at(layerID).set_islock(isLock);
}

void DisplayLayerCom::ShowOrHideObjects(bool isShow, int layerID) {
    if (!layerDic.contains(layerID)) return;
    for (const Shared<ObjTranInfo>& entry : MembersOf(layerID)) ShowOrHideObject(isShow, *entry);
    layerDic.at(layerID).set_isshow(isShow);
}

void DisplayLayerCom::ChangeObjectsBorder(Border type, int layerID) {
    if (!layerDic.contains(layerID)) return;
    for (const Shared<ObjTranInfo>& entry : MembersOf(layerID)) ChangeObjectBorder(type, *entry);
    layerDic.at(layerID).set_border(type);
}

// ---- Across a rebuilding of the scene

void DisplayLayerCom::SaveLayerDatas() {
    Log("SaveLayerDatas");
    infos.clear();
    for (const auto& [entry, member] : childsLayerDic) {
        // An entry whose object is gone has no index to be found by, and its membership ends here.
        if (entry->archiveBase)
            infos.push_back({member.layerID, entry->archiveBase->index, entry->objType, entry->pathName});
    }
    // Only the memberships are dropped; layerDic keeps the layers and their settings for the
    // rebuilt scene.
    childsLayerDic.clear();
}

void DisplayLayerCom::LoadLayerDatas() {
    Log("LoadLayerDatas");
    childsLayerDic.clear();
    auto& entries = World::Com<ObjSelectCom>()->objDic;
    entries.clear();
    for (const DisplayLayerChildInfo& info : infos) {
        const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(info.objIndex);
        // The path is looked up below the object's own transform. If the object or the path no
        // longer exists, the member is left out.
        const Ref<Transform> transform = object ? object->GetTransform().Find(info.pathName) : nullptr;
        if (!transform) continue;
        const auto entry = MakeShared<ObjTranInfo>(*transform, info.type);
        childsLayerDic[&*entry] = {entry, info.index};
        // The selection must hold this very entry: memberships are looked up by address, so a
        // second entry for the same transform would count as being in no layer.
        entries[transform] = entry;
    }
}

}  // namespace Kuvo3
