// Deleting, duplicating, copying and pasting what is selected, and the pivots of groups and props.

#include <algorithm>
#include <tuple>

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/utils/geometry.h"
#include "common/utils/hierarchy.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/locators/archive_locator.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

namespace {

using Copy = pb::CopyObject;

ObjType KindOf(const ArchiveBase& archive) {
    return TryParseEnum<ObjType>(pb::NodeType_Name(archive.nodeType)).value_or(ObjType::None);
}

/// The free view, the first camera and the one that the user looks through stay in every scene.
bool IsProtectedCamera(const ArchiveBase& archive) {
    const auto* camera = dynamic_cast<const ArchiveCamera*>(&archive);
    if (!camera) return false;
    return camera->cameraIndex == 0 || camera->cameraIndex == 1 ||
           camera->GetName() == World::Com<CameraCom>()->curVCameraId;
}

void AddOnce(std::vector<Ref<GoEntity>>& list, const Ref<GoEntity>& entity) {
    if (entity && std::ranges::find(list, entity) == list.end()) list.push_back(entity);
}

/// The entities at and below `root`, each once. A protected camera hanging below it is moved to the top level,
/// keeping its place in the world, and stays.
void CollectSubtree(Transform& root, std::vector<Ref<GoEntity>>& entities) {
    if (const Ref<ArchiveBase> archive = root.GetComponent<ArchiveBase>(); archive && IsProtectedCamera(*archive)) {
        root.SetParent(nullptr, Keep::World);
        return;
    }
    AddOnce(entities, root.GetComponent<GoEntity>());
    for (const Ref<Transform>& child : root.Children()) {
        if (child) CollectSubtree(*child, entities);
    }
}

/// Whether an object above `archive` is among `copied` and of a kind that is copied: a group's copy takes its members
/// along, and any object's copy what is attached to it, at any depth.
bool IsTakenAlong(const ArchiveBase& archive, const std::vector<Ref<ArchiveBase>>& copied) {
    for (Ref<Transform> parent = archive.GetTransform().Parent(); parent; parent = parent->Parent()) {
        const Ref<ArchiveBase> above = parent->GetComponent<ArchiveBase>();
        if (above && AssetsCom::CanCopy(above->nodeType) && std::ranges::find(copied, above) != copied.end()) {
            return true;
        }
    }
    return false;
}

Ref<IKComponent> RigOf(const ArchiveBase& archive) {
    return archive.GetComponentInChildren<IKComponent>(Inactive::Include);
}

}  // namespace

// ---- Deleting

