#pragma once

#include <optional>
#include <vector>

#include "platform/cloth/cloth_collider.h"

namespace platform {

/// The switch over all cloth and spring bones; on at first.
void SetClothSimulationEnabled(bool enabled);
bool IsClothSimulationEnabled();

/// Lets bones swing about their pose, in `Phase::Cloth` and on a fixed step. It writes only their rotations.
///
/// A rotation that anything else gives a bone becomes its pose, and the bones return to their pose when the simulation
/// is switched off in any way. Bones that have come to rest are not written until something disturbs them, so a still
/// scene is not drawn again. Every field may be changed at any time.
class SwingingBones : public Component {
public:
    float weight = 1;  ///< How much of the swing shows, from 0 to 1.
    StrandSettings settings;
    bool collide = true;
    std::vector<Ref<ClothCollider>> colliders;

    /// Puts the bones back into their pose and starts afresh, with the bones that are there at the next frame.
    void Rebuild();

    bool IsAtRest() const;
    /// The local rotation of one of these bones without its swing: the one that it was last given by anything else.
    /// Empty for a bone that these do not swing.
    std::optional<Quat> UnswungRotation(const Transform& bone) const;

    void Describe(Fields& fields) override;

protected:
    /// Calls `AddBone` for each bone, parents first.
    virtual void CollectBones() = 0;
    /// `parent` is the result for the bone's parent, or -1 when that is not simulated here. `tail`, a child of the
    /// bone, is the one that it points at; without one, its one child that goes on down the chain.
    int AddBone(Transform& bone, int parent, Ref<Transform> tail = nullptr, const BendLimits& limits = {});
    bool HasBone(Transform& bone) const;
    /// Makes one strand of these bones and the single bone of `above`, which must be their parent.
    void HangFrom(Ref<SwingingBones> above) { above_ = above; }

private:
    struct Link {
        Ref<Transform> bone, parent;
        Ref<Transform> tail;  // Its only child that goes on down the chain.
        Vec3 tip;             // In place of a tail, for a bone without children.
        Quat posed, written;  // Local rotations.
        Mat4 posedToWorld;
    };

    /// All that moves the bones besides their pose.
    struct Influences {
        float weight = 0;
        StrandSettings settings;
        std::vector<StrandObstacle> obstacles;
        std::vector<Wind> winds;

        bool operator==(const Influences&) const = default;
    };

    void OnCreate() override;
    void OnDisable() override { Rebuild(); }

    void Simulate();
    void Build();
    bool IsIntact() const;
    const SwingingBones* Above() const;
    // These two tell whether anything has changed.
    bool ReadPose();
    bool ReadInfluences();
    bool IsInGusts() const;
    void RunSteps();
    void WriteBones();

    Ref<SwingingBones> above_;
    std::vector<Link> links_;
    std::vector<StrandBone> bones_;
    Influences influences_, earlierInfluences_;
    uint64_t seenTransformChanges_ = 0;
    float unspentSeconds_ = 0;
    int calmSteps_ = 0;
};

/// Hair, skirts and ribbons: all bones on and below its root bones swing. A bone where chains branch stays stiff.
class BoneCloth final : public SwingingBones {
public:
    /// Call `Rebuild` after changing them, or adding bones below them, while the cloth runs.
    std::vector<Ref<Transform>> rootBones;

    void Describe(Fields& fields) override;

private:
    void CollectBones() override;
    void AddTree(Transform& bone, int parent);
};

/// Swings the one bone that it is on. Those down a chain swing as one strand, each by its own settings.
class SpringBone final : public SwingingBones {
public:
    /// The child that the bone points at, where its model says so; when empty, the bone's one child that goes on down
    /// the chain, if it has one. Call `Rebuild` after changing it while the spring runs.
    Ref<Transform> tail;
    /// How far the bone turns from where the bone above carries it. Call `Rebuild` after changing them while the spring
    /// runs.
    BendLimits limits;

    void Describe(Fields& fields) override;

private:
    void CollectBones() override;
};

}  // namespace platform
