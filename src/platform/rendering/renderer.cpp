/*
 * Supplies what drawing needs of a renderer: a mesh, world bounds, and a number that changes with
 * the shape. The skinned kind computes its mesh on demand: Deformed compares the mesh version and
 * the pose fingerprint with those of its last result and redoes only what differs. WorldBounds,
 * MeshFor and Bake go through it, so whichever comes first after a change pays for the
 * deformation.
 */
#include "platform/rendering/renderer.h"

#include "platform/base/hasher.h"
#include "platform/rendering/deformation.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

Bounds WorldBoundsOf(const Mesh* mesh, const Transform& transform) {
    return (mesh ? mesh->LocalBounds() : Bounds{}).Transformed(transform.LocalToWorld());
}

/// The parts of a mesh that no pose changes.
Shared<Mesh> CopyStaticParts(const Mesh& source) {
    // Checked here because this runs once for a version of the mesh, not for each pose.
    source.Validate();
    const auto copy = MakeShared<Mesh>();
    copy->name = source.name;
    copy->uvs = source.uvs;
    copy->colors = source.colors;
    copy->subMeshes = source.subMeshes;
    return copy;
}

}  // namespace

const Shared<Material>& Renderer::OwnMaterial(int slot) {
    Shared<Material>& material = At(materials, slot);
    std::erase_if(ownMaterials_, [](const auto& own) { return own.expired(); });
    // A copy is known by the weak pointer kept when it was made, so a second call returns the same
    // one, while a shared material put in the slot later is copied again. Empty slots stay empty.
    if (material && std::ranges::none_of(ownMaterials_, [&](const auto& own) { return own.lock() == material; })) {
        material = MakeShared<Material>(*material);
        ownMaterials_.emplace_back(material);
    }
    return material;
}

const std::vector<Shared<Material>>& Renderer::OwnMaterials() {
    for (int slot = 0; slot < std::ssize(materials); ++slot) OwnMaterial(slot);
    return materials;
}

void Renderer::Describe(Fields& fields) {
    fields("materials", materials);
    fields("castShadows", castShadows);
    fields("receiveShadows", receiveShadows);
}

Bounds MeshRenderer::WorldBounds() const { return WorldBoundsOf(mesh.get(), GetTransform()); }

uint64_t MeshRenderer::ShapeFingerprint() const {
    return Hasher().Add(mesh ? mesh->Version() : 0, InstanceId(), MeshToWorld()).Value();
}

MeshSlot& MeshSlot::operator=(Shared<Mesh> mesh) {
    // Compared before the assignment, after which the old pointer is gone. Giving the same mesh
    // again counts as no change.
    const bool isAnother = mesh.get() != get();
    Shared<Mesh>::operator=(std::move(mesh));
    if (isAnother) CountContentChange(owner_.GetTransform());
    return *this;
}

void MeshRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    // `fields` works on a plain copy, and a loaded mesh goes back through the assignment of
    // MeshSlot, which counts the change.
    Shared<Mesh> described = mesh;
    fields("mesh", described);
    if (fields.IsLoading()) mesh = std::move(described);
}

void SkinnedMeshRenderer::RequireBlendShape(int index) const {
    if (!mesh || index < 0 || index >= std::ssize(mesh->blendShapes)) {
        throw Error("\"{}\" has no blend shape {}", GetName(), index);
    }
}

float SkinnedMeshRenderer::BlendShapeWeight(int index) const {
    RequireBlendShape(index);
    return index < std::ssize(blendShapeWeights_) ? blendShapeWeights_[index] : 0;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    RequireBlendShape(index);
    if (!IsFinite(weight)) throw Error("Blend shape {} of \"{}\" cannot have the weight {}", index, GetName(), weight);
    // Grows to the full number of shapes, with 0 for the new ones: on a mesh of five, setting
    // shape 2 first leaves five weights.
    if (index >= std::ssize(blendShapeWeights_)) blendShapeWeights_.resize(mesh->blendShapes.size());
    blendShapeWeights_[index] = weight;
}

// Bones count by where they are, not by whether they were written: a solver that holds a pose resets and solves them
// in every frame.
uint64_t SkinnedMeshRenderer::ShapeFingerprint() const {
    Hasher hasher;
    hasher.Add(mesh ? mesh->Version() : 0, InstanceId(), MeshToWorld());
    for (const Ref<Transform>& bone : bones) hasher.Add(bone ? Hasher().Add(bone->LocalToWorld()).Value() : 0);
    return hasher.AddBytes(blendShapeWeights_.data(), blendShapeWeights_.size() * sizeof(float)).Value();
}

Shared<const Mesh> SkinnedMeshRenderer::Deformed() const {
    if (!mesh) return nullptr;
    if (deformedSource_ != mesh->Version()) {
        deformed_ = CopyStaticParts(*mesh);
        deformedSource_ = mesh->Version();
        deformedPose_ = 0;
    }
    if (const uint64_t pose = ShapeFingerprint(); pose != deformedPose_) {
        const Mat4 worldToLocal = GetTransform().WorldToLocal();
        skinMatrices_.assign(mesh->bindPoses.size(), Mat4{});
        for (size_t i = 0; i < std::min(bones.size(), skinMatrices_.size()); ++i) {
            // Read from the right: from the bind pose into the bone's space, out to the world,
            // then into this object's space, which MeshToWorld leaves again. With three bind poses
            // and two bones, the third matrix stays the identity.
            if (bones[i]) skinMatrices_[i] = worldToLocal * bones[i]->LocalToWorld() * mesh->bindPoses[i];
        }
        Deform(*mesh, blendShapeWeights_, skinMatrices_, *deformed_);
        deformedPose_ = pose;
    }
    return deformed_;
}

// Copied because Deformed changes its mesh in place when the pose moves.
Shared<Mesh> SkinnedMeshRenderer::Bake() const { return mesh ? MakeShared<Mesh>(*Deformed()) : MakeShared<Mesh>(); }

Bounds SkinnedMeshRenderer::WorldBounds() const { return WorldBoundsOf(Deformed().get(), GetTransform()); }

void SkinnedMeshRenderer::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields("mesh", mesh);
    fields("bones", bones);
    fields("rootBone", rootBone);
    fields("blendShapeWeights", blendShapeWeights_);
}

}  // namespace platform
