#pragma once

#include <map>
#include <string>

#include "actor/rig/ai/ai_profiles.h"
#include "core/prelude.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace KuvoLab {

/// The stick figure and the faces of dots that guide pictures show in place of an actor. Its package sets the fields,
/// and any may be empty. It starts with the actor shown and all faces hidden.
class AIBones final : public Component {
public:
    Ref<SceneObject> meshRoot;   ///< The actor as it normally looks.
    Ref<SceneObject> bonesRoot;  ///< All the proxies.
    Ref<SceneObject> faceRoot;   ///< Has a child for each face, by its name.
    Ref<SceneObject> faceMask;   ///< Shown along with a face.
    Ref<SceneObject> boneTrans;  ///< The stick figure alone.
    Ref<SkinnedMeshRenderer> faceMesh, bodyMesh;

    /// Show the actor, or its proxies.
    void SetNormal();
    void SetAI();
    /// Among the proxies, show the stick figure, or the face.
    void SetBoneActive() { ShowFaceInsteadOfBones(false); }
    void SetFaceActive() { ShowFaceInsteadOfBones(true); }

    /// An unknown name leaves the face as it is.
    void SetFace(const std::string& faceName);
    /// Minus infinity for an actor without faces.
    Vec3 GetFaceRootWorldPos() const;

    void Describe(Fields& fields) override;

private:
    void OnStart() override;
    void ShowFaceInsteadOfBones(bool showFace);

    std::map<std::string, Ref<SceneObject>> faceDic;
    Ref<SceneObject> oldFace;
};

}  // namespace KuvoLab
