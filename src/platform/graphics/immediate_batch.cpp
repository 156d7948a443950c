/*
 * Collects coloured corners into one mesh, draws it and then forgets it. `Vertex` transforms and
 * appends a corner, and the last corner of a shape adds the shape's indices to the current run. A
 * run is a sub-mesh of one topology, and drawing the runs in turn keeps the order in which shapes
 * were added. `runCount_` tells how many sub-meshes are in use; those beyond it are empty and wait
 * to be reused.
 */
#include "platform/graphics/immediate_batch.h"

#include "platform/base/engine_local.h"
#include "platform/base/hasher.h"
#include "platform/base/scoped.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

struct Overlay {
    Material material{"Hidden/Overlay"};
};

struct Shape {
    Topology topology;
    size_t corners;
    std::span<const uint32_t> indices;
};

constexpr uint32_t kFan[] = {0, 1, 2, 0, 2, 3};
// Indexed by the value of `Primitive`. Each shape uses a prefix of the fan: two indices make a
// line, three a triangle, and six a quad split into 0 1 2 and 0 2 3.
constexpr Shape kShapes[] = {
    {Topology::Lines, 2, {kFan, 2}}, {Topology::Triangles, 3, {kFan, 3}}, {Topology::Triangles, 4, {kFan, 6}}};

}  // namespace

void ImmediateBatch::PushMatrix(const Mat4& matrix) {
    // Each entry already includes those below it, so `Vertex` applies only the last. After pushing
    // A and then B, a point goes through B first.
    matrices_.push_back(matrices_.empty() ? matrix : matrices_.back() * matrix);
}

void ImmediateBatch::PopMatrix() {
    if (matrices_.empty()) throw Error("There is no matrix to pop");
    matrices_.pop_back();
}

void ImmediateBatch::Begin(Primitive primitive) {
    primitive_ = primitive;
    // Corners of an unfinished shape stay in the mesh, but no index refers to them, so they are
    // not drawn.
    pendingCorners_ = 0;
}

void ImmediateBatch::Vertex(Vec3 position) {
    mesh_.positions.push_back(matrices_.empty() ? position : matrices_.back().TransformPoint(position));
    mesh_.colors.push_back(color_);
    const Shape& shape = At(kShapes, static_cast<int>(primitive_));
    if (++pendingCorners_ < shape.corners) return;
    pendingCorners_ = 0;
    // With 5 positions present, a quad brings the size to 9, so `first` is 5 and the indices are 5
    // 6 7 5 7 8.
    const auto first = static_cast<uint32_t>(mesh_.positions.size() - shape.corners);
    std::vector<uint32_t>& indices = IndicesFor(shape.topology);
    for (const uint32_t corner : shape.indices) indices.push_back(first + corner);
}

void ImmediateBatch::Add(Primitive primitive, std::initializer_list<Vec3> corners) {
    Begin(primitive);
    for (const Vec3 corner : corners) Vertex(corner);
}

std::vector<uint32_t>& ImmediateBatch::IndicesFor(Topology topology) {
    // Only the latest run is extended. Lines, triangles and lines again make three runs, since
    // merging the lines would change what is drawn over what.
    if (runCount_ == 0 || mesh_.subMeshes[runCount_ - 1].topology != topology) {
        if (runCount_ == std::ssize(mesh_.subMeshes)) mesh_.subMeshes.emplace_back();
        mesh_.subMeshes[runCount_++].topology = topology;
    }
    return mesh_.subMeshes[runCount_ - 1].indices;
}

void ImmediateBatch::Draw() { Draw(EngineLocal<Overlay>().material); }

void ImmediateBatch::Draw(const Material& material, int pass) {
    // Empties the batch even when a draw throws. Matrices and colour survive for the next shapes;
    // `Reset` clears those as well.
    const ScopeExit forget([this] { Forget(); });
    mesh_.MarkChanged();
    for (int run = 0; run < runCount_; ++run) Gpu::DrawMesh(mesh_, {}, material, {.subMesh = run, .pass = pass});
}

// Matrices need no hashing, as the positions are already transformed. Take it before `Draw`, which
// empties the batch.
uint64_t ImmediateBatch::Fingerprint() const {
    Hasher hasher;
    hasher.AddBytes(mesh_.positions.data(), mesh_.positions.size() * sizeof(Vec3));
    hasher.AddBytes(mesh_.colors.data(), mesh_.colors.size() * sizeof(Color));
    for (const SubMesh& run : std::span(mesh_.subMeshes).first(runCount_)) {
        hasher.Add(run.topology).AddBytes(run.indices.data(), run.indices.size() * sizeof(uint32_t));
    }
    return hasher.Value();
}

void ImmediateBatch::Reset() {
    Forget();
    matrices_.clear();
    color_ = kWhite;
}

void ImmediateBatch::Forget() {
    mesh_.positions.clear();
    mesh_.colors.clear();
    // Clearing the indices instead of removing the sub-meshes keeps their memory for the next
    // batch.
    for (SubMesh& run : mesh_.subMeshes) run.indices.clear();
    runCount_ = 0;
    pendingCorners_ = 0;
}

}  // namespace platform
