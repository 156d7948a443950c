#pragma once

#include "platform/base/event.h"
#include "platform/ik/full_body_ik.h"

namespace platform {

/// Draws the head of a `FullBodyIk` towards this component's own object, while that solver runs.
class HeadEffector final : public Component {
public:
    struct BendBone {
        Ref<Transform> transform;
        float weight = 0.5f;  ///< At 1 it takes as much of the turn as each joint above it.

        void Describe(Fields& fields);
    };

    Ref<FullBodyIk> ik;

    /// The head is moved by pushing the shoulders, which needs iterations, and yields to their own effectors.
    float positionWeight = 1;
    /// How much of that move the whole body makes, and how much of the rest the thighs.
    float bodyWeight = 0.5f, thighWeight = 0.5f;

    float rotationWeight = 1;
    /// How much the `bendBones`, listed from the bottom up, join in the head's turn.
    float bendWeight = 1;
    std::vector<BendBone> bendBones;

    /// Raised once the spine is bent and the head turned, ahead of the full-body solve.
    Event<> afterFk;

    void Describe(Fields& fields) override;

private:
    void OnCreate() override;
    Ref<Transform> DrivenHead() const;
    void BeforeSolve();
    void AfterSolve();
    void BendSpine(const Transform& head, float solverWeight);
    void PushBody(Vec3 offset);

    PassingTurn headTurn_;
    Quat headRotation_;
};

}  // namespace platform
