#pragma once

#include <span>
#include <string_view>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/constraints/constraint.h"

namespace Kuvo3 {

/// How the nodes of one `ConstraintType` map to a platform constraint. Where an operation takes both, the constraint's
/// sources match the node's sliders one for one.
struct ConstraintKind {
    using Operation = void (*)(Constraint& constraint, pb::ConstraintNode& node);

    pb::ConstraintType type;
    std::string_view displayName;
    bool followsParts;  ///< A source may be a bone or a camera's head, not just a whole object.

    Ref<Constraint> (*find)(const SceneObject& target);
    Ref<Constraint> (*add)(SceneObject& target);
    /// Gives the constraint its offsets, before it is switched as the node says. Where a slider needs an offset and has
    /// none, it gets the one that holds the target where it is.
    Operation applyOffsets;
    /// Takes new offsets, into both, that hold the target where it is.
    Operation captureOffsets;

    /// In the order of their types.
    static std::span<const ConstraintKind> All();
    /// Throws for a number that is no type.
    static const ConstraintKind& Of(pb::ConstraintType type) { return At(All(), static_cast<int>(type)); }
};

/// Copies the node's weights to the constraint, and disables it at an overall weight of 0.
void ApplyWeights(Constraint& constraint, const pb::ConstraintNode& node);

/// Gives each slider of `node` the offsets of the slider of `earlier` that follows the same thing, if there is one.
void InheritOffsets(pb::ConstraintNode& node, const pb::ConstraintNode& earlier);

}  // namespace Kuvo3
