/*
 * Keeps a node for each constrained transform and evaluates the nodes depth first. Settle marks a
 * node as done for the frame and phase, settles the parent and whatever the constraints follow,
 * then lets Evaluate apply them in turn to one local placement. Between evaluations the node
 * remembers the start without constraints and the result left in the transform. Comparing the
 * present placement with that result shows whether something else has moved the object since.
 */
#include "platform/constraints/constraint_graph.h"

#include "platform/base/scoped.h"
#include "platform/runtime/clock.h"

namespace platform {
namespace {

AxisMask EqualAxes(Vec3 a, Vec3 b) {
    return (a.x == b.x ? kAxisX : 0) | (a.y == b.y ? kAxisY : 0) | (a.z == b.z ? kAxisZ : 0);
}

/// Rounding alone must not count as movement, or a still scene would be drawn again and again.
bool DiffersVisibly(const Placement& a, const Placement& b) {
    return !Near(a.position, b.position, 1e-6f) || Angle(a.rotation, b.rotation) > 2e-4f || a.scale != b.scale;
}

bool IsAim(Ref<Constraint> constraint) { return static_cast<bool>(constraint.As<AimConstraint>()); }

}  // namespace

void ConstraintGraph::Add(Constraint& constraint) {
    // Aiming goes last, since it starts from where the others have put the object.
    std::vector<Ref<Constraint>>& constraints = nodes_[constraint.GetTransform()].constraints;
    // False sorts before true, so adding a rotation constraint to position, aim gives position,
    // rotation, aim. Within each of the two groups, constraints keep the order in which they were
    // added.
    constraints.insert(std::ranges::upper_bound(constraints, IsAim(constraint), {}, IsAim), constraint);
}

void ConstraintGraph::Remove(Constraint& constraint) {
    const Ref<Transform> transform = constraint.GetTransform();
    std::vector<Ref<Constraint>>& constraints = nodes_[transform].constraints;
    std::erase(constraints, Ref(constraint));
    if (constraints.empty()) nodes_.erase(transform);
}

void ConstraintGraph::Settle(Transform& transform, Phase phase) {
    const std::pair now(Clock::Frame(), phase);
    const auto found = nodes_.find(transform);
    Node* const node = found == nodes_.end() ? nullptr : &found->second;
    // Marked before the recursion, so a cycle that comes back here returns at once and uses the
    // placement as it stands.
    if (node && std::exchange(node->settledIn, now) == now) return;

    if (const Ref<Transform> parent = transform.Parent()) Settle(*parent, phase);
    if (!node) return;
    for (const Ref<Constraint>& constraint : node->constraints) SettleInputs(*constraint, phase);
    Evaluate(*node, transform);
}

void ConstraintGraph::Resume(Constraint& constraint) {
    const Placement present = constraint.GetTransform().Local();
    // Undoes the blend: at weight 0.5 the factor is 2, so a present x of 3 and a full-weight goal
    // of 4 give a start of 4 + (3 - 4) * 2 = 2, and halfway from 2 to 4 is 3 again.
    const float beyond = 1 / (1 - constraint.weight);
    Placement goal = present;
    {
        const ScopedValue fullWeight(constraint.weight, 1.0f);
        constraint.Apply(goal);
    }

    Node& node = nodes_[constraint.GetTransform()];
    if (!node.result) node.unconstrained = present;
    node.result = present;
    const Constraint::Axes driven = constraint.DrivenAxes();
    if (driven.position) node.unconstrained.position = LerpUnclamped(goal.position, present.position, beyond);
    if (driven.rotation) node.unconstrained.rotation = SlerpUnclamped(goal.rotation, present.rotation, beyond);
    if (driven.scale) node.unconstrained.scale = LerpUnclamped(goal.scale, present.scale, beyond);
}

void ConstraintGraph::SettleInputs(const Constraint& constraint, Phase phase) {
    if (!constraint.IsDriving()) return;
    for (const ConstraintSource& source : constraint.sources) {
        if (Constraint::Counts(source)) Settle(*source.transform, phase);
    }
    const auto* aim = dynamic_cast<const AimConstraint*>(&constraint);
    if (aim && aim->worldUpObject) Settle(*aim->worldUpObject, phase);
}

void ConstraintGraph::Evaluate(Node& node, Transform& transform) {
    Constraint::Axes driven;
    for (const Ref<Constraint>& constraint : node.constraints) {
        if (!constraint->IsDriving()) continue;
        const auto [position, rotation, scale] = constraint->DrivenAxes();
        driven = {driven.position | position, driven.rotation | rotation, driven.scale | scale};
    }

    Placement local = node.unconstrained = StartingPoint(node, transform.Local(), driven);
    for (const Ref<Constraint>& constraint : node.constraints) {
        if (constraint->IsDriving()) constraint->Apply(local);
    }
    if (DiffersVisibly(local, transform.Local())) transform.SetLocal(local);
    // Read back rather than copied from `local`: a change too small to be set leaves the transform
    // as it was, and StartingPoint compares exactly.
    node.result = transform.Local();
}

/// The present placement, with the constraints' own doing taken out of the axes that they still drive.
Placement ConstraintGraph::StartingPoint(const Node& node, const Placement& present, Constraint::Axes driven) {
    if (!node.result) return present;
    // A driven axis that still equals the last result returns to its unconstrained value; a
    // changed one becomes the new start. With a start of 2 and a result of 5, a present 5 gives 2
    // and a present 7 gives 7.
    const AxisMask position = driven.position & EqualAxes(present.position, node.result->position);
    const AxisMask rotation = present.rotation == node.result->rotation ? driven.rotation : 0;
    const AxisMask scale = driven.scale & EqualAxes(present.scale, node.result->scale);
    return {BlendAxes(present.position, node.unconstrained.position, 1, position),
            BlendAxes(present.rotation, node.unconstrained.rotation, 1, rotation),
            BlendAxes(present.scale, node.unconstrained.scale, 1, scale)};
}

}  // namespace platform
