// What a tap on the view selects, the two ways in and out of the selection that everything else uses, their undo
// steps, and the binding pick of the find modes.

#include <algorithm>
#include <utility>

#include "actor/editing/edit_mode_com.h"
#include "actor/face/actor_face_component.h"
#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/points/point3d_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/input/input.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "scene/notes/note3d_com.h"
#include "scene/points/archive_point.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/ar/ar_event.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

namespace {

ObjSelectCom& Selection() { return *World::Com<ObjSelectCom>(); }
ModelSublineCom& Gizmo() { return *World::Com<ModelSublineCom>(); }
OptModelIkCom& BoneOverlay() { return *World::Com<OptModelIkCom>(); }

ObjType KindOf(const ArchiveBase& archive) {
    return TryParseEnum<ObjType>(pb::NodeType_Name(archive.nodeType)).value_or(ObjType::None);
}

Ref<GoEntity> PrimaryEntity() { return Ring::Get().GetGoEntity<SelectedTarget>(); }

/// The pointer as the view camera sees it.
Vec3 PointerInView() {
    const LayerCom& layers = *World::Com<LayerCom>();
    Vec2 p = Input::PointerPosition();
    if (const Rect& r = layers.OffsetRect(); layers.IsViewModeCamera() && r.width != 0) {
        p = (p - Vec2{r.x, r.y}) * r.width;
    }
    return {p.x, p.y, 0};
}

/// Notes are cast first, so that one in front of nothing but behind an actor is still found.
std::optional<RayHit> PickUnder(const Camera& view, Vec2 pos) {
    const Ray ray = view.ScreenPointToRay(pos);
    if (auto note = InputCom::ShownHit(ray, 10000, MaskOf(Layer::kNote3D))) return note;
    return InputCom::ShownHit(ray);
}

/// The archive that takes a tap on `archive`: itself, or the nearest unlocked one above it. Empty when all are locked.
Ref<ArchiveBase> UnlockedFor(Ref<ArchiveBase> archive) {
    while (archive && archive->IsLock()) {
        const Ref<Transform> parent = archive->GetTransform().Parent();
        if (!parent) return nullptr;
        const Ref<ArchiveBase> above = parent->GetComponentInParent<ArchiveBase>();
        if (!above) return nullptr;
        archive = above;
    }
    return archive;
}

}  // namespace

// ---- Taps

std::optional<RayHit> InputCom::ShownHit(const Ray& ray, float maxDistance, LayerMask layers) {
    for (RayHit& hit : RaycastAll(ray, maxDistance, layers)) {
        const Ref<ArchiveBase> archive =
            hit.collider ? hit.collider->GetTransform().GetComponentInParent<ArchiveBase>(Inactive::Include) : nullptr;
        if (!archive || ObjSelectCom::IsShown(*archive)) return std::move(hit);
    }
    return std::nullopt;
}

bool InputCom::IsFigureUnder(Vec3 position) const {
    if (ctrlLayer_ == CtrlLayer::IKOrFK) return true;
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return false;
    const std::optional<RayHit> hit = PickUnder(*view, {position.x, position.y});
    if (!hit || !hit->collider) return false;
    const Ref<ArchiveBase> archive = hit->collider->GetTransform().GetComponentInParent<ArchiveBase>(Inactive::Include);
    return archive && archive->nodeType == pb::Actor;
}

