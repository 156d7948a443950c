#pragma once

#include <optional>

#include "core/prelude.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// One edit that has been made, with what it takes to take it back and to make it again. See "commits.h".
class IOperCommit {
public:
    virtual ~IOperCommit() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;

    /// The command whose edit this is, for those commits that know it; undo and redo tell it to the editor.
    virtual std::optional<pb::Command_Method> Method() const { return std::nullopt; }

    /// When this is the next change in the drag that `pending` belongs to, takes over the state from before that drag
    /// and returns true.
    virtual bool ContinueDrag(const IOperCommit& /*pending*/) { return false; }
};

/// A commit that does nothing.
class OperCommitBase : public IOperCommit {
public:
    void Undo() override {}
    void Redo() override {}
};

}  // namespace Kuvo3
