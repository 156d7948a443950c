#pragma once

#include "content/figures/skeleton.h"
#include "content/library.h"

// What every figure's package holds.

namespace content {

enum class ActorMatType { None, BJD, Real, Toon };

struct ActorInfo {
    std::string displayName;
    std::string actorType;  ///< "Default", "MMD", "Iclone", "Vriod" or "Kuvo".
    ActorMatType matType = ActorMatType::None;
};

/// Marks the finished model as an actor and adds it under its own name, with "config.json" and its material profile.
void AddActor(PackageWriter& package, SceneObject& model, const ActorInfo& info);

/// What the guide pictures show a figure's proxies in place of.
struct ActorLook {
    Ref<SceneObject> meshRoot;  ///< Holds all its meshes.
    Ref<SkinnedMeshRenderer> faceMesh, bodyMesh;
    Vec3 betweenEyes;  ///< On the skin.
};

/// Gives the model its `AIBones`: a coloured stick figure, a black mask, and a face of dots for each of `AiFaceNames`.
void AddAiProxies(const Armature& armature, const Skeleton& skeleton, const ActorLook& look);

/// In the order of the host's face numbers.
std::vector<std::string> AiFaceNames();

}  // namespace content
