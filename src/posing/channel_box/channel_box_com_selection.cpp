// The edits of the transform panel, which go to all that is selected.

#include <ranges>

#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "platform/rendering/renderer.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/channel_box/channel_values.h"
#include "scene/archive/archive_com.h"
#include "scene/display_layers/display_layer_com.h"
#include "scene/groups/archive_group.h"
#include "scene/paths/archive_path.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Request = pb::EditCurSelectNodes;
using Record = pb::TranInfo;

// Writes the effect into the object's record first, then has the material component show it: the
// two wireframe effects through UseWireFrame, the others through UseVisualEffect. Undo calls this
// again with the former number, so stepping back from Wireframe to another effect takes the
// UseVisualEffect branch.
void ShowVisualEffect(ArchiveBase& object, int number) {
    const auto effect = static_cast<Record::VisualEffect>(number);
    object.tranInfo->set_visualeffect(effect);
    if (effect == Record::Wireframe || effect == Record::MaterialWireframe) {
        World::Com<MaterialCom>()->UseWireFrame(object.index, effect, /*isShow=*/true);
    } else {
        World::Com<MaterialCom>()->UseVisualEffect(object.index, effect);
    }
}

/// A switch or a number in an object's record that one operation sets.
struct Setting {
    // The key by which Edit finds the row. An operation without a row, such as AlignX, is done
    // once its own branch has run.
    Request::OperType operation;
    // Tells Edit where the request holds the new value: in optbool for a switch, which becomes 0
    // or 1, else in optvalue, read as an int.
    bool isSwitch;
    // Reads the former value as an int, so that switches, enums and indices share one signature.
    // It has to run before `set`, since undo hands its result back to `set`.
    int (*get)(const Record& record);
    void (*set)(ArchiveBase& object, int value);
};

// clang-format off
constexpr Setting kSettings[] = {
    {Request::SetIsUniformScale, true, [](const Record& r) -> int { return r.isuniformscale(); },
     [](ArchiveBase& object, int isOn) { object.SetIsUniformScale(isOn); }},
    {Request::SetCastShadow, true, [](const Record& r) -> int { return r.iscastshadow(); },
     [](ArchiveBase& object, int isOn) { object.tranInfo->set_iscastshadow(isOn); }},
    {Request::SetIsMagnetism, true, [](const Record& r) -> int { return r.ismagnetism(); },
     [](ArchiveBase& object, int isOn) { object.SetIsMagnetism(isOn); }},
    {Request::SetIsMagnetismAxis, true, [](const Record& r) -> int { return r.ismagnetismaxis(); },
     [](ArchiveBase& object, int isOn) { object.SetIsMagnetismAxis(isOn); }},
    {Request::SetMagnetismType, false, [](const Record& r) -> int { return r.magnetismtype(); },
     [](ArchiveBase& object, int type) { object.SetMagnetismType(static_cast<Record::MagnetismType>(type)); }},
    {Request::SetMagnetismAxisType, false, [](const Record& r) -> int { return r.magnetismaxistype(); },
     [](ArchiveBase& object, int type) { object.SetMagnetismAxisType(static_cast<Record::MagnetismType>(type)); }},
    {Request::BindAlign, false, [](const Record& r) -> int { return r.alignindex(); },
     [](ArchiveBase& object, int index) { object.tranInfo->set_alignindex(index); }},
    {Request::SetVisualEffect, false, [](const Record& r) -> int { return r.visualeffect(); }, ShowVisualEffect},
};
// clang-format on

bool IsReset(Request::OperType operation) { return operation >= Request::ResetMove && operation <= Request::ResetAll; }
// A range test on the enum, so it relies on the alignment operations standing together from AlignX
// to AlignRotate. A value placed between them would count as an alignment too, and Run would
// archive the objects for it.
bool IsAlignment(Request::OperType operation) {
    return operation >= Request::AlignX && operation <= Request::AlignRotate;
}
// Run and Undo both ask this to decide whether the pivot point is worked out again. An operation
// that shifts a pivot has to be listed here, or the point goes stale in both directions.
bool MovesPivot(Request::OperType operation) {
    return IsReset(operation) || IsAlignment(operation) || operation == Request::ResetAxis ||
           operation == Request::AutoAxis;
}

