/*
 * Collects shapes and meshes as an ordered list of steps and replays it in Draw. Shapes gather in
 * one shared mesh, where neighbours of the same topology form a single sub-mesh, or run; a
 * caller's mesh or a change of topology starts a new step. A step without a mesh stands for the
 * next run, so steps and runs must stay in the same order.
 */
#include "platform/rendering/overlay.h"

#include "platform/base/hasher.h"
#include "platform/graphics/gpu.h"

namespace platform {

void Overlay::AddLine(Vec3 from, Vec3 to, Color color) { AddShape(Topology::Lines, {from, to}, color); }

void Overlay::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color) { AddShape(Topology::Triangles, {a, b, c}, color); }

void Overlay::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    AddShape(Topology::Triangles, {a, b, c, a, c, d}, color);
}

void Overlay::AddMesh(Shared<const Mesh> mesh, const Mat4& meshToWorld, Shared<Material> material, int pass) {
    // Draw takes a step without a mesh for a run of shapes, so a null mesh let in here would shift
    // every later run by one.
    if (!mesh || !material) throw Error("An overlay cannot draw without both a mesh and a material");
    steps_.push_back({std::move(mesh), std::move(material), meshToWorld, pass});
}

void Overlay::AddShape(Topology topology, std::initializer_list<Vec3> corners, Color color) {
    // The order of the tests matters: when the last step has no mesh, at least one run exists, so
    // `runCount_ - 1` cannot wrap round.
    if (steps_.empty() || steps_.back().mesh || shapes_.subMeshes[runCount_ - 1].topology != topology) {
        steps_.emplace_back();
        if (runCount_ == shapes_.subMeshes.size()) shapes_.subMeshes.emplace_back();
        shapes_.subMeshes[runCount_++].topology = topology;
    }
    for (const Vec3 corner : corners) {
        // The count is read before the corner is added, so it is that corner's own index: a first
        // quad gets 0 to 5.
        shapes_.subMeshes[runCount_ - 1].indices.push_back(shapes_.VertexCount());
        shapes_.positions.push_back(corner);
        shapes_.colors.push_back(color);
    }
}

void Overlay::Clear() {
    steps_.clear();
    shapes_.positions.clear();
    shapes_.colors.clear();
    for (SubMesh& run : shapes_.subMeshes) run.indices.clear();
    runCount_ = 0;
}

uint64_t Overlay::Fingerprint() const {
    Hasher hasher;
    hasher.AddBytes(shapes_.positions.data(), shapes_.positions.size() * sizeof(Vec3));
    hasher.AddBytes(shapes_.colors.data(), shapes_.colors.size() * sizeof(Color));
    for (size_t i = 0; i < runCount_; ++i)
        hasher.Add(shapes_.subMeshes[i].topology, shapes_.subMeshes[i].indices.size());
    // Shape steps add a plain 0, so that a line before a mesh differs from the same line after it.
    for (const Step& step : steps_) {
        hasher.Add(step.mesh ? step.mesh->Version() : 0);
        if (step.mesh) hasher.Add(step.material->Fingerprint(), step.meshToWorld, step.pass);
    }
    return hasher.Value();
}

void Overlay::Draw() {
    if (runCount_ > 0 && !shapeMaterial_) shapeMaterial_ = MakeShared<Material>("Kuvo/Overlay");
    shapes_.MarkChanged();
    int run = 0;
    for (const Step& step : steps_) {
        if (!step.mesh) {
            Gpu::DrawMesh(shapes_, {}, *shapeMaterial_, {.subMesh = run++});
            continue;
        }
        for (int part = 0; part < std::ssize(step.mesh->subMeshes); ++part) {
            Gpu::DrawMesh(*step.mesh, step.meshToWorld, *step.material, {.subMesh = part, .pass = step.pass});
        }
    }
}

}  // namespace platform
