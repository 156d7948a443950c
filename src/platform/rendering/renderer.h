#pragma once

#include <vector>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/rendering/listed.h"

namespace platform {

class Camera;

/// Something that cameras draw while it runs.
class Renderer : public Listed<Renderer> {
public:
    /// One per sub-mesh; each further one draws the whole mesh again. They may be shared with other renderers. An empty
    /// slot draws nothing.
    std::vector<Shared<Material>> materials;
    /// Values that win over those of all its materials, for this renderer alone. A clone starts without any.
    Properties overrides;
    bool castShadows = true;
    bool receiveShadows = true;

    /// The material of that slot, first replaced by a copy unless it already is this renderer's own, so that changing
    /// it affects no other. Throws when there is no such slot.
    const Shared<Material>& OwnMaterial(int slot = 0);
    const std::vector<Shared<Material>>& OwnMaterials();

    /// The box around what it draws, current at once after any change.
    virtual Bounds WorldBounds() const = 0;

    /// What it shows to that camera; empty when there is nothing.
    virtual Shared<const Mesh> MeshFor(const Camera& camera) const = 0;
    virtual Mat4 MeshToWorld() const { return GetTransform().LocalToWorld(); }

    /// Differs whenever the result of the two above may, for a camera that has not changed.
    virtual uint64_t ShapeFingerprint() const = 0;

    void Describe(Fields& fields) override;

private:
    std::vector<std::weak_ptr<Material>> ownMaterials_;
};

/// A renderer's mesh, which lists the watched branches that hold its renderer whenever it is given another one.
class MeshSlot : public Shared<Mesh> {
public:
    explicit MeshSlot(const Component& owner) : owner_(owner) {}
    MeshSlot(const MeshSlot&) = delete;

    MeshSlot& operator=(Shared<Mesh> mesh);
    MeshSlot& operator=(const MeshSlot& other) { return *this = Shared<Mesh>(other); }

private:
    const Component& owner_;
};

class MeshRenderer final : public Renderer {
public:
    MeshSlot mesh{*this};

    Bounds WorldBounds() const override;
    Shared<const Mesh> MeshFor(const Camera&) const override { return mesh; }
    uint64_t ShapeFingerprint() const override;
    void Describe(Fields& fields) override;
};

/// Draws a mesh that bones and blend shapes deform. Bones count whether or not their objects are active, and the
/// vertices of a bone that is missing stay with this object. The deformed mesh is kept until the pose changes.
class SkinnedMeshRenderer final : public Renderer {
public:
    Shared<Mesh> mesh;
    std::vector<Ref<Transform>> bones;  ///< One per bind pose of the mesh.
    Ref<Transform> rootBone;

    /// 0 is without the shape and 100 is all of it; values beyond carry on. Throws for an index that is no shape of the
    /// mesh.
    float BlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    /// A new mesh without bones or shapes that is what is drawn now, in this object's local space.
    Shared<Mesh> Bake() const;

    /// The same without the copy: it changes with the pose, at the next call. Empty when there is no mesh.
    Shared<const Mesh> Deformed() const;

    Bounds WorldBounds() const override;
    Shared<const Mesh> MeshFor(const Camera&) const override { return Deformed(); }
    uint64_t ShapeFingerprint() const override;
    void Describe(Fields& fields) override;

private:
    void RequireBlendShape(int index) const;

    std::vector<float> blendShapeWeights_;  // As long as it has had to be: the rest are 0.

    mutable Shared<Mesh> deformed_;
    mutable uint64_t deformedSource_ = 0;
    mutable uint64_t deformedPose_ = 0;
    mutable std::vector<Mat4> skinMatrices_;
};

}  // namespace platform
