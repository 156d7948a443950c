#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace KuvoLab {

/// The stick figure and the faces of dots that guide pictures show in place of an actor. Its package sets the fields,
/// and any may be empty.
class AIBones final : public Component {
public:
    Ref<SceneObject> meshRoot;   ///< The actor as it normally looks.
    Ref<SceneObject> bonesRoot;  ///< All the proxies.
    Ref<SceneObject> faceRoot;   ///< Has a child for each face, by its name.
    Ref<SceneObject> faceMask;   ///< Shown along with a face.
    Ref<SceneObject> boneTrans;  ///< The stick figure alone.
    Ref<SkinnedMeshRenderer> faceMesh, bodyMesh;

    void Describe(Fields& fields) override;
};

/// The names of the faces of dots, in the order in which hosts number them.
class AIFaceProfile final : public Resource {
public:
    std::vector<std::string> aiFaceList;

    void Describe(Fields& fields);
};

}  // namespace KuvoLab
