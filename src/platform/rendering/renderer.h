#pragma once

#include <vector>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Something that cameras draw while it runs.
class Renderer : public Component {
public:
    /// One per sub-mesh; each further one draws the whole mesh again. They may be shared with other renderers.
    std::vector<Shared<Material>> materials;
    /// Values that win over those of all its materials, for this renderer alone.
    Properties overrides;
    bool castShadows = true;
    bool receiveShadows = true;

    /// The box around what it draws, current at once after any change.
    virtual Bounds WorldBounds() const = 0;
};

class MeshRenderer final : public Renderer {
public:
    Shared<Mesh> mesh;

    Bounds WorldBounds() const override;
};

/// Draws a mesh that bones and blend shapes deform. Bones count whether or not their objects are active.
class SkinnedMeshRenderer final : public Renderer {
public:
    Shared<Mesh> mesh;
    std::vector<Ref<Transform>> bones;  ///< One per bind pose of the mesh.
    Ref<Transform> rootBone;

    /// From 0 to 100. Throws for an index that is no shape of the mesh.
    float BlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    /// The mesh as it is drawn now, in this object's local space.
    Shared<Mesh> Bake() const;

    Bounds WorldBounds() const override;
};

}  // namespace platform
