#include "core/undo/oper_stack_com.h"

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/scenes/scene_com.h"
#include "core/undo/commits.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/base/scoped.h"
#include "platform/input/input.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

void OperStackCom::OnCreate() {
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) { Reset(); });
    Listen(pb::Command::OperHistory, &OperStackCom::OnOperHistory);
    Listen(pb::Command::GetOperHistory, &OperStackCom::SendOperHistory);
    Listen(pb::Command::BlockOperStack, &OperStackCom::OnBlockOperStack);
}

void OperStackCom::Update() {
    if (!waitAddOpt || !Input::WasReleased(MouseButton::Left)) return;
    Log("添加Opt KeyUp");
    AddPendingCommit();
}

void OperStackCom::AddPendingCommit() {
    if (!waitAddOpt) return;
    FinishRunningEdits();
    if (waitAddOpt) stack.AddCommit(std::exchange(waitAddOpt, nullptr));
}

void OperStackCom::FinishRunningEdits() {
    // What the listeners record goes straight onto the history, ahead of the step that made them record.
    if (isFinishingEdits_) return;
    const ScopedValue finishing(isFinishingEdits_, true);
    beforeAddCommit.Raise();
}

int OperStackCom::HeldCommits() const {
    int held = stack.Held();
    for (const auto& [id, cameraStack] : cameraStacks) held += cameraStack->Held();
    return held;
}

void OperStackCom::Reset() {
    stack = OperStackBase();
    cameraStacks.clear();
    // Left pending, it would enter the next scene's history and alter whichever object has the same id there.
    waitAddOpt = nullptr;
    savedStep_ = nullptr;
}

namespace {

/// A step that changes only what is selected, or the editing preferences, leaves the work as it was saved.
bool ChangesTheWork(const IOperCommit& commit) {
    const std::optional<pb::Command::Method> method = commit.Method();
    return !method || (*method != pb::Command::SelectObject && *method != pb::Command::EditCreateSettings);
}

/// The history holds no step for an object added, and none for some deletions: the objects are counted instead.
std::pair<int, size_t> SceneObjects() {
    const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
    return {archives ? archives->baseIndex : 0, Ring::Get().Collect<ArchiveBase>().size()};
}

}  // namespace

bool OperStackCom::HasUnsavedChanges() const {
    if (SceneObjects() != savedObjects_) return true;
    if (waitAddOpt && ChangesTheWork(*waitAddOpt)) return true;
    // Back from the newest applied step to the one that was saved, every step on the way leaves the work alone.
    for (int i = stack.Applied(); i >= stack.Oldest(); --i) {
        const Shared<IOperCommit> commit = stack.GetOperCommit(i);
        if (commit == savedStep_) return false;
        if (!commit || ChangesTheWork(*commit)) return true;
    }
    // Down to the history's start: the work is as saved when that is where it was saved and the ring lost nothing.
    return savedStep_ || stack.Oldest() > 0;
}

void OperStackCom::MarkSaved() {
    savedStep_ = stack.GetLastOperCommit();
    savedObjects_ = SceneObjects();
}

namespace {

// A step that failed has been logged and changed nothing that a page could show.
void TellUndone(const Shared<IOperCommit>& commit) {
    if (!commit) return;
    if (const std::optional<pb::Command::Method> method = commit->Method()) {
        EventManager::Post(KuvoLab::MODEL_EVENT::OnUndoFinish, *method);
    }
}

}  // namespace

void OperStackCom::Undo() {
    EndRunningEdits();
    AddPendingCommit();
    const Shared<IOperCommit> commit = stack.GetLastOperCommit();
    stack.Undo();
    TellUndone(commit);
}

void OperStackCom::EndRunningEdits() {
    const ScopedValue finishing(isFinishingEdits_, true);
    beforeUndo.Raise();
}

void OperStackCom::Redo() {
    EndRunningEdits();
    AddPendingCommit();
    const Shared<IOperCommit> commit = stack.GetNextOperCommit();
    stack.Redo();
    TellUndone(commit);
}

void OperStackCom::AddCommit(Shared<IOperCommit> commit) {
    if (!CanAdd(commit)) return;
    FinishRunningEdits();
    // A step still waiting for a release came first, and is finished once another one is made; but not under a step
    // that a running edit records, which began before it.
    if (!isFinishingEdits_) AddPendingCommit();
    stack.AddCommit(std::move(commit));
}

void OperStackCom::AddWaitCommit(Shared<IOperCommit> commit) {
    if (!commit || !CanAdd(commit)) return;
    if (!waitAddOpt || commit->ContinueDrag(*waitAddOpt)) waitAddOpt = std::move(commit);
}

void OperStackCom::AddEditCommit(Shared<IOperCommit> commit, CommandSource source) {
    if (source == CommandSource::Host) return AddCommit(std::move(commit));
    AddWaitCommit(std::move(commit));
}

bool OperStackCom::CanAdd(const Shared<IOperCommit>& commit) const {
    if (canAddOptList.empty()) return true;
    const auto isListed = [this](pb::Command::Method key) { return std::ranges::count(canAddOptList, key) > 0; };
    if (const auto edit = commit.As<OperArchiveCommit>()) return isListed(edit->optKey);
    if (const auto edit = commit.As<ObjTranInfoOpCommit>()) return isListed(edit->optKey);
    return true;
}

void OperStackCom::AddCameraCommit(Shared<IOperCommit> commit, const std::string& id) {
    Shared<OperStackBase>& history = cameraStacks[id];
    if (!history) history = MakeShared<OperStackBase>();
    history->AddCommit(std::move(commit));
}

void OperStackCom::UndoCamera(const std::string& id) {
    // A drag whose view still glides has its step recorded first: the undo takes back that drag.
    if (const Ref<InputCom> input = World::Com<InputCom>()) input->SettleCameraGlide();
    if (cameraStacks.contains(id)) Shared<OperStackBase>(cameraStacks.at(id))->Undo();
}

void OperStackCom::RedoCamera(const std::string& id) {
    if (const Ref<InputCom> input = World::Com<InputCom>()) input->SettleCameraGlide();
    if (cameraStacks.contains(id)) Shared<OperStackBase>(cameraStacks.at(id))->Redo();
}

std::string OperStackCom::GetCameraID() const {
    return World::Com<LayerCom>()->IsViewModeCamera() ? World::Com<CameraCom>()->curVCameraId : "c_0";
}

void OperStackCom::UndoCamera() {
    UndoCamera(GetCameraID());
    World::Com<InputCom>()->UpdateCameraAngleData();
}

void OperStackCom::RedoCamera() {
    RedoCamera(GetCameraID());
    World::Com<InputCom>()->UpdateCameraAngleData();
}

void OperStackCom::OnOperHistory(const pb::OperHistory& request) {
    if (request.opertype() == pb::OperHistory::Last) Undo();
    if (request.opertype() == pb::OperHistory::Next) Redo();
    SendOperHistory();
}

void OperStackCom::SendOperHistory() const {
    pb::GetOperHistory reply;
    if (stack.CanRedo()) reply.add_operlist(pb::GetOperHistory::Next);
    if (stack.CanUndo()) reply.add_operlist(pb::GetOperHistory::Last);
    ProtocalTools::SendProtocal(pb::Command::GetOperHistory, reply);
}

void OperStackCom::OnBlockOperStack(const pb::BlockOperStack& request) { isBlocking = request.on(); }

}  // namespace Kuvo3
