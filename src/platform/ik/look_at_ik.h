#pragma once

#include "platform/ik/bone_state.h"
#include "platform/ik/ik_component.h"

namespace platform {

/// Turns spine, head and eyes towards a position, each no further than a body can. See `IkComponent` for the
/// operations.
class LookAtSolver {
public:
    float weight = 1;
    float bodyWeight = 0.5f, headWeight = 0.5f, eyesWeight = 1;

    Ref<Transform> target;  ///< When set, it overwrites `position`.
    Vec3 position;

    /// Also initiates. The spine is listed from the bottom up; empty bones are left out. A humanoid's bones know which
    /// way they face in any pose; all others are taken to face the same way as `root` at this moment.
    void SetBones(Transform& root, Ref<Transform> head, const std::vector<Ref<Transform>>& spine = {},
                  const std::vector<Ref<Transform>>& eyes = {});

    void Initiate();
    void StoreDefaultLocalState() { defaults_.Store(); }
    void FixTransforms() { defaults_.Restore(); }
    void Solve();
    bool HasWeight() const { return weight > 0; }

    void Describe(Fields& fields);

private:
    struct Looker {
        Ref<Transform> bone;
        Vec3 forward;  // In its own space.

        Quat TurnTowards(Vec3 point, float maxDegrees, float share) const;
        void Describe(Fields& fields);
    };

    Looker head_;
    std::vector<Ref<Transform>> spine_;
    std::vector<Looker> eyes_;
    LocalState defaults_;
};

class LookAtIk final : public IkComponent<LookAtSolver, SolveOrder::Head> {};

}  // namespace platform
