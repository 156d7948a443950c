#pragma once

#include <optional>
#include <vector>

#include "core/prelude.h"
#include "messages/Resources.pb.h"

// Plain operations on the nodes that archive components write.

namespace Kuvo3 {

/// Orders kinds of object so that each is rebuilt after those that it may refer to.
struct ArchiveNodeComparer {
    /// -1 for the kinds that come before all others.
    static int Rank(pb::NodeType type);

    bool operator()(const pb::ArchiveNode& a, const pb::ArchiveNode& b) const {
        return Rank(a.type()) < Rank(b.type());
    }
};

/// Points at the nodes in that order. Nodes of one rank keep theirs.
std::vector<const pb::ArchiveNode*> InRebuildOrder(const google::protobuf::RepeatedPtrField<pb::ArchiveNode>& nodes);

/// Visits the node and then those below it, depth first.
template <class Action>
void ForEachNode(pb::ArchiveNode& node, const Action& action) {
    action(node);
    for (pb::ArchiveNode& child : *node.mutable_nodes()) ForEachNode(child, action);
}

/// The node's extension; nothing when it has none of that type.
template <class Extension>
std::optional<Extension> ExtensionOf(const pb::ArchiveNode& node) {
    Extension extension;
    if (!node.ext().UnpackTo(&extension)) return std::nullopt;
    return extension;
}

/// The local transform of the object's root. That is `root`, except for an actor, where `root` is the model's.
std::optional<Placement> RootPlacement(const pb::ArchiveNode& node);
/// Changes nothing in a node that has no such transform.
void SetRootPlacement(pb::ArchiveNode& node, const Placement& placement);
/// For a node that is to be rebuilt without the holders that its object has.
void SetRootPlacementInWorld(pb::ArchiveNode& node, const Transform& root);

/// `inner`, which is relative to `outer`, made relative to the parent of `outer`.
Placement Combine(const Placement& outer, const Placement& inner);

/// Appends `id` unless it is listed already.
void AddOnce(google::protobuf::RepeatedPtrField<std::string>& ids, const std::string& id);

}  // namespace Kuvo3
