#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/undo/oper_stack_base.h"
#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Undo and redo: one history for the scene, and one for the moves of each virtual camera. None outlasts a scene load.
/// A service makes its edit first and then records it:
///
///     World::Com<OperStackCom>()->AddCommit(MakeShared<OptAnim>(undo, redo));
class OperStackCom final : public ComSingleton<OperStackCom> {
public:
    /// When not empty, the only methods whose archive and selection-list commits are recorded.
    std::vector<pb::Command::Method> canAddOptList;

    /// Raised before a step enters the scene's history, so that an edit which runs on for a while (a capture) records
    /// what it has done so far first, and the history keeps the order in which the user saw things happen.
    Event<> beforeAddCommit;
    /// Raised before an undo or a redo. An edit that runs on ends there, so that it cannot overwrite what is restored.
    Event<> beforeUndo;

    void AddCommit(Shared<IOperCommit> commit);
    /// For the stream of edits in a drag, which becomes one step when the pointer is released. A commit that does not
    /// continue the pending one is dropped.
    void AddWaitCommit(Shared<IOperCommit> commit);
    /// For an edit that the editor streams while a person drags a slider or types, and that a host sends one value at a
    /// time: the editor's join the pending step as `AddWaitCommit` does, and each of the host's is a step of its own,
    /// after any step that is pending.
    void AddEditCommit(Shared<IOperCommit> commit, CommandSource source);
    bool CanAdd(const Shared<IOperCommit>& commit) const;

    /// One step back or forth. A step still waiting for the pointer's release is finished by then (a typed value,
    /// say): it enters the history first, so that this undo takes it back. When the commit knows its command,
    /// `MODEL_EVENT::OnUndoFinish` then tells the pages which command was undone or redone, so that they show the
    /// restored values.
    void Undo();
    void Redo();
    /// The commit that the next undo takes back; empty when there is none.
    Shared<IOperCommit> GetOptLastOperCommit() const { return stack.GetLastOperCommit(); }

    /// A camera's id is the name of its object.
    void AddCameraCommit(Shared<IOperCommit> commit, const std::string& id);
    void UndoCamera(const std::string& id);
    void RedoCamera(const std::string& id);

    /// The camera that the user is looking through.
    std::string GetCameraID() const;
    void UndoCamera();
    void RedoCamera();

    /// While the host blocks recording, every history drops new commits. Undo and redo still work.
    bool IsBlocking() const { return isBlocking; }

    /// The commits that all histories hold, for a report of what the process keeps.
    int HeldCommits() const;

    /// Forgets all histories and the pending commit. The scene as it then stands counts as saved.
    void Reset();

    /// Whether the work has changed since it was last saved or loaded: an object added or deleted, or the scene's
    /// history moved, by a step recorded or one still waiting for the pointer's release. Steps that change only the
    /// selection or the editing preferences do not count, and undoing back to the step that was saved counts as no
    /// change. Edits made while the host blocks the history are not seen.
    bool HasUnsavedChanges() const;
    /// The scene as it stands now is the saved work.
    void MarkSaved();

private:
    void OnCreate() override;
    void Update() override;

    void OnOperHistory(const pb::OperHistory& request);
    void AddPendingCommit();
    void FinishRunningEdits();
    void EndRunningEdits();
    void SendOperHistory() const;
    void OnBlockOperStack(const pb::BlockOperStack& request);

    OperStackBase stack;
    std::map<std::string, Shared<OperStackBase>> cameraStacks;
    Shared<IOperCommit> waitAddOpt;
    /// The step that was the newest applied one when the work was last saved; empty for the history's start.
    Shared<IOperCommit> savedStep_;
    /// The scene's objects when it was saved: the last entity index handed out, and how many there were.
    std::pair<int, size_t> savedObjects_;
    bool isBlocking = false;
    bool isFinishingEdits_ = false;  // While the running edits record what they have done.
};

}  // namespace Kuvo3