// Searches the hierarchy from the bone down, so switching or locking one FK entry reaches the
// handles below it as well. Inactive objects are included, or their handles would be missed.
std::vector<Ref<FKBone>> HandlesFrom(const Transform& bone) {
    return bone.GetComponentsInChildren<FKBone>(Inactive::Include);
}

}  // namespace

/// One run of the command. With each change it notes how to take that back, so that every object gets its own former
/// state whatever the others had.
class ChannelBoxCom::SelectionEdit {
public:
    // The request is kept by value because undo and redo read it long after the handler has
    // returned. The box is held by reference and has to outlive every edit that the undo stack
    // still holds.
    SelectionEdit(ChannelBoxCom& box, Request request) : box_(box), request_(std::move(request)) {}

    // Serves the first run and each redo. The steps are cleared first, since a redo notes the
    // state that it finds then; without that, a later undo would also replay the steps of the
    // earlier run.
    void Run(const Entries& list) {
        undo_.clear();
        // Whole objects are archived before the loop touches any of them. Noted inside the loop,
        // an object with two selected bones could be archived with the first bone already reset.
        if (IsReset(Operation()) || IsAlignment(Operation())) NoteObjects(list);
        for (const Shared<ObjTranInfo>& info : list) {
            if (IsLocking() && World::Com<DisplayLayerCom>()->IsLockInDisplayLayer(*info)) break;
            if (info->archiveBase) Edit(info);
        }
        // These follow the loop, so they see the final placement of all objects and run once
        // however long the list is.
        if (IsAlignment(Operation())) World::Com<ObjSelectCom>()->ResetRootPos();
        if (MovesPivot(Operation())) World::Com<ModelSublineCom>()->UpdatePivotPoint();
        if (IsReset(Operation())) NotifyTransformChange();
    }

    void Undo() const {
        // Last change first, because steps can build on each other. When BindParent has moved a
        // holder out of an object and then put the object under it, the object must leave the
        // holder before the holder can go back inside.
        for (const auto& step : undo_ | std::views::reverse) step();
        if (!MovesPivot(Operation())) return;
        World::Com<ModelSublineCom>()->UpdatePivotPoint();
        NotifyTransformChange();
    }

private:
    Request::OperType Operation() const { return request_.opertype(); }
    int Number() const { return ToInt(request_.optvalue()); }
    // True just for turning a lock on, so unlocking does not ask the display layers.
    bool IsLocking() const { return Operation() == Request::SetLock && request_.optbool(); }

    /// Has undo call `restore` with the target, if that is still there.
    template <class T, class Restore>
    void OnUndo(Ref<T> target, Restore restore) {
        // The step keeps a reference and tests it when undo runs, as the target may have been
        // destroyed since. A step whose target is gone does nothing, and the remaining steps still
        // run.
        undo_.emplace_back([target, restore] {
            if (target) restore(*target);
        });
    }

    /// Calls `set(target, value)` now, and `set(target, former)` on undo.
    template <class T, class Value, class Set>
    void Change(Ref<T> target, Value former, Value value, Set set) {
        // `former` was read by the caller before this call, so it holds the state from before
        // `set`. The same setter serves both directions and must therefore cope with being called
        // again much later.
        OnUndo(target, [set, former](T& restored) { std::invoke(set, restored, former); });
        std::invoke(set, *target, value);
    }

    // Dispatches one entry. Operations with their own method return at once, while the rest pass
    // through EditObject, unless the entry is a handle, and then the settings table. SetCastShadow
    // does both: it switches the renderers below the transform, then breaks out of the switch to
    // reach the table, which writes the object's record.
    void Edit(const Shared<ObjTranInfo>& entry) {
        const ObjTranInfo& info = *entry;
        switch (Operation()) {
            case Request::SetActive: return SetActive(entry);
            case Request::SetLock: return SetLock(info);
            case Request::SetIKWeight: return SetIKWeight(info);
            case Request::SetCastShadow: CastShadows(*info.transform); break;
            default: break;
        }
        if (IsReset(Operation())) return ResetTransform(info);
        if (!IsHandle(info)) EditObject(info);

        const auto setting = std::ranges::find(kSettings, Operation(), &Setting::operation);
        // A setting chosen on a bone or control goes to the record of the object that owns it.
        // BindAlign is the exception and leaves handles alone.
        if (setting == std::end(kSettings) || (Operation() == Request::BindAlign && IsHandle(info))) return;
        const int value = setting->isSwitch ? request_.optbool() : Number();
        Change(info.archiveBase, setting->get(*info.archiveBase->tranInfo), value, setting->set);
    }