void ObjSelectCom::OnDelObject(const pb::DelObject& request) {
    Entries list;
    if (request.object() != 0) {
        const Ref<ArchiveBase> archive = World::Com<ArchiveCom>()->GetGoEntityByIndex(request.object());
        if (!archive) return;
        list.push_back(MakeShared<ObjTranInfo>(archive->GetTransform(), KindOf(*archive)));
    } else {
        list = selectTranList;
    }

    std::vector<Ref<GoEntity>> temp;
    std::vector<Ref<Transform>> templates;
    for (const Shared<ObjTranInfo>& entry : list) {
        if (!entry->transform) continue;
        const Ref<GoEntity> g = KuvoUtils::GetComponentIgnoreActiveInParent<GoEntity>(*entry->transform);
        if (!g) continue;
        const Ref<ArchiveBase> archive = entry->archiveBase;
        if (const Ref<ArchiveLocator> locator = archive.As<ArchiveLocator>(); locator && locator->isCameraTarget) {
            // Its cameras would aim at nothing: they become free cameras first.
            for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
                if (camera && camera->targetTran == locator->GetTransform()) camera->SwitchCameraMode(false);
            }
        }
        if (g->GetComponent<ArchiveArRoot>()) {
            // What AR mode stands on the surface is not an object of the scene: it goes, and the scene stays, when AR
            // mode ends.
            LogWarning("不能删除AR场景的根");
            continue;
        }
        if (const Ref<ArchiveBase> own = g->GetComponent<ArchiveBase>(); own && IsProtectedCamera(*own)) {
            // The free view and the first camera stay as well, since staging and new scenes fall back on them.
            if (own->GetName() == World::Com<CameraCom>()->curVCameraId) {
                LogWarning("不能删除当前使用的相机");
            } else {
                LogWarning("不能删除该相机");
            }
            continue;
        }
        if (const Ref<ArchiveCamera> camera = g->GetComponent<ArchiveCamera>();
            camera && camera->isTargetCamera() && camera->targetTran) {
            CollectSubtree(*camera->targetTran, temp);
        }
        if (archive && archive->GetTransform().Parent()) {
            if (const Ref<Transform> parent = entry->transform->Parent();
                parent && parent->GetComponent<ArchivePrefab>()) {
                templates.push_back(parent);
            }
        }
        CollectSubtree(g->GetTransform(), temp);
    }
    // A template whose part was deleted goes as a whole, and all that is in it is cleaned up like the rest.
    for (const Ref<Transform>& holder : templates) {
        if (holder) CollectSubtree(*holder, temp);
    }
    if (temp.empty()) return;
    // A camera that stays would aim at nothing where its target goes with what it hangs on, as a target attached to
    // a deleted figure does: it becomes a free camera first, as for a target deleted itself.
    const auto goes = [&temp](const Ref<GoEntity>& entity) { return std::ranges::find(temp, entity) != temp.end(); };
    for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
        if (!camera || !camera->isTargetCamera() || !camera->targetTran || goes(camera->GetComponent<GoEntity>())) {
            continue;
        }
        if (goes(KuvoUtils::GetComponentIgnoreActiveInParent<GoEntity>(*camera->targetTran))) {
            camera->SwitchCameraMode(false);
        }
    }

    for (const Ref<GoEntity>& entity : temp) {
        if (!entity) continue;
        if (const Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>()) {
            World::Com<ConstraintCom>()->CheckDeleteTarget(archive->index);
            World::Com<TimeLineCom>()->CheckDeleteObject(archive->index);
            World::Com<PrefabCom>()->OnArchiveBaseDestory(archive);
        }
        entity->GetTransform().SetParent(nullptr, Keep::World);
        Ring::Get().RemoveGoEntity(entity, true);
    }

    // The host hears of the emptied selection after the tree, or its panels would go on showing what was deleted.
    const bool hadSelection = !selectTranList.empty() || Ring::Get().GetGoEntity<SelectedTarget>();
    ClearSelectEntitys();
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    World::Com<OptModelIkCom>()->SetTarget(nullptr);
    TargetGizmo(nullptr);
    World::Com<ArchiveCom>()->SceneSnapshot();
    if (hadSelection) SendOnSelectChangeBy3D();
}

// ---- Copying and pasting

void ObjSelectCom::OnCopyObject(const pb::CopyObject& request) {
    if (selectTranList.empty()) return;
    const Shared<ObjTranInfo> oTran = selectTranList.front();
    const Ref<ArchiveBase> archive = oTran->archiveBase;
    const Copy::OperType type = request.opertype();
    switch (type) {
        case Copy::CopySelf: CopySelf(request); break;
        case Copy::CopyProperty:
            if (oTran->transform) {
                AddCopyData(type, std::vector{ProtocalTools::ArchiveLocalTransform(*oTran->transform)});
            }
            break;
        case Copy::PasteProperty: PasteCopyData(Copy::CopyProperty, *oTran); break;
        case Copy::CopyPoseInBody:
        case Copy::CopyPoseInLeftHand:
        case Copy::CopyPoseInRightHand:
        case Copy::CopyPoseInBothHands:
        case Copy::CopyPoseInLeftPalm:
        case Copy::CopyPoseInRightPalm:
            // The whole body is kept; the part is chosen when it is pasted.
            if (archive && archive->nodeType == pb::Actor) {
                if (const Ref<IKComponent> rig = RigOf(*archive)) {
                    const pb::Frame pose = rig->ArchivePose(pb::SaveKuvoPose::Pose);
                    AddCopyData(type, std::vector<pb::NodeTransform>(pose.nodes().begin(), pose.nodes().end()));
                }
            }
            break;
        case Copy::CopyPoseInFace:
            if (archive) {
                if (const Ref<IKComponent> rig = RigOf(*archive); rig && rig->mpr)
                    AddCopyData(type, rig->mpr->SaveFace());
            }
            break;
        case Copy::CopyFullAnim:
        case Copy::CopyBodyAnim:
        case Copy::CopyFaceAnim:
        case Copy::CopyHandAnim:
            if (archive) {
                if (const Ref<AnimCom> animation = archive->GetComponent<AnimCom>()) {
                    if (std::optional<pb::KuvoAnim> keys = animation->SaveAnim()) AddCopyData(type, std::move(*keys));
                }
            }
            break;
        case Copy::Paste: PasteCopyData(lastCopyType, *oTran); break;
        default: break;
    }
    World::Com<ArchiveCom>()->SceneSnapshot();
    World::Com<ModelSublineCom>()->UpdatePivotPoint();
}

