/*
 * Fixture for tests that pose figures and props through the same requests a host sends. A test
 * adds a figure, which becomes the current actor and supplies `rig`, then fills the selection,
 * sends channel or node edits and reads the channel box back. The selection is written straight
 * into the engine's own list, while edits, undo and redo go through messages.
 */
#pragma once

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/input/input.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "support/scene_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {

/// A new scene whose selection the test fills, and the channel box to work on it.
class PosingTest : public SceneTest {
protected:
    using Edit = pb::EditChannelBoxNode;
    using Nodes = pb::EditCurSelectNodes;

    explicit PosingTest(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    /// Adds a figure of the starter library and makes it the current actor.
    Ref<ArchiveActor> AddFigure(const std::string& id = "ch_mannequin") {
        const auto entity = World::Com<AssetsCom>()->AddActorCheckLoad(id, LibraryPath("ch/" + id));
        const Ref<ArchiveActor> actor = entity->GetComponent<ArchiveActor>();
        RunFrames(10);
        MakeCurrent(actor);
        return actor;
    }

    // Also repoints `rig`, so after a second figure is added the bone and control helpers act on
    // that one until an earlier actor is made current again.
    void MakeCurrent(Ref<ArchiveActor> actor) {
        MarkSelected(actor);
        Ask<pb::GetIKFKData>();
        rig = actor->Rig();
    }

    Transform& Bone(HumanBone bone) const { return *rig->GetBone(bone); }

    // A reference to the live list, not a copy: assigning to it replaces what the engine has
    // selected.
    static std::vector<Shared<ObjTranInfo>>& Selection() { return World::Com<ObjSelectCom>()->selectTranList; }
    static void Select(Transform& tran, ObjType kind) { Selection() = {MakeShared<ObjTranInfo>(tran, kind)}; }
    void Select(IKtype control) { Select(rig->GetIK(control)->GetTransform(), ObjType::IK); }
    void Select(HumanBone bone) { Select(Bone(bone), ObjType::FK); }
    // An empty list leaves nothing selected.
    static void Select(std::initializer_list<Ref<ArchiveBase>> props) {
        Selection().clear();
        for (const auto& prop : props)
            Selection().push_back(MakeShared<ObjTranInfo>(prop->GetTransform(), ObjType::Prop));
    }

    /// `value` is the number or the switch, whichever the operation reads.
    void Channel(Edit::OperType operation, pb::ChannelAxis axis, float value = 0, int index = 0) {
        Edit edit;
        edit.set_opertype(operation);
        edit.set_caxis(axis);
        edit.set_optvalue(value);
        // Any value but zero switches on: 1 and -0.5 give true, 0 gives false.
        edit.set_optbool(value != 0);
        edit.set_optindex(index);
        Send(edit);
    }

    void EditNodes(Nodes::OperType operation, float value = 0) {
        Nodes edit;
        edit.set_opertype(operation);
        edit.set_optvalue(value);
        edit.set_optbool(value != 0);
        Send(edit);
    }

    Edit Shown() { return Ask<Edit>(R"({"operType": "GetData"})"); }
    // The axis's enum value serves as the index into the answer's list.
    pb::ChannelBoxNode Shown(pb::ChannelAxis axis) { return At(Shown().traninfo().axis(), static_cast<int>(axis)); }

    /// Ends a slider's drag, which makes it a step of the history.
    void ReleasePointer() {
        // Press first, then release, with a frame after each so that the engine runs once in
        // either state.
        for (const bool isDown : {true, false}) {
            Input::FeedMouseButton(MouseButton::Left, isDown);
            RunFrames();
        }
    }
    void Undo() { Send<pb::OperHistory>(R"({"operType": "Last"})"); }
    void Redo() { Send<pb::OperHistory>(R"({"operType": "Next"})"); }

    // Unset until `MakeCurrent` runs; `Bone` and the selections by control or bone dereference it.
    Ref<IKComponent> rig;
};

}  // namespace Kuvo3