    /// What bones and controls are left out of.
    void EditObject(const ObjTranInfo& info) {
        ArchiveBase& object = *info.archiveBase;
        switch (Operation()) {
            case Request::AlignX: return object.AlignX();
            case Request::AlignY: return object.AlignY();
            case Request::AlignZ: return object.AlignZ();
            case Request::AlignRotate: return object.AlignRotate();
            case Request::BindParent: return BindParent(*info.transform);
            case Request::UnParent: return Reparent(object.GetTransform(), nullptr);
            case Request::BindPath:
            case Request::UnPath: return EditPathBinding(info);
            // The pivot is noted before the reset, while the old placements can still be read.
            // AutoAxis keeps the same order and notes nothing for an object that is not a group.
            case Request::ResetAxis: NotePivot(object); return object.ResetAxis();
            case Request::AutoAxis:
                if (const Ref<ArchiveGroup> group = info.archiveBase.As<ArchiveGroup>()) {
                    NotePivot(object);
                    group->ResetAlignCenter(/*isToZero=*/false);
                }
                return;
            default: return;
        }
    }

    // ---- Switches

    void SetActive(const Shared<ObjTranInfo>& entry) {
        const ObjTranInfo& info = *entry;
        const bool active = request_.optbool();
        // Read before the record below is changed, since that may be the very same record. Read
        // afterwards, it would give the new state, and undo would restore nothing.
        const bool wasActive = info.archiveBase->tranInfo->active();
        if (const Record* record = box_.FindRecord(info.transform)) {
            Change(info.transform, record->active(), active, [&box = box_](Transform& tran, bool isOn) {
                // The record is looked up anew at each call instead of being captured, so undo
                // does not rely on a pointer taken earlier. If there is none by then, the step is
                // skipped.
                if (Record* live = box.FindRecord(tran)) live->set_active(isOn);
            });
        }

        if (info.objType == ObjType::IK) {
            if (const Ref<IKCtrl> control = ControlOf(*info.transform)) {
                Change(control, control->active, active, [](IKCtrl& changed, bool isOn) { changed.active = isOn; });
            }
        } else if (info.objType == ObjType::FK) {
            for (const Ref<FKBone>& handle : HandlesFrom(*info.transform)) {
                Change(handle, handle->active, active, &FKBone::SetFKActive);
            }
        } else if (info.objType == ObjType::SceneNode) {
            ChangePart(info, info.transform->GetObject().IsActive(), &ArchiveScene::SetChildActive);
        } else {
            // The entry is captured along with the object so that the layer can be asked at each
            // call. Undo thus goes by whether the layer hides the object at that time, not by what
            // held when the edit was made.
            Change(info.archiveBase, wasActive, active, [entry](ArchiveBase& object, bool isOn) {
                object.SetArchiveActive(isOn, World::Com<DisplayLayerCom>()->IsHideInDisplayLayer(*entry));
            });
        }
    }

    void SetLock(const ObjTranInfo& info) {
        const bool isLock = request_.optbool();
        if (info.objType == ObjType::IK) {
            if (const Ref<IKCtrl> control = ControlOf(*info.transform)) {
                // `canOpt` is the reverse of a lock: locking sets it to false. The former value is
                // passed as it is and needs no flip on undo.
                Change(control, control->canOpt, !isLock, [](IKCtrl& changed, bool can) { changed.canOpt = can; });
            }
        } else if (info.objType == ObjType::FK) {
            for (const Ref<FKBone>& handle : HandlesFrom(*info.transform)) {
                Change(handle, handle->canOpt, !isLock, &FKBone::SetCanOpt);
            }
        } else if (info.objType == ObjType::SceneNode) {
            const Ref<SceneChild> part = info.transform->GetComponent<SceneChild>();
            if (part) ChangePart(info, part->tranInfo->islock(), &ArchiveScene::SetChildLock);
        } else {
            Change(info.archiveBase, info.archiveBase->IsLock(), isLock, &ArchiveBase::SetIsLock);
        }
    }

