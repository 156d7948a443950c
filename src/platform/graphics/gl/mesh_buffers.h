#pragma once

#include "platform/geometry/mesh.h"
#include "platform/graphics/gl/context.h"

namespace platform::gl {

/// A mesh on the device.
class MeshBuffers {
public:
    /// The buffers of `mesh`, sent again when it has changed. Throws when it is not valid.
    static const MeshBuffers& Of(const Mesh& mesh);

    void Draw(int subMesh) const;

private:
    struct Range {
        GLenum mode;
        size_t offset;
        GLsizei count;
    };

    void UploadVertices(const Mesh& mesh);
    void UploadIndices(const Mesh& mesh);

    Handle layout_{ObjectKind::VertexArray}, vertices_{ObjectKind::Buffer}, indices_{ObjectKind::Buffer};
    std::vector<Range> ranges_;
    uint64_t version_ = 0;
};

}  // namespace platform::gl