void ObjSelectCom::AddCopyData(pb::CopyObject::OperType oType, std::any value) {
    copyDataDic[oType] = std::move(value);
    lastCopyType = oType;
}

void ObjSelectCom::PasteCopyData(pb::CopyObject::OperType oType, const ObjTranInfo& oTran) {
    const auto slot = copyDataDic.find(oType);
    if (slot == copyDataDic.end() || !slot->second.has_value() || !oTran.transform) return;
    const std::any& value = slot->second;
    const Ref<ArchiveBase> archive = oTran.archiveBase;
    const bool isActor = archive && archive->nodeType == pb::Actor;
    switch (oType) {
        case Copy::CopyProperty: {
            const auto& nodes = std::any_cast<const std::vector<pb::NodeTransform>&>(value);
            if (!nodes.empty()) ProtocalTools::SetLocalTransform(nodes.front(), *oTran.transform);
            break;
        }
        case Copy::CopyPoseInBody:
        case Copy::CopyPoseInLeftHand:
        case Copy::CopyPoseInRightHand:
        case Copy::CopyPoseInBothHands:
        case Copy::CopyPoseInLeftPalm:
        case Copy::CopyPoseInRightPalm: {
            if (!isActor) break;
            const Ref<IKComponent> rig = RigOf(*archive);
            if (!rig) break;
            const auto& nodes = std::any_cast<const std::vector<pb::NodeTransform>&>(value);
            const auto poseType = static_cast<pb::PlayPose::PoseType>(oType - 4);
            const pb::PoseLibItem pose = AssetsCom::GetPoseDataByPoseType(
                ProtocalTools::ArchivePoseLibItem("CopyPose", ProtocalTools::ArchiveFrame(nodes)), poseType);
            KuvoUtils::ResetAnimationIKFK(archive->GetTransform());
            rig->PlayPose(pose, /*isMutiActor=*/false, /*forbidCamera=*/true, poseType, /*resetSims=*/true);
            break;
        }
        case Copy::CopyPoseInFace:
            if (isActor) {
                if (const Ref<IKComponent> rig = RigOf(*archive); rig && rig->mpr) {
                    rig->mpr->ReadFace(std::any_cast<const pb::FaceFrame&>(value));
                }
            }
            break;
        case Copy::CopyFullAnim:
        case Copy::CopyBodyAnim:
        case Copy::CopyFaceAnim:
        case Copy::CopyHandAnim:
            if (archive) {
                const auto animType = static_cast<AnimType>(oType - Copy::CopyFullAnim);
                AnimCom::CheckAnimation(archive->GetTransform())
                    ->ReadAnim(std::any_cast<const pb::KuvoAnim&>(value), true, false, 0, animType, true);
            }
            break;
        default: break;
    }
}

// ---- Duplicating

void ObjSelectCom::CopySelf(const pb::CopyObject& msg) {
    if (!selectTranList.empty()) MulitCopy(msg);
}

void ObjSelectCom::ClearSmartData() {
    copyCount = 0;
    originObjectList.clear();
}

bool ObjSelectCom::IsSmartCopy(const std::vector<Ref<ArchiveBase>>& list) const {
    if (originObjectList.empty() || originObjectList.size() != list.size()) return false;
    return std::ranges::all_of(list, [this](const Ref<ArchiveBase>& archive) {
        return archive && std::ranges::any_of(originObjectList, [&](const Ref<ArchiveBase>& origin) {
                   return origin && origin->id == archive->id;
               });
    });
}

