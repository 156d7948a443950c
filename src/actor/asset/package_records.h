#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

// The records with which packages describe their content.

namespace platform {
class AnimationClip;
class DataFile;
class Renderer;
}  // namespace platform

namespace Kuvo3 {

/// A node of a model to which things can be attached.
struct kuvo_point {
    int id = 0;
    std::string point_name;
    std::string point_desc;
};

/// A node of a model that is one of its switchable faces.
struct kuvo_face {
    int id = 0;
    std::string face_name;
    std::string face_desc;
};

/// An entry of the "config.json" of a pose, an animation or a prop.
struct PoseConfigInfo2 {
    std::string display_name;
    std::string name;
    std::string id;
    std::optional<std::vector<std::string>> bingding;  ///< The actors that it is made for; absent when it suits all.
};

/// An entry of the "config.json" of facial expressions.
struct FaceConfigInfo {
    std::string displayName;
    std::string filename;
    std::string faceType;                              ///< The group under which menus list it.
    std::optional<std::vector<std::string>> bingding;  ///< The actors that it is made for; absent when it suits all
    std::optional<std::string> actor_type;             ///< of this `ActorType`, which is `Default` when absent.
};

/// An entry of "fkmask.json": a bone that gets no handle, nor does anything below it.
struct BoneMask {
    std::string bone_name;
};

/// One pose or animation of a package.
struct ClipInfo {
    std::string name;
    float firstFrame = 0;
    float lastFrame = 0;
    bool loop = false;
    std::string type;  ///< The group under which menus list it.
    std::string icon;
    std::string stateName;             ///< The key by which it is played.
    std::string proDes;                ///< Which props the actors hold; see `PropDesCf`.
    std::vector<std::string> propIds;  ///< The packages of those props.

    void Describe(Fields& fields);
};

enum class PoseType { Pose, LefgHand, RightHand, BothHands };

/// The table of contents of a pose or animation package, stored in it as "<id>.asset".
class PoseInfos final : public Resource {
public:
    bool isMutiActor = false;
    PoseType poseType = PoseType::Pose;
    std::vector<std::string> actors;     ///< The actor package of each role.
    std::vector<Shared<DataFile>> libs;  ///< The serialized `PoseLib` of each role.
    ClipInfo p_default;
    std::vector<ClipInfo> poses;

    void Describe(Fields& fields);
};

/// A model with the clips that were made for it.
struct PoseObjStruct {
    /// Keeps those of `resources` that are clips.
    explicit PoseObjStruct(SceneObject& object, const std::vector<Shared<Resource>>& resources = {});

    Ref<SceneObject> obj;
    Ref<Renderer> mesh;  ///< The first one under `obj`.
    OrderedMap<std::string, Shared<AnimationClip>> clipDic;

    bool IsUse() const;
};

}  // namespace Kuvo3
