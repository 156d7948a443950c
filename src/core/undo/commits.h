#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/undo/oper_commit.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"

// The kinds of commit. Fields that begin with "o" hold the state before the edit and those with "n" the state after
// it; `optKey` is the command that made it. Most commits hand either state to their maker's `optAction`, and do nothing
// without one. An action outlives what it edits, so it captures `Ref`s. Absent data is an empty `Any`.

namespace Kuvo3 {

class ObjTranInfo;

using OptionalNode = std::optional<pb::ArchiveNode>;

/// An edit that is described by a payload, an archive node or both.
class NodeCommit : public IOperCommit {
public:
    using Action = std::function<void(const Any& data, const OptionalNode& node)>;

    NodeCommit(pb::Command::Method optKey, Action optAction, Any oData, OptionalNode oNode, Any nData,
               OptionalNode nNode);

    pb::Command::Method optKey;
    Action optAction;
    Any oData, nData;
    OptionalNode oNode, nNode;

    void Undo() override { Apply(oData, oNode); }
    void Redo() override { Apply(nData, nNode); }
    std::optional<pb::Command_Method> Method() const override { return optKey; }

protected:
    virtual void Apply(const Any& data, const OptionalNode& node) const;
    void TakeOldState(const NodeCommit& earlier);
};

/// The general commit. A drag goes on while the key, and for a constraint edit also the constraint, stays the same.
class OpCommit final : public NodeCommit {
public:
    using NodeCommit::NodeCommit;
    bool ContinueDrag(const IOperCommit& pending) override;
};

/// Objects that were added or deleted.
class OptAddAndDeleteCommit final : public NodeCommit {
public:
    using NodeCommit::NodeCommit;
};

/// An edit of one scene object, applied by that object's own `ArchiveBase::OnUndo` for as long as it exists.
///
/// A drag goes on while the key and the object stay the same. A camera setting edited in the same drag as another
/// (a near plane that pushes the far one, a reset of several fields) joins the step: the step keeps the old value of
/// each setting that it changed, so that one undo puts them all back.
class OperArchiveCommit final : public NodeCommit {
public:
    OperArchiveCommit(int id, pb::Command::Method optKey, pb::ArchiveNode oNode, pb::ArchiveNode nNode);
    OperArchiveCommit(int id, pb::Command::Method optKey, Any oData, Any nData);

    int id;  ///< The object's entity in ring 0.
    /// The old and new payloads of the other settings that the step changed before its own, oldest first.
    std::vector<std::pair<Any, Any>> others;

    bool ContinueDrag(const IOperCommit& pending) override;
    void Undo() override;
    void Redo() override;

private:
    void Apply(const Any& data, const OptionalNode& node) const override;
};

/// An edit of several objects. Those that have been destroyed since are left out of what the action gets, along with
/// their nodes where there is one node for each object. When none is left, the action does not run.
template <class Target, class Node>
class ListCommit : public IOperCommit {
public:
    using Targets = std::vector<Target>;
    using Nodes = std::vector<Node>;
    using Action = std::function<void(const Any& data, const Targets& targets, const Nodes& nodes)>;

    ListCommit(pb::Command::Method optKey, Targets optList, Action optAction, Any oData, Nodes oNode, Any nData,
               Nodes nNode);

    pb::Command::Method optKey;
    Targets optList;
    Action optAction;
    Any oData, nData;
    Nodes oNode, nNode;

    void Undo() override;
    void Redo() override;
    std::optional<pb::Command_Method> Method() const override { return optKey; }

private:
    void Apply(const Any& data, const Nodes& nodes) const;
};

extern template class ListCommit<Shared<ObjTranInfo>, pb::ArchiveNode>;
extern template class ListCommit<Ref<Transform>, pb::NodeTransform>;

/// An edit of the selected things. A drag goes on while the key stays the same.
class ObjTranInfoOpCommit final : public ListCommit<Shared<ObjTranInfo>, pb::ArchiveNode> {
public:
    using ListCommit::ListCommit;
    bool ContinueDrag(const IOperCommit& pending) override;
};

/// A move, turn or scaling of several transforms.
class ObjTranInfoOpCommit2 final : public ListCommit<Ref<Transform>, pb::NodeTransform> {
public:
    using ListCommit::ListCommit;
};

/// A change of any value. The action gets the listed objects that still exist.
class ObjectOptCommit final : public IOperCommit {
public:
    using Targets = std::vector<Ref<Object>>;
    using Action = std::function<void(const std::any& data, const Targets& targets)>;

    ObjectOptCommit(pb::Command::Method optKey, Targets optList, Action optAction, std::any oData, std::any nData);

    pb::Command::Method optKey;
    Targets optList;
    Action optAction;
    std::any oData, nData;

    void Undo() override;
    void Redo() override;
    std::optional<pb::Command_Method> Method() const override { return optKey; }
};

/// A change of the selection. The action gets the entries that still exist.
class GoEntitySelectCommit final : public IOperCommit {
public:
    using Selection = std::vector<Shared<ObjTranInfo>>;
    using Action = std::function<void(const Selection& selection)>;

    GoEntitySelectCommit(pb::Command::Method optKey, Action optAction, Selection oSelect, Selection nSelect);

    pb::Command::Method optKey;
    Action optAction;
    Selection oSelect, nSelect;

    void Undo() override;
    void Redo() override;
    std::optional<pb::Command_Method> Method() const override { return optKey; }
};

/// A change of the selected bone or handle.
class TranSelectCommit final : public IOperCommit {
public:
    using Action = std::function<void(const std::any& selected)>;

    TranSelectCommit(Action optAction, std::any oSelect, std::any nSelect);

    Action optAction;
    std::any oSelect, nSelect;

    void Undo() override;
    void Redo() override;
};

/// A saved state of the virtual camera whose object is named `id`. Undo and redo both return to it.
class OpCommitCamera final : public IOperCommit {
public:
    OpCommitCamera(pb::ArchiveNode node, std::string id) : node(std::move(node)), id(std::move(id)) {}

    pb::ArchiveNode node;
    std::string id;

    void Undo() override;
    void Redo() override { Undo(); }
};

/// The materials that the object with that archive index had before a change. It cannot be redone.
class OpCommitMaterial final : public IOperCommit {
public:
    OpCommitMaterial(pb::ArchiveNode node, int index) : node(std::move(node)), index(index) {}

    pb::ArchiveNode node;
    int index;

    void Undo() override;
    void Redo() override {}
};

/// An edit given as two actions, as the animation service records its key operations.
class OptAnim final : public IOperCommit {
public:
    OptAnim(std::function<void()> undo, std::function<void()> redo) : undo(std::move(undo)), redo(std::move(redo)) {}

    std::function<void()> undo, redo;

    void Undo() override;
    void Redo() override;
};

}  // namespace Kuvo3
