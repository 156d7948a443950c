#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/constraints/constraint.h"

namespace platform {

/// The running constraints by the object that they move. It finds the order in which to evaluate them, and remembers
/// where each object would be without them. Private to this folder.
class ConstraintGraph {
public:
    void Add(Constraint& constraint);
    void Remove(Constraint& constraint);

    /// Evaluates the constraints of the object and of its ancestors, after those that they depend on. Each object has
    /// one turn per phase, which is also what ends a cycle.
    void Settle(Transform& transform, Phase phase);

    /// Works out where the object must have started for the constraint, at its partial weight, to leave it as it is.
    void Resume(Constraint& constraint);

private:
    struct Node {
        std::vector<Ref<Constraint>> constraints;
        std::pair<int64_t, Phase> settledIn{};
        Placement unconstrained;
        std::optional<Placement> result;  // What the constraints last left in the transform.
    };

    void SettleInputs(const Constraint& constraint, Phase phase);
    static void Evaluate(Node& node, Transform& transform);
    static Placement StartingPoint(const Node& node, const Placement& present, Constraint::Axes driven);

    std::unordered_map<Ref<Transform>, Node> nodes_;
};

}  // namespace platform
