/*
 * Keeps a mesh's vertices and indices in GL buffers and draws its submeshes from them. `Of`
 * compares the mesh's version with the one last sent, and uploads everything again when they
 * differ. The vertex array records the attribute pointers and the index buffer, so `Draw` has only
 * to bind it.
 */
#include "platform/graphics/gl/mesh_buffers.h"

#include "platform/graphics/gl/compiler.h"

namespace platform::gl {
namespace {

// `bytes` looks into the mesh's own list and is good just for the upload. `absent` is what each
// vertex reads when that list is empty.
struct Stream {
    Attribute attribute;
    GLint components;
    std::span<const std::byte> bytes;
    Vec4 absent;
};

template <class Element>
Stream StreamOf(Attribute attribute, const std::vector<Element>& list, Vec4 absent = {}) {
    // Takes the element to be nothing but packed floats: 12 bytes make 3 components.
    return {attribute, sizeof(Element) / sizeof(float), std::as_bytes(std::span(list)), absent};
}

}  // namespace

const MeshBuffers& MeshBuffers::Of(const Mesh& mesh) {
    auto& buffers = mesh.DeviceRecord<MeshBuffers>();
    if (buffers.version_ == mesh.Version()) return buffers;
    mesh.Validate();
    BeginAllocation();
    // Bound before the uploads, since the attribute pointers and the index buffer binding are
    // stored in it.
    glBindVertexArray(buffers.layout_);
    buffers.UploadVertices(mesh);
    buffers.UploadIndices(mesh);
    if (glGetError() == GL_OUT_OF_MEMORY) throw Error("The graphics device has no room for mesh \"{}\"", mesh.name);
    // Set last: the uploads read the old version to tell a first upload from a later one, and one
    // that throws is tried again at the next draw.
    buffers.version_ = mesh.Version();
    return buffers;
}

// Both uploads ask for fresh storage, so that they never wait for a draw that still reads the old.
void MeshBuffers::UploadVertices(const Mesh& mesh) {
    const Stream streams[] = {StreamOf(kPosition, mesh.positions), StreamOf(kNormal, mesh.normals, {0, 1, 0, 0}),
                              StreamOf(kTangent, mesh.tangents, {1, 0, 0, 1}), StreamOf(kUv, mesh.uvs),
                              StreamOf(kColor, mesh.colors, {1, 1, 1, 1})};
    size_t size = 0;
    for (const Stream& stream : streams) size += stream.bytes.size();
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, size, nullptr, version_ == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    size_t offset = 0;
    for (const Stream& stream : streams) {
        if (stream.bytes.empty()) {
            // An earlier version of the mesh may have had this list, and its pointer would still
            // be enabled.
            glDisableVertexAttribArray(stream.attribute);
            glVertexAttrib4fv(stream.attribute, &stream.absent.x);  // Shared by all meshes, and the same for all.
            continue;
        }
        glBufferSubData(GL_ARRAY_BUFFER, offset, stream.bytes.size(), stream.bytes.data());
        glEnableVertexAttribArray(stream.attribute);
        // The streams lie one after another, not interleaved; stride 0 means packed. With 4
        // positions of 12 bytes and no normals or tangents, the next stream starts at byte 48.
        glVertexAttribPointer(stream.attribute, stream.components, GL_FLOAT, false, 0, reinterpret_cast<void*>(offset));
        offset += stream.bytes.size();
    }
}

void MeshBuffers::UploadIndices(const Mesh& mesh) {
    ranges_.clear();
    size_t size = 0;
    for (const SubMesh& subMesh : mesh.subMeshes) {
        const GLenum mode = subMesh.topology == Topology::Lines ? GL_LINES : GL_TRIANGLES;
        // Offsets are in bytes and counts in indices: submeshes of 6 and 3 indices start at 0 and
        // 24. An empty submesh keeps its entry, so ranges and submeshes share their indices.
        ranges_.push_back({mode, size, static_cast<GLsizei>(subMesh.indices.size())});
        size += subMesh.indices.size() * sizeof(uint32_t);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, nullptr, version_ == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    for (size_t i = 0; i < ranges_.size(); ++i) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, ranges_[i].offset, ranges_[i].count * sizeof(uint32_t),
                        mesh.subMeshes[i].indices.data());
    }
}

void MeshBuffers::Draw(int subMesh) const {
    const Range& range = At(ranges_, subMesh);
    glBindVertexArray(layout_);
    // With an index buffer bound, GL takes the pointer as a byte offset into it.
    glDrawElements(range.mode, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
}

}  // namespace platform::gl