    // A part is switched through its scene, by child index. The undo step therefore hangs on the
    // scene and keeps the number, not the part. Nothing happens if the object is not a scene or
    // the transform carries no SceneChild.
    void ChangePart(const ObjTranInfo& info, bool former, void (ArchiveScene::*set)(int, bool)) {
        const Ref<ArchiveScene> scene = info.archiveBase.As<ArchiveScene>();
        const Ref<SceneChild> part = info.transform->GetComponent<SceneChild>();
        if (!scene || !part) return;
        Change(scene, former, request_.optbool(),
               [set, number = part->childIndex](ArchiveScene& model, bool isOn) { (model.*set)(number, isOn); });
    }

    void SetIKWeight(const ObjTranInfo& info) {
        const Ref<IKCtrl> control = info.objType == ObjType::IK ? ControlOf(*info.transform) : nullptr;
        if (!control) return;
        // Sets the panel's switch and the rig's weight together. The switch is on at exactly 1, so
        // undoing to a former weight of 0.4 shows it off while the control gets its 0.4 back.
        const auto set = [&box = box_, shown = info.transform](IKCtrl& changed, float weight) {
            box.SetIkweight(shown, weight == 1);
            changed.StoreBlendWeight(weight);
            Log("设置ik权重{}", EnumName(changed.ikType));
        };
        Change(control, control->blendWeight(), request_.optbool() ? 1.0f : 0.0f, set);
    }

    // Each renderer gets an undo step of its own, as they may have differed before. With one
    // casting and one not, undo brings back that mix.
    void CastShadows(const Transform& root) {
        for (const Ref<Renderer>& renderer : root.GetComponentsInChildren<Renderer>(Inactive::Include)) {
            Change(renderer, renderer->castShadows, request_.optbool(),
                   [](Renderer& changed, bool isOn) { changed.castShadows = isOn; });
        }
    }

    // ---- Placement

    /// Resets reach bones and parts as well, so undo takes whole objects back.
    void NoteObjects(const Entries& list) {
        std::vector<Ref<ArchiveBase>> noted;
        for (const Shared<ObjTranInfo>& info : list) {
            const Ref<ArchiveBase> object = info->archiveBase;
            // Several entries can share one object, for example two bones of an actor. It is
            // archived once, so undo unpacks it once.
            if (!object || std::ranges::count(noted, object) > 0) continue;
            noted.push_back(object);
            // The rotation comes back from the node, which does not know how it was typed: (100, 0, 0) would read
            // (80, 180, 180), and the next typed angle would turn the object from there.
            const Vec3 typed = ReadChannels(object->GetTransform(), pb::Rotate);
            // Unpacking comes before the angles, because RetypeAngles compares them with the
            // rotation that is in place and drops them if they do not match.
            OnUndo(object, [node = object->Archive(), typed](ArchiveBase& restored) {
                restored.Unpack(node);
                RetypeAngles(restored.GetTransform(), typed);
            });
        }
    }

    void NotePlacement(Transform& tran) {
        OnUndo(Ref(tran), [local = tran.Local()](Transform& restored) { restored.SetLocal(local); });
    }

    // Moving a pivot can change the local placement of what hangs on the object as well as its
    // own. Putting back the object alone would then carry children and attached objects along with
    // it, so all of them are noted.
    void NotePivot(ArchiveBase& object) {
        NotePlacement(object.GetTransform());
        for (const Ref<Transform>& child : object.GetTransform().Children()) NotePlacement(*child);
        for (const Ref<ArchiveBase>& attached : object.AttachedObjects()) NotePlacement(attached->GetTransform());
    }

