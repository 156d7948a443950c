#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "actor/asset/kuvo_asset.h"
#include "common/vocabulary/actor_type.h"
#include "common/vocabulary/ik_type.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"

namespace platform {
class Animator;
}

namespace KuvoLab {
class IKComponent;
}

namespace Kuvo3 {

class ArchiveActor;
class FaceShapeMapping;

/// How far one joint of a finger turns, in degrees.
struct FingerLimit {
    std::string path;  ///< The name of a `BonePath`.
    std::array<float, 3> axis{};
    float min = 0;
    float max = 0;
};

/// The bones that a pose may move; nothing for all of them.
using ActiveBones = std::optional<std::vector<Ref<Transform>>>;

/// Sits on an actor's model. Ties it to the package that it came from, if any, and captures and plays its stored poses.
class KuvoActor final : public Component {
public:
    Shared<KuvoAsset> asset;  ///< Empty for an imported model.
    ActorType actorType = ActorType::Default;
    std::string displayName;  ///< What the library calls the figure; empty for a package that names none.
    std::optional<pb::DiyActorParamPrefab> diyBaseInfo;  ///< The base parameters of a customisable actor.

    void InitData(const Shared<KuvoAsset>& kuvoAsset);
    /// Takes `actorType` and `displayName` from the package's "config.json", where that names them.
    void InitPoseConfig();

    /// See `KuvoAsset`. Nothing without a package.
    template <class T>
    std::optional<std::vector<T>> GetConfig(const std::string& key) const {
        return asset ? asset->GetConfig<T>(key) : std::nullopt;
    }
    template <class T>
    std::optional<T> GetConfig2(const std::string& key) const {
        return asset ? asset->GetConfig2<T>(key) : std::nullopt;
    }

    /// Empty when the package has none.
    Shared<FaceShapeMapping> GetFaceShapeMapping() const;

    // ---- Stored poses. Their bones are those of the standard skeleton, so one pose fits every figure.

    /// The two hand targets give only that hand's fingers. `Face` gives all bones and the face, and `Pose` and `Actor`
    /// add the model's placement and its other bones.
    static pb::Frame SavePose(IKComponent& ik, pb::SaveKuvoPose::OperTarget operType);

    /// Writes the bones and leaves the solvers alone: to pose an actor, call `IKComponent::PlayPose`. A whole body pose
    /// turns the model, but moves it only when it is one of several (`isMulti`) or the user's own (`isSelfDiyPose`).
    void PlayPose(IKComponent& ik, const pb::Frame& frame, const ActiveBones& activeBone, bool isMulti,
                  bool forbidCamera, pb::PlayPose::PoseType poseType, bool isSelfDiyPose);

    /// Replaces the props and scenery that earlier poses gave the actor by those of `nodes`, and adds them to
    /// `poseProList`. Their packages must be loaded.
    static void CheckPropPose(ArchiveActor& actArchive, std::span<const pb::NodeTransform* const> nodes,
                              const Animator& animator);
    /// What the last pose of any actor brought along.
    static std::vector<Ref<Transform>>& poseProList();

    // ---- The poses that clothes bring. They hold this figure's own local rotations, so they suit no other.

    /// The humanoid bones that those controls stand for, and with `isSaveRoot` the model's place in the world.
    static pb::Frame SaveClothPose(IKComponent& ik, const std::vector<IKtype>& saveList, bool isSaveRoot);
    /// The frame's "Root" is added to the model's local placement, or else replaces it.
    static void PlayClothPose(IKComponent& ik, const pb::Frame& frame, bool isApplyRootOffset);

    // ---- Joint limits

    bool IsLimit() const { return isLimit; }
    /// Installs or removes the package's limits, or else the built-in ones.
    void LoadLimit() { ApplyLimits(true); }
    void UnloadLimit() { ApplyLimits(false); }

    /// Null for a bone that has none. The first call reads the limits.
    const FingerLimit* GetFingerLimit(Ref<Transform> tran);
    /// Reads the package's finger limits again; for a model without a package, the built-in ones.
    void InitFingerLimit();
    /// For authors: stores the limit, and writes all of them into the package's source folder.
    void SaveFingerLimit(Ref<Transform> tran, Vec3 axis, float max, float min);

    // ---- Switchable nodes

    /// The active objects of the model by name, as the first call found them.
    const OrderedMap<std::string, Ref<Transform>>& GetBoneDict();
    /// Shows the face with that id, and hides the others.
    void SwitchFace(int id);
    /// Attaches `obj` to the point with that id, lined up with the point's three markers.
    void SwitchPoint(int id, Transform& obj);
    void SwitchMaterial(int /*id*/) {}

    void Describe(Fields& fields) override;

private:
    void ApplyLimits(bool on);

    OrderedMap<std::string, Ref<Transform>> boneDict;
    OrderedMap<Ref<Transform>, FingerLimit> fingerLimitDic;
    bool isLimit = false;
    bool isInitFingerLimit = false;
};

}  // namespace Kuvo3
