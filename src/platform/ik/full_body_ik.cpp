/*
 * Poses a biped in a fixed order: the body effector carries the hips, the torso is fitted to goals
 * for the sockets where the limbs begin, and the limbs then reach from wherever their sockets
 * ended up. The socket goals are worked out once, so that the fit can be repeated against the same
 * ones after the shoulders have turned. A `Torso` is a snapshot of world poses, read from the
 * bones, fitted apart from them and written back. Until `SetReferences` has filled the references,
 * `Solve` does nothing.
 */
#include "platform/ik/full_body_ik.h"

#include "platform/ik/shoulder_rotator.h"

namespace platform {

FullBodySolver::FullBodySolver() {
    for (const LimbId leg : {LimbId::LeftLeg, LimbId::RightLeg}) Mapping(leg).maintainRotationWeight = 1;
}

void FullBodySolver::SetReferences(const BipedReferences& references, Ref<Transform> rootNode) {
    // Checked before a member is written, so a throw leaves the earlier skeleton in place.
    if (!references.IsFilled()) throw Error("The full-body solver needs a pelvis, a spine and four limbs");
    references_ = references;
    Effector(EffectorId::Body).bone_ = rootNode ? rootNode : references.pelvis;
    for (int limb = 0; limb < kLimbCount; ++limb) {
        chains[limb].SetBones(references.limbs[limb]);
        RootEffector(limb).bone_ = references.limbs[limb].upper;
        TipEffector(limb).bone_ = references.limbs[limb].tip;
    }
    torsoDefaults_.Clear();
    torsoDefaults_.Add(references.pelvis);
    for (const Ref<Transform>& bone : references.spine) torsoDefaults_.Add(bone);
    Initiate();
}

void FullBodySolver::AttachChain(Ref<ChainIk> chain) {
    chain->attached_ = true;
    attached_.push_back(chain);
}

void FullBodySolver::Initiate() {
    for (IkEffector& effector : effectors) effector.Initiate();
    // The bend constraint refers to the same limb as the chain and the mapping, so this one call
    // reads the limb for all three.
    for (LimbChain& chain : chains) chain.bend.Initiate();
    StoreDefaultLocalState();
}

void FullBodySolver::StoreDefaultLocalState() {
    torsoDefaults_.Store();
    for (LimbChain& chain : chains) chain.mapping.StoreDefaultLocalState();
}

void FullBodySolver::FixTransforms() {
    torsoDefaults_.Restore();
    for (LimbChain& chain : chains) chain.mapping.FixTransforms();
    for (const Ref<ChainIk>& chain : attached_) {
        // This is the solver's own operation, so the chain is restored even if its own
        // `fixTransforms` is off or its weight is 0.
        if (chain) chain->FixTransforms();
    }
}

void FullBodySolver::Solve() {
    if (!HasWeight() || !references_.IsFilled()) return;
    for (IkEffector& effector : effectors) {
        if (!effector.target) continue;
        effector.position = effector.target->Position();
        effector.rotation = effector.target->Rotation();
    }
    // Recorded while the tips still have their incoming rotations. After the torso is fitted,
    // `maintainRotationWeight` would hold on to a rotation that the torso had already changed.
    for (LimbChain& chain : chains) chain.Prepare();

    CarryBody();
    const std::optional<Sockets> goals = SocketGoals();
    FitTorsoTo(goals);
    // The shoulders turn relative to the posed chest, which moves the sockets off their goals again.
    if (rotator_ && rotator_->IsRunning() && rotator_->TurnShoulders(*this)) FitTorsoTo(goals);

    for (int limb = 0; limb < kLimbCount; ++limb) chains[limb].Solve(TipEffector(limb), Clamp01(weight));
    // Offsets add up between solves and are spent by one. Left standing, they would push the body
    // again in the next frame.
    for (IkEffector& effector : effectors) effector.positionOffset = kZero;
}

float FullBodySolver::PullOf(const IkEffector& effector) const {
    const bool pulls = effector.positionWeight > 0 && IsUsableTarget(effector.position);
    // An effector at 0.5 in a solver at 0.8 pulls with 0.4. An unusable position gives 0, so
    // callers may read the position once the pull is above 0.
    return pulls ? Clamp01(effector.positionWeight) * Clamp01(weight) : 0;
}

void FullBodySolver::CarryBody() {
    const IkEffector& body = Effector(EffectorId::Body);
    Vec3 shift = body.positionOffset;
    // The offset counts in full and the position only by its pull: from height 1 towards 2 at a
    // pull of 0.5, the hips rise by 0.5. The distance is measured at the effector's bone but
    // applied to the pelvis, which may be another bone.
    if (const float pull = PullOf(body); pull > 0) shift += (body.position - body.bone_->Position()) * pull;
    MoveBone(*references_.pelvis, references_.pelvis->Position() + shift);
}

TorsoSettings FullBodySolver::Settings() { return {iterations, spineStiffness, PullOf(Effector(EffectorId::Body))}; }

Torso FullBodySolver::ReadTorso() const {
    Torso torso;
    torso.hips = references_.pelvis->WorldPose();
    for (const Ref<Transform>& bone : references_.spine) {
        // The snapshot ends at the first spine bone that does not carry the upper bone of limb 0,
        // or when the array is full. Bones beyond that point get no rotation from the fit, though
        // they still move with their parents.
        if (torso.spineCount == Torso::kMaxSpine || !references_.limbs[0].upper->IsChildOf(bone)) break;
        torso.spine[torso.spineCount++] = bone->WorldPose();
    }
    for (int limb = 0; limb < kLimbCount; ++limb) torso.sockets[limb] = references_.limbs[limb].upper->Position();
    return torso;
}

std::optional<Sockets> FullBodySolver::SocketGoals() {
    // Without goals both calls of `FitTorsoTo` return at once.
    if (iterations <= 0) return std::nullopt;
    Sockets sockets;
    std::array<SocketPull, kLimbCount> pulls;
    for (int limb = 0; limb < kLimbCount; ++limb) {
        const IkEffector &root = RootEffector(limb), &tip = TipEffector(limb);
        const Limb& bones = chains[limb].limb_;
        SocketPull& pull = pulls[limb];
        sockets[limb] = bones.Upper().Position();
        if (IsUsableTarget(root.positionOffset)) pull.offset = root.positionOffset;
        pull.weight = PullOf(root);
        if (pull.weight > 0) pull.position = root.position;
        if (PullOf(tip) > 0) {
            // The torso is drawn only as far as the limb itself will reach: a hand at half pull
            // asks for the point midway between its present place and its effector. The mapping's
            // weight goes along, so a limb whose bones are not written does not drag the torso.
            pull.limbTarget = Lerp(bones.Tip().Position(), tip.position, PullOf(tip));
            pull.limbLength = bones.FullLength();
            pull.limbWeight = Clamp01(chains[limb].mapping.weight);
        }
    }
    return SettleSockets(sockets, pulls, Settings());
}

void FullBodySolver::FitTorsoTo(const std::optional<Sockets>& goals) {
    if (!goals) return;
    const Torso present = ReadTorso();
    // Sockets that already lie on their goals leave the torso untouched, so a fitted pose does not
    // gather rounding from being written again.
    if (std::ranges::equal(present.sockets, *goals, [](Vec3 a, Vec3 b) { return Near(a, b, 2e-5f); })) return;

    const Torso fitted = FitTorso(present, *goals, Settings());
    // The pelvis comes first, then the spine in its listed order. These are world rotations, and
    // turning a parent later would carry its children off theirs.
    MoveBone(*references_.pelvis, fitted.hips.position);
    TurnBone(*references_.pelvis, fitted.hips.rotation);
    for (int i = 0; i < fitted.spineCount; ++i) TurnBone(*references_.spine[i], fitted.spine[i].rotation);
}

void FullBodySolver::Describe(Fields& fields) {
    fields("weight", weight);
    fields("iterations", iterations);
    fields("spineStiffness", spineStiffness);
    fields("effectors", effectors);
    fields("chains", chains);
    fields("references", references_);
    fields("torsoDefaults", torsoDefaults_);
    fields("attached", attached_);
}

}  // namespace platform
