#include "core/undo/oper_stack_base.h"

#include "core/undo/oper_stack_com.h"

namespace Kuvo3 {

OperStackBase::OperStackBase(int slots) : stackMax(slots) {
    if (slots < 1) throw Error("A history cannot have {} slots", slots);
    operStack.resize(slots);
}

void OperStackBase::AddCommit(Shared<IOperCommit> commit) {
    if (const Ref<OperStackCom> service = World::Com<OperStackCom>(); service && service->IsBlocking()) return;

    for (; index > curIndex; --index) operStack[Mapping(index)] = nullptr;
    curIndex = ++index;
    operStack[Mapping(index)] = std::move(commit);
    oldestIndex = std::max(oldestIndex, index - stackMax + 1);
}

// A commit's action is often a command handler, which may record a commit or load a scene. So the commit is held while
// it runs, and the cursor is kept within whatever the history has become.

void OperStackBase::Undo() {
    if (!CanUndo()) return;
    const Shared<IOperCommit> commit = GetOperCommit(curIndex);
    if (!commit) return LogError("undo {} is null", curIndex);
    commit->Undo();
    if (CanUndo()) --curIndex;
}

void OperStackBase::Redo() {
    if (!CanRedo()) return;
    const Shared<IOperCommit> commit = GetOperCommit(curIndex + 1);
    if (!commit) return LogError("Redo {} is null", curIndex + 1);
    commit->Redo();
    if (CanRedo()) ++curIndex;
}

}  // namespace Kuvo3
