#pragma once

#include "platform/ik/chain_ik.h"
#include "platform/ik/full_body_parts.h"
#include "platform/ik/torso.h"

namespace platform {

class ShoulderRotator;

/// After the body come the roots of the limbs and then their tips, each in the order of `LimbId`.
enum class EffectorId {
    Body,
    LeftShoulder,
    RightShoulder,
    LeftThigh,
    RightThigh,
    LeftHand,
    RightHand,
    LeftFoot,
    RightFoot
};
inline constexpr int kEffectorCount = 9;

/// Poses a whole biped from nine effectors. The body effector carries the hips and all that hangs on them; then, with
/// iterations, the torso gives way to the other effectors; then each limb is solved exactly as two bones. Several may
/// work on one skeleton. See `IkComponent` for the operations.
class FullBodySolver {
public:
    float weight = 1;
    /// At 0 the torso is never bent or pulled, and the shoulder and thigh effectors do nothing.
    int iterations = 4;
    /// See `TorsoSettings::stiffness`.
    float spineStiffness = 0.5f;

    std::array<IkEffector, kEffectorCount> effectors;
    /// By `LimbId`. Feet maintain their rotation to begin with, and hands do not.
    std::array<LimbChain, kLimbCount> chains;

    FullBodySolver();

    IkEffector& Effector(EffectorId id) { return At(effectors, static_cast<int>(id)); }
    LimbChain& Chain(LimbId limb) { return At(chains, static_cast<int>(limb)); }
    LimbMapping& Mapping(LimbId limb) { return Chain(limb).mapping; }
    BendConstraint& Bend(LimbId limb) { return Chain(limb).bend; }

    /// Also initiates. `rootNode` is the bone of the body effector, the pelvis unless given. Throws when the references
    /// are not filled.
    void SetReferences(const BipedReferences& references, Ref<Transform> rootNode = nullptr);
    const BipedReferences& References() const { return references_; }

    /// From now on the chain is restored along with this solver's bones, and solves ahead of it in each frame.
    void AttachChain(Ref<ChainIk> chain);

    void Initiate();
    void StoreDefaultLocalState();
    void FixTransforms();
    void Solve();
    bool HasWeight() const { return weight > 0; }

    void Describe(Fields& fields);

private:
    friend ShoulderRotator;

    IkEffector& RootEffector(int limb) { return effectors[static_cast<int>(EffectorId::LeftShoulder) + limb]; }
    IkEffector& TipEffector(int limb) { return effectors[static_cast<int>(EffectorId::LeftHand) + limb]; }
    float PullOf(const IkEffector& effector) const;

    void CarryBody();
    TorsoSettings Settings();
    Torso ReadTorso() const;
    std::optional<Sockets> SocketGoals();
    void FitTorsoTo(const std::optional<Sockets>& goals);

    BipedReferences references_;
    LocalState torsoDefaults_;
    std::vector<Ref<ChainIk>> attached_;
    Ref<ShoulderRotator> rotator_;
};

class FullBodyIk final : public IkComponent<FullBodySolver, SolveOrder::FullBody> {};

}  // namespace platform
