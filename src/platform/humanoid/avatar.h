#pragma once

#include <string>
#include <vector>

#include "platform/base/resource.h"
#include "platform/humanoid/human_bone.h"
#include "platform/math/mat4.h"

namespace platform {

class Fields;
class Transform;

/// One object of a model as it stood when its avatar was built.
struct RestNode {
    std::string name;
    int parent = -1;  ///< An earlier node; -1 for the first, which is the model's root.
    Placement local;

    void Describe(Fields& fields);
};

/// Which node plays which bone, by the node's name. Where several share a name, the one nearest the root counts.
using BoneMap = std::vector<std::pair<HumanBone, std::string>>;

/// What makes a skeleton a humanoid: its rest pose, and which of its nodes are the standard bones.
///
/// The bones may have any axes and proportions, with other nodes between them. The rest pose should be near a T-pose;
/// arms and legs that hang or spread are allowed for. Building never throws: a skeleton that will not do gives an
/// avatar that is not valid and says why.
class Avatar final : public Resource {
public:
    Avatar();
    /// From plain data, on any thread. `nodes` holds an index into `skeleton` for each bone that the model has.
    Avatar(std::vector<RestNode> skeleton, const PerBone<std::optional<int>>& nodes);

    /// From the objects at and below `root` as they stand now. An optional bone that is not found is left out.
    static Shared<Avatar> Build(Transform& root, const BoneMap& boneMap);
    static Shared<Avatar> Build(Transform& root, const PerBone<Ref<Transform>>& bones);
    /// For a skeleton whose objects are called by their `BoneName`.
    static Shared<Avatar> Build(Transform& root);

    bool IsValid() const { return problem_.empty(); }
    /// Why it is not valid, naming the bone at fault.
    const std::string& Problem() const { return problem_; }

    /// Every object of the model, depth first, whether or not it is a humanoid bone.
    const std::vector<RestNode>& Skeleton() const { return skeleton_; }
    /// The bone's place in `Skeleton`.
    std::optional<int> NodeOf(HumanBone bone) const { return nodes_[bone]; }
    bool Has(HumanBone bone) const { return nodes_[bone].has_value(); }

    /// A bone's rotation times this is its rotation away from the ideal T-pose. So this times `kForward` is the bone's
    /// own axis that points forward in that pose.
    Quat StandardAxes(HumanBone bone) const { return standardAxes_[bone]; }

    /// Where the hips rest, in the root's space.
    Vec3 RestHipsPosition() const { return restHipsPosition_; }
    /// The height of the hips: the unit in which a pose moves the body.
    float BodyScale() const { return bodyScale_; }

    void Describe(Fields& fields);

private:
    void Analyse();
    std::string FindProblem() const;
    bool IsAtOrBelow(int node, int ancestor) const;
    PerBone<Pose> RestPoses() const;

    std::vector<RestNode> skeleton_;
    PerBone<std::optional<int>> nodes_;

    std::string problem_;
    PerBone<Quat> standardAxes_;
    Vec3 restHipsPosition_;
    float bodyScale_ = 1;
};

/// The object called `name` that is nearest to `root`, which counts itself; of equally deep ones, the first.
Ref<Transform> FindNearest(Transform& root, std::string_view name);

}  // namespace platform