void InputCom::CameraOnClick(Vec3 position) {
    // In AR mode the view follows the device, yet a tap still picks what it points at.
    const Ref<ARSublineCom> ar = World::Com<ARSublineCom>();
    if (!canOptCamera && !(ar && ar->isArModel)) return;
    if (inputMode == InputMode::FindEntity || inputMode == InputMode::FindAdsorb) SetCurCtrlLayer(CtrlLayer::Camera);
    if (curCtrlLayer() != CtrlLayer::Camera) return;
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return;
    const Ref<GoEntity> primary = PrimaryEntity();
    const std::optional<RayHit> hit = PickUnder(*view, {position.x, position.y});
    if (World::Com<EditModeCom>()->isEditActor) return;
    // In a find mode a tap chooses a binding target, and the selection stays as it is.
    if (IsFind()) {
        if (hit && hit->collider) {
            FindTargetAt(hit->collider->GetTransform(), position);
        } else {
            EventManager::Post(UIEvent::ON_3D_FIND_OBJ_MISSED, std::string("没有点中物体"));
        }
        return;
    }
    if (!hit || !hit->collider) return OnClickNullObj();

    Transform& hitTran = hit->collider->GetTransform();
    Log("单击:{}", hitTran.GetName());
    Ref<GoEntity> entity = KuvoUtils::GetComponentIgnoreActiveInParent<GoEntity>(hitTran);
    if (!entity) return OnClickNullObj();
    Log("选中 Entity : {}", entity->id);
    Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>();
    if (!archive) return LogWarning("该GoEntity未有存档组件");

    archive = UnlockedFor(archive);
    if (!archive) return;
    entity = archive->GetComponent<GoEntity>();
    if (!entity) return;

    const pb::NodeType nt = archive->nodeType;
    const bool isPreview = World::Com<AppreciationModeCom>()->isAppreciationPreMode;
    if ((isPreview && nt == pb::Prop) || !Selection().CanSelectObjType(nt)) return OnClickNullObj();

    // The tag marks the one object of a single selection: in multi-selection mode a tap on the tagged object takes
    // it away like any other.
    const bool isMulti = Selection().selectMode == pb::SetSelectionMode::Multi;
    const bool selectsWhole = !primary || primary != entity || isMulti;
    if (selectsWhole) {
        SelectTargetObject(entity, true, false, true);
        if (Selection().selectMode == pb::SetSelectionMode::Single) Selection().SendOnSelectChangeBy3D();
    }

    // The part that was hit may be selected on its own. Where that part is the object itself, which this tap has
    // just selected, it is left alone: in multi-selection mode a second pick would take it away again.
    const auto selectPart = [&](Transform& part, ObjType type, std::vector<pb::SublineOptMode> mask) {
        if (selectsWhole && &part == &entity->GetTransform()) return;
        Selection().OnOptSelect(part, type, std::move(mask), true, true);
    };
    switch (nt) {
        case pb::Actor:
            if (const Ref<ActorFaceComponent> face =
                    hitTran.GetComponentInParent<ActorFaceComponent>(Inactive::Include);
                face && face->ctrlActive) {
                selectPart(hitTran, ObjType::Actor, {});
                Gizmo().SetOptType(pb::Move, true);
            }
            break;
        case pb::Prop:
            if (const Ref<ArchiveProp> prop = archive.As<ArchiveProp>();
                prop && hitTran.GetObject().Layer() == FKComponet::fkLM && prop->hasBone()) {
                // A bone of a prop may only turn.
                selectPart(hitTran, ObjType::Prop, {pb::Move, pb::Scale});
                if (PreferenceSettingCom::Values().isAutoChangeCtrl) Gizmo().SetOptType(pb::Rotate, true);
                prop->fkCom()->OnBoneSelected(hitTran, true);
            }
            break;
        case pb::Camera:
            if (const Ref<ArchiveCamera> camera = archive.As<ArchiveCamera>(); camera && camera->isTargetCamera()) {
                selectPart(hitTran, ObjType::Camera, {});
            }
            break;
        case pb::Scene:
            if (!hitTran.GetComponent<ArchiveBase>()) {
                const Ref<SceneChild> part = hitTran.GetComponentInParent<SceneChild>(Inactive::Include);
                if (PreferenceSettingCom::Values().isChooseScene || (part && part->isReflectChild)) {
                    selectPart(archive->GetTransform(), ObjType::Scene, {});
                } else {
                    selectPart(hitTran, ObjType::SceneNode, {});
                }
            }
            break;
        case pb::Path: selectPart(hitTran, ObjType::Path, {}); break;
        case pb::Point3D:
            if (const Ref<ArchivePoint> point = archive.As<ArchivePoint>()) World::Com<Point3DCom>()->PlayPoint(*point);
            break;
        default: break;
    }
}

void InputCom::OnClickNullObj() {
    ObjSelectCom& selection = Selection();
    if (const Ref<GoEntity> primary = PrimaryEntity()) {
        const Ref<ArchiveBase> archive = primary->GetComponent<ArchiveBase>();
        const bool isActor = archive && archive->nodeType == pb::Actor;
        // The gizmo on the actor herself, as a new figure comes, is no part of her being edited: she goes at once.
        const bool holdsAPart = isActor && Gizmo().targetObj && !Gizmo().IsTargetObj(&archive->GetTransform());
        if (!holdsAPart) {
            UnSelectTargetObject(true);
        } else {
            // A bone or handle of the actor was being edited: fall back to the whole actor, whom the next tap lets go.
            Gizmo().SetTarget(nullptr, {}, true, false);
            BoneOverlay().ClearCurSelectBone();
            selection.ClearSelectEntitys();
            selection.AddSelect(archive->GetTransform(), ObjType::Actor);
        }
        selection.SendOnSelectChangeBy3D();
        selection.ClearSmartData();
    } else if (!selection.selectTranList.empty()) {
        UnSelectTargetObject(true);
        selection.SendOnSelectChangeBy3D();
    }
}

