#pragma once

#include <map>
#include <span>
#include <string>

#include "core/prelude.h"
#include "platform/geometry/mesh.h"
#include "platform/humanoid/avatar.h"

namespace platform {
class Animator;
class SkinnedMeshRenderer;
}  // namespace platform

namespace Kuvo3 {

class MMDModel;

/// Makes a freshly imported MMD model a humanoid: moves the skin of auxiliary bones onto the standard bones, bends
/// the arms and hands into a T-pose, and puts an animator with an avatar of the model's bones on its object.
///
/// Added to the model's object, prepared once, used for one `MakeAvatar` and removed again. The T-pose and the
/// weight changes stay on the model whatever the outcome.
class AvatarMaker final : public Component {
public:
    static constexpr std::string_view AvatarNameTail = "Avatar";

    /// Takes the model and its renderer, and finds the model's bone objects by their MMD names.
    void Prepare(Ref<MMDModel> mmdModel);

    /// Await it from a routine. `succeeded` tells whether the avatar was built and the animator added. Throws when
    /// an arm or hand bone is missing. Fingers, toes and eyes are optional.
    Routine MakeAvatar(bool& succeeded);
    /// The same within the call, for callers that cannot wait for later frames. True when the animator was added.
    bool MakeAvatarNow();

    /// MMD bone name to the model's object of that name, found breadth first from `rootTransform`: the shallowest
    /// wins.
    static std::map<std::string, Ref<Transform>> MakeHumanBoneDictionary(Transform& rootTransform);
    /// `t` and every object below it, parents first, with their local placements: the avatar's rest skeleton.
    static std::vector<platform::RestNode> GetTransforms(Transform& t);

    const Ref<Animator>& GetAnimator() const { return animator_; }

    // The steps of `MakeAvatar`.
    Routine FixBoneWeight(bool& succeeded);
    void EnforceTPose();
    Routine BuildAvatar(bool& succeeded);

private:
    using BoneMap = platform::BoneMap;
    /// What the weight fix computes off the main thread.
    struct RemapJob {
        std::vector<BoneWeights> weights;
        std::vector<int> toMapped, byName;
    };

    /// Empty, and logged, for a model without renderer or mesh.
    std::optional<RemapJob> PrepareRemap();
    void ApplyRemap(std::vector<BoneWeights> weights);
    /// The humanoid bones that have an MMD bone, with its name.
    static BoneMap ListHumanBones();
    bool FinishAvatar(const BoneMap& boneMap);
    Ref<Transform> HumanBone(std::string_view mmdName) const;
    /// The model's bone of that humanoid bone; empty when it has none.
    Ref<Transform> ModelBoneOf(std::string_view humanoid) const;
    /// The first of these fingers that the model has.
    Ref<Transform> PointingFinger(std::span<const std::string_view> fingers) const;

    Ref<MMDModel> model_;
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer_;
    Ref<Animator> animator_;
    std::map<std::string, Ref<Transform>> humanBoneDictionary;
};

}  // namespace Kuvo3