void ObjSelectCom::MulitCopy(const pb::CopyObject& msg) {
    indexMap.clear();
    std::vector<Ref<ArchiveBase>> collected;
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (entry->archiveBase) collected.push_back(entry->archiveBase);
    }
    // Each object once, in the order of first selection: bones of one actor would otherwise copy it again.
    std::vector<Ref<ArchiveBase>> copies;
    auto add = [&copies](Ref<ArchiveBase> archive) {
        if (archive && std::ranges::find(copies, archive) == copies.end()) copies.push_back(std::move(archive));
    };
    for (const Ref<ArchiveBase>& archive : collected) {
        if (IsTakenAlong(*archive, collected)) continue;
        Ref<Transform> parent = archive->GetTransform().Parent();
        if (parent && parent->GetName() == ArchiveBase::childContainerName) parent = parent->Parent();
        if (const Ref<ArchivePrefab> holder = parent ? parent->GetComponent<ArchivePrefab>() : nullptr) {
            add(holder);
        } else {
            add(archive);
        }
    }

    if (IsSmartCopy(copies)) {
        if (copyCount == 1) copyOffsetPos = KuvoUtils::GetCentePos(copies) - originCopyPos;
        ++copyCount;
    } else {
        originObjectList = copies;
        originCopyPos = KuvoUtils::GetCentePos(copies);
        copyOffsetPos = {};
        copyCount = 1;
    }
    // A camera's copy is selected as a new camera is, and that selection ends any series: this one is put back once
    // the copies are made.
    const auto series = std::tuple(originObjectList, originCopyPos, copyOffsetPos, copyCount);
    Log("复制对象数量：{}", copies.size());

    // The copies take the selection over. The source loses its tag, so that a tap on it selects it again instead of
    // finding it already selected; the host has CopyFinish to tell it what is selected now.
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    std::vector<Ref<ArchiveBase>> made;
    for (const Ref<ArchiveBase>& source : copies) {
        const Ref<ArchiveBase> duplicate = World::Com<AssetsCom>()->CopyAsset(*source, indexMap);
        if (!duplicate) continue;
        Transform& t = duplicate->GetTransform();
        t.SetPosition(t.Position() + copyOffsetPos);
        duplicate->tranInfo->set_originindex(0);
        made.push_back(duplicate);
        World::Com<ConstraintCom>()->CheckAddConstraintByCopy(*source, *duplicate, indexMap);
        if (copies.size() == 1) duplicate->assetMark = msg.assetmark();
    }
    std::tie(originObjectList, originCopyPos, copyOffsetPos, copyCount) = series;
    // In AR mode too the copies stand where they were put, not at the origin of the root that they are made under.
    if (const Ref<ARSublineCom> ar = World::Com<ARSublineCom>(); ar && !made.empty()) {
        ar->KeepNewObjectsWhereTheyStand();
    }
    // Nor do several copies stand for the camera among them: tagged, it would count as already selected.
    if (made.size() > 1) Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    ClearAndAddSelectEntitys(made);
    // A lone copy is then the selected object, as if it had been tapped: the rows opened for it, its visibility and
    // lock shown in the top row, and the pages that act on the selected object all follow it.
    if (selectMode == pb::SetSelectionMode::Single && made.size() == 1) {
        if (const Ref<GoEntity> entity = Ring::GetGoEntity(made.front()->GetObject())) {
            Ring::Get().AddGoComponent<SelectedTarget>(entity);
        }
    }

    pb::CopyObject finish;
    finish.set_opertype(Copy::CopyFinish);
    for (const auto& [from, to] : indexMap) {
        pb::CopyObject::IndexMapEntry& pair = *finish.add_indexmap();
        pair.set_key(from);
        pair.set_value(to);
    }
    ProtocalTools::SendProtocal(pb::Command::CopyObject, finish);
}

// ---- Pivots and alignment

void ObjSelectCom::ResetAlignCenter() {
    Log("重置轴心到中心点");
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (!entry->archiveBase) continue;
        if (entry->objType == ObjType::Group) {
            if (const Ref<ArchiveGroup> group = entry->archiveBase.As<ArchiveGroup>()) group->ResetAlignCenter(false);
        } else if (entry->objType == ObjType::Prop) {
            entry->archiveBase->ResetAxis();
        }
    }
    ResetRootPos();
}

namespace {
template <void (ArchiveGroup::*Align)()>
void AlignGroups(const ObjSelectCom::Entries& entries) {
    for (const Shared<ObjTranInfo>& entry : entries) {
        if (entry->objType != ObjType::Group || !entry->archiveBase) continue;
        if (const Ref<ArchiveGroup> group = entry->archiveBase.As<ArchiveGroup>()) ((*group).*Align)();
    }
}
}  // namespace

void ObjSelectCom::ResetAlignX() { AlignGroups<&ArchiveGroup::ResetAlignX>(selectTranList); }
void ObjSelectCom::ResetAlignY() { AlignGroups<&ArchiveGroup::ResetAlignY>(selectTranList); }
void ObjSelectCom::ResetAlignZ() { AlignGroups<&ArchiveGroup::ResetAlignZ>(selectTranList); }

}  // namespace Kuvo3