// ---- In and out of the selection

void InputCom::SelectTargetObject(Ref<GoEntity> entity, bool startOpt, bool, bool isAddToHistory) {
    ObjSelectCom& selection = Selection();
    // In the rectangle's mode and in mode All a single object is not selected. What is selected stays as it was, with
    // its tag and a figure's handles, and a series of duplicates goes on.
    if (selection.selectMode != pb::SetSelectionMode::Single && selection.selectMode != pb::SetSelectionMode::Multi) {
        return;
    }
    selection.ClearSmartData();
    if (!entity) return LogWarning("SelectTargetObject: there is no such entity");
    const Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>();
    const ObjType kind = archive ? KindOf(*archive) : ObjType::None;
    const std::vector<Shared<ObjTranInfo>> old = selection.selectTranList;

    BoneOverlay().SetTarget(nullptr);
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();

    switch (selection.selectMode) {
        case pb::SetSelectionMode::Single:
            Ring::Get().AddGoComponent<SelectedTarget>(entity);
            if (kind == ObjType::Note3D) {
                const Ref<ArchiveNote3D> note = entity->GetComponent<ArchiveNote3D>();
                World::Com<GlobalTimeCom>()->AddTimer(std::string("DelaySelectNote3D"), 50, 1, [note](int) {
                    if (note) World::Com<Note3DCom>()->OnNoteSelected(*note);
                });
            }
            if (kind == ObjType::Actor) {
                BoneOverlay().SetTarget(entity->GetTransform());
                startOpt = startOpt && !entity->GetObject().IsActive();
            }
            selection.ClearAndAddSelectEntity(entity->GetTransform(), kind, startOpt);
            break;
        case pb::SetSelectionMode::Multi: selection.OnOptSelect(entity->GetTransform(), kind, {}, true, true); break;
        default: break;
    }
    EventManager::Post(KuvoLab::AREvent::RefreshSelect, Ref<Transform>(entity->GetTransform()));
    if (isAddToHistory) AddSelectHistory(old);
}

void InputCom::UnSelectTargetObject(bool isAddToHistory) {
    ObjSelectCom& selection = Selection();
    const std::vector<Shared<ObjTranInfo>> old = selection.selectTranList;
    selection.ClearSelectEntitys();
    Gizmo().SetTarget(nullptr, {}, true, false);
    BoneOverlay().SetTarget(nullptr);
    World::Com<MaterialCom>()->EndEdit();
    Ring::Get().FindAndRemoveComponent<SelectedTarget>([](SelectedTarget& tag) { tag.SendUnSelected(); });
    if (isAddToHistory) AddSelectHistory(old);
}

// ---- History

void InputCom::AddSelectHistory(const std::vector<Shared<ObjTranInfo>>& oGe) {
    // A change that leaves the same objects selected in the same order, as a host clearing an empty selection or
    // selecting everything twice does, would spend an undo on nothing.
    const auto same = [](const Shared<ObjTranInfo>& a, const Shared<ObjTranInfo>& b) {
        return a->transform == b->transform && a->objType == b->objType;
    };
    if (std::ranges::equal(oGe, Selection().selectTranList, same)) return;
    const Ref<InputCom> self(*this);
    auto restore = [self](const GoEntitySelectCommit::Selection& selection) {
        if (self) self->OnOptSelectHistory(selection);
    };
    World::Com<OperStackCom>()->AddCommit(
        MakeShared<GoEntitySelectCommit>(pb::Command::SelectObject, restore, oGe, Selection().selectTranList));
}

