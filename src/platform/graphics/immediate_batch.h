#pragma once

#include <vector>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"

namespace platform {

/// Collects coloured lines, triangles and quads vertex by vertex, for gizmos and other overlays, and draws them in the
/// order given with as few calls as that allows. Keep one from frame to frame and it stops allocating.
class ImmediateBatch {
public:
    enum class Primitive { Lines, Triangles, Quads };

    /// For the vertices that follow, as a picker shows it. White at first.
    void SetColor(Color color) { color_ = color; }

    /// The vertices that follow are taken through `matrix`, and then through those pushed before it, into the world.
    void PushMatrix(const Mat4& matrix);
    /// Throws when none has been pushed.
    void PopMatrix();

    /// Every two, three or four vertices that follow make one such shape. One that was left incomplete is dropped.
    void Begin(Primitive primitive);
    void Vertex(Vec3 position);

    void Line(Vec3 a, Vec3 b) { Add(Primitive::Lines, {a, b}); }
    void Triangle(Vec3 a, Vec3 b, Vec3 c) { Add(Primitive::Triangles, {a, b, c}); }
    /// The corners in order around it.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) { Add(Primitive::Quads, {a, b, c, d}); }

    /// Draws what has been collected into the current `Gpu::TargetScope` and forgets it. Without a material it is
    /// alpha-blended, two-sided and shows through everything.
    void Draw();
    void Draw(const Material& material, int pass = 0);

    bool IsEmpty() const { return runCount_ == 0; }
    /// The same for the same shapes.
    uint64_t Fingerprint() const;
    /// Forgets the shapes, the matrices and the colour.
    void Reset();

private:
    void Add(Primitive primitive, std::initializer_list<Vec3> corners);
    std::vector<uint32_t>& IndicesFor(Topology topology);
    void Forget();

    Mesh mesh_;
    int runCount_ = 0;  // The sub-meshes in use; those beyond are kept for their memory.
    std::vector<Mat4> matrices_;
    Color color_ = kWhite;
    Primitive primitive_ = Primitive::Lines;
    size_t pendingCorners_ = 0;
};

}  // namespace platform