    void ResetTransform(const ObjTranInfo& info) {
        // ResetAll counts as each of the three parts. What an entry cannot reset is passed over:
        // the IK branch makes no use of `scale`, and the FK branch none of `move`.
        const auto resets = [this](Request::OperType part) {
            return Operation() == part || Operation() == Request::ResetAll;
        };
        const bool move = resets(Request::ResetMove), rotate = resets(Request::ResetRotate),
                   scale = resets(Request::ResetScale);
        Transform& tran = *info.transform;
        ArchiveBase& object = *info.archiveBase;

        if (info.objType == ObjType::IK) {
            box_.UpdateChannelBoxNodes(info);
            for (int i = 0; rotate && i < 3; ++i) box_.SetCurValue(info, ChannelOf(pb::Rotate, i), 0);
            // A control goes back to where the rest pose has it, which for a hand or the body is far from the
            // model's origin. The channels take it there, so that locks and limits hold.
            const Ref<IKCtrl> control = ControlOf(tran);
            // The rest position applies when the transform is the control itself. For a binding
            // object, or without a control, the move channels go to zero.
            const Vec3 rest = control && &control->GetTransform() == &tran ? control->originPos : kZero;
            for (int i = 0; move && i < 3; ++i) box_.SetCurValue(info, ChannelOf(pb::Move, i), rest[i]);
            KuvoUtils::ResetInpectorEulers(tran);
        } else if (info.objType == ObjType::FK) {
            const Ref<FKBone> handle = tran.GetComponent<FKBone>();
            if (handle && rotate) handle->ResetAngle();
            if (handle && scale) handle->ResetScale();
            if (rotate || scale) KuvoUtils::ResetInpectorEulers(tran);
        } else if (info.objType == ObjType::Actor && &tran != &object.GetTransform()) {
            // Part of an actor below its root. This step is noted after the archive of the whole
            // object, so undo puts the part's placement back first and unpacks the object last.
            NotePlacement(tran);
            if (move) tran.SetLocalPosition(kZero);
            if (rotate) tran.SetLocalRotation({});
            if (scale) tran.SetLocalScale(kOne);
        } else {
            if (move) object.ResetPos();
            if (rotate) object.ResetAngle();
            if (scale) object.ResetScale();
        }
        KuvoUtils::ResetInpectorEulers(object.GetTransform());
    }

    // ---- Parents and paths

    void Reparent(Transform& tran, Ref<Transform> parent) {
        OnUndo(Ref(tran), [former = tran.Parent(), place = tran.SiblingIndex()](Transform& restored) {
            // The former parent may have come to lie below this transform in the meantime. Going
            // back under it would close a loop, so the transform stays where it is.
            if (former && former->IsChildOf(restored)) return;
            restored.SetParent(former ? former : nullptr);
            // The index counts among the children of the current parent, so it can be set only
            // once the parent is back.
            restored.SetSiblingIndex(place);
        });
        tran.SetParent(parent);
    }

    void BindParent(Transform& tran) {
        const Ref<ArchiveBase> holder = World::Com<ArchiveCom>()->GetGoEntityByIndex(Number());
        if (!holder || &holder->GetTransform() == &tran) return;
        // A part of a prefab instance is not taken out of it: the whole instance moves in its
        // place.
        const Ref<ArchivePrefab> instance = tran.GetComponentInParent<ArchivePrefab>(Inactive::Include);
        Transform& moved = instance ? instance->GetTransform() : tran;
        const bool isHolderInside = holder->GetTransform().IsChildOf(moved);
        // Checked before the first Reparent, so a refusal by exception leaves the hierarchy as it
        // was. A height of 2 is passed on as 2 under a holder elsewhere. If the holder comes from
        // inside, it goes to the top and sits one level above the object, so the call gets no
        // parent and 3.
        if (const Ref<ArchiveBase> archive = moved.GetComponent<ArchiveBase>();
            archive && !(isHolderInside && instance)) {
            // A holder inside what it is to hold goes to the top first.
            ArchiveBase::RefuseNesting(isHolderInside ? nullptr : holder.Get(),
                                       archive->NestingHeight() + (isHolderInside ? 1 : 0));
        }
        if (isHolderInside) {
            // An instance keeps its parts, while a plain object gives up the one that is to hold it.
            if (instance) return;
            Reparent(holder->GetTransform(), nullptr);
        }
        Reparent(moved, holder->childContainer());
    }

