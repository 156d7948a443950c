#pragma once

#include <vector>

#include "core/undo/oper_commit.h"

namespace Kuvo3 {

/// One history: the newest commits, in a ring, and a cursor that undo and redo move along them. Commits are numbered
/// from 0 for as long as the history lives.
class OperStackBase {
public:
    explicit OperStackBase(int slots = 50);

    /// Discards what has been undone, and the oldest commit when the ring is full. Does nothing while the host blocks
    /// recording.
    void AddCommit(Shared<IOperCommit> commit);

    /// One step, if there is one. A commit's failure is passed on and leaves the cursor where it was.
    void Undo();
    void Redo();

    bool CanUndo() const { return curIndex >= oldestIndex; }
    bool CanRedo() const { return curIndex < index; }
    /// The commits that the ring holds, undone ones included.
    int Held() const { return index - oldestIndex + 1; }
    /// The number of the newest applied commit, and of the oldest that the ring still holds; the first is below the
    /// second when nothing is applied.
    int Applied() const { return curIndex; }
    int Oldest() const { return oldestIndex; }

    Shared<IOperCommit> GetOperCommit(int i) const { return At(operStack, Mapping(i)); }
    /// The commit that the next undo takes back; empty when there is none.
    Shared<IOperCommit> GetLastOperCommit() const { return CanUndo() ? GetOperCommit(curIndex) : nullptr; }
    /// The commit that the next redo makes again; empty when there is none.
    Shared<IOperCommit> GetNextOperCommit() const { return CanRedo() ? GetOperCommit(curIndex + 1) : nullptr; }

    /// The slot of commit number `i`.
    int Mapping(int i) const { return i % stackMax; }

private:
    int stackMax;
    std::vector<Shared<IOperCommit>> operStack;
    int oldestIndex = 0;
    int index = -1;     // The newest commit.
    int curIndex = -1;  // The newest commit that is applied.
};

}  // namespace Kuvo3