void InputCom::OnOptSelectHistory(const std::vector<Shared<ObjTranInfo>>& nInfo) {
    ObjSelectCom& selection = Selection();
    // The host hears of the selection that a step brings back, as after a tap: a host in multi-selection mode gets no
    // SelectObject or UnSelectObject, and would go on showing the old selection. The commit has left out the entries
    // whose objects were destroyed since.
    if (nInfo.empty()) {
        UnSelectTargetObject(false);
        return selection.SendOnSelectChangeBy3D();
    }
    selection.ClearSelectEntitys();
    if (nInfo.size() == 1) {
        const Shared<ObjTranInfo>& item = nInfo.front();
        const Ref<GoEntity> entity = item->archiveBase ? item->archiveBase->GetComponent<GoEntity>() : Ref<GoEntity>();
        if (!entity) return selection.SendOnSelectChangeBy3D();
        if (selection.selectMode == pb::SetSelectionMode::Single) {
            SelectTargetObject(entity, true, false, false);
            return selection.SendOnSelectChangeBy3D();
        }
        // Adding it in multi-selection mode reports it. In the modes that a tap does not select in, the one object
        // is brought back below all the same.
        if (selection.selectMode == pb::SetSelectionMode::Multi) return SelectTargetObject(entity, true, false, false);
    }
    // Several objects stand for no single one: an object tagged before would otherwise count as already selected,
    // and a tap on it would not select it alone.
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    for (const Shared<ObjTranInfo>& item : nInfo) selection.AddSelect(item->transform, item->objType);
    selection.UpdateOBB();
    selection.UpdateHighlightShow(true);
    selection.SendOnSelectChangeBy3D();
    Gizmo().SetTarget(nInfo.back()->transform, {}, true, false);
}

// ---- Binding

bool InputCom::FindTargetState(Transform& hitTran, Vec3) { return FindTargetAt(hitTran, PointerInView()); }

bool InputCom::FindTargetAt(Transform& hitTran, Vec3 pointer) {
    const bool wasFinding = IsFind();
    const Ref<ArchiveBase> ab = KuvoUtils::GetComponentIgnoreActiveInParent<ArchiveBase>(hitTran);
    if (!ab) {
        EventManager::Post(UIEvent::ON_3D_FIND_OBJ_MISSED, std::string("没有点中物体"));
        return wasFinding;
    }
    if (inputMode == InputMode::FindEntity || inputMode == InputMode::FindAdsorb) {
        if (ab->nodeType == pb::Actor) {
            if (BoneOverlay().IsTargetObj(ab->GetTransform())) {
                HumanBone bone = HumanBone::Hips;
                Ref<Transform> picked;
                if (const Ref<FKComponet> rig = hitTran.GetComponentInParent<FKComponet>(Inactive::Include)) {
                    picked = rig->GetNearBone2(pointer, bone);
                }
                if (!picked) bone = HumanBone::Hips;
                SendBindResult(*ab, picked, bone);
            } else {
                // The first choice shows the actor's bones, so that the next can pick one; the user is told, since
                // nothing is bound yet.
                BoneOverlay().SetTarget(ab->GetTransform());
                findShownActor_ = ab->GetTransform();
                EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("已显示角色的骨骼，再点一下要选的骨骼"));
            }
        } else if (inputMode != InputMode::FindAdsorb) {
            SendBindResult(*ab, hitTran, HumanBone::Hips);
        }
    } else if (inputMode != InputMode::FindPath || ab->nodeType == pb::Path) {
        SendBindResult(*ab, hitTran, HumanBone::Hips);
    }
    return wasFinding;
}

void InputCom::EndFind() {
    inputMode = InputMode::Standard;
    // Her bones were shown only for the pick. Left up, they would take the next tap on her, and the bone would join the
    // selection beside the object still tagged as the host's.
    const Ref<Transform> shown = std::exchange(findShownActor_, nullptr);
    if (!shown || !BoneOverlay().IsTargetObj(*shown)) return;
    const Ref<GoEntity> primary = PrimaryEntity();
    const Ref<ArchiveBase> selected = primary ? primary->GetComponent<ArchiveBase>() : nullptr;
    BoneOverlay().SetTarget(selected && selected->nodeType == pb::Actor ? Ref<Transform>(selected->GetTransform())
                                                                        : Ref<Transform>());
}

void InputCom::SendBindResult(ArchiveBase& ab, Ref<Transform> hitTran, HumanBone hbb) {
    if (ab.GetComponent<SelectedTarget>() || Selection().IsSelect(ab.GetTransform(), false)) {
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("不能选择自身"));
        EventManager::Post(UIEvent::ON_3D_FIND_OBJ_MISSED, std::string("不能选择自身"));
        return;
    }
    pb::BindObject result;
    result.set_opertype(pb::BindObject::BindResult);
    result.set_bindindex(ab.index);
    result.set_bindname(hitTran ? hitTran->GetName() : "");
    if ((inputMode == InputMode::FindEntity || inputMode == InputMode::FindAdsorb) && ab.nodeType == pb::Actor) {
        result.set_bindpath(std::string(BoneName(hbb)));
    }
    result.set_bindid(ab.id);
    ProtocalTools::SendProtocal(pb::Command::BindObject, result);
    EventManager::Post(UIEvent::ON_3D_FIND_OBJ_RESULT, result);
}

}  // namespace Kuvo3