    void EditPathBinding(const ObjTranInfo& info) {
        const Ref<ArchivePath> path = World::Com<ArchiveCom>()->GetGoEntityByIndex(Number()).As<ArchivePath>();
        if (!path) return;
        const int index = info.archiveBase->index;
        // Copied, not kept as a pointer, because the path's own binding is about to be replaced or
        // removed. Empty means that this path had no such target, and undo then removes the
        // binding instead of setting one.
        std::optional<pb::PathAnimData> former;
        if (const pb::PathAnimData* binding = path->HasTarget(index)) former = *binding;

        // Noted before the path step, hence undone after it. The transform gets its old local
        // placement once the path has finished with it.
        NotePlacement(*info.transform);
        OnUndo(info.transform, [path, former](Transform& rider) {
            if (path) former ? path->SetAnimTarget(rider, *former) : path->RemoveAnimTarget(rider, /*reset=*/true);
        });
        if (Operation() == Request::UnPath) return path->RemoveAnimTarget(info.transform, /*reset=*/true);
        pb::PathAnimData binding;
        binding.set_tindex(index);
        path->SetAnimTarget(*info.transform, binding);
    }

    ChannelBoxCom& box_;
    const Request request_;
    // In the order in which the changes were made; Undo relies on that.
    std::vector<std::function<void()>> undo_;
};

void ChannelBoxCom::OnEditCurSelectNodes(const Request& request) {
    const Entries list = WorkingList(request.optindex());
    if (list.empty()) return;
    // Shared, because the commit's callback keeps the edit alive after this handler returns. Undo
    // and redo work on this one object, so the steps noted by a redo are those that the next undo
    // takes back.
    const auto edit = MakeShared<SelectionEdit>(*this, request);
    // Runs before the commit is added, so an edit that throws leaves no entry on the undo stack.
    edit->Run(list);

    // Only redo comes with the request.
    const auto replay = [edit](const Any& data, const Entries& entries, const std::vector<pb::ArchiveNode>&) {
        data.Is<Request>() ? edit->Run(entries) : edit->Undo();
    };
    const std::vector<pb::ArchiveNode> noNodes;
    World::Com<OperStackCom>()->AddCommit(MakeShared<ObjTranInfoOpCommit>(
        pb::Command::EditCurSelectNodes, list, replay, Any(), noNodes, ProtocalTools::Pack(request), noNodes));
}

void ChannelBoxCom::SetChanelActive(const Entries& list, bool active) {
    Request request;
    request.set_opertype(Request::SetActive);
    request.set_optbool(active);
    // The edit is dropped along with its steps and no commit is added, so a caller that wants undo
    // has to provide it.
    SelectionEdit(*this, request).Run(list);
}

void ChannelBoxCom::OnBindObject(const pb::BindObject& request) {
    InputCom& input = *World::Com<InputCom>();
    // A reference, so the assignments below change the input component itself. The Start
    // operations just choose what the next pick looks for; the binding is not made here.
    InputMode& mode = input.inputMode;
    switch (request.opertype()) {
        case pb::BindObject::StartBindEntity: mode = InputMode::FindEntity; break;
        case pb::BindObject::StartBindConstraint: mode = InputMode::FindConstraint; break;
        case pb::BindObject::StartBindAdsorb: mode = InputMode::FindAdsorb; break;
        case pb::BindObject::StartBindPath: mode = InputMode::FindPath; break;
        case pb::BindObject::EndBind: input.EndFind(); break;
        case pb::BindObject::UnBind:
            input.EndFind();
            for (const Shared<ObjTranInfo>& info : World::Com<ObjSelectCom>()->selectTranList) {
                // Written straight to the record, without SelectionEdit, so this adds no undo
                // step. Bones and controls are skipped, because their `archiveBase` is the object
                // that they belong to.
                if (!IsHandle(*info) && info->archiveBase) info->archiveBase->tranInfo->set_alignindex(-1);
            }
            break;
        default: break;
    }
}

}  // namespace Kuvo3
