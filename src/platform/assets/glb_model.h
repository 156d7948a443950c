#pragma once

#include "platform/assets/field_json.h"
#include "platform/assets/glb_format.h"
#include "platform/scene/object_template.h"

namespace platform {

/// A GLB file that `GlbWriter` made. Nothing in it is trusted: whatever does not fit throws.
class GlbModel {
public:
    /// `file` is what errors call it.
    GlbModel(ByteView glb, std::string file);

    /// Components of unknown types are left out, with a warning that names `package`.
    std::vector<ObjectTemplate::Node> ReadNodes(const LoadResource& load, std::string_view package) const;
    Shared<Mesh> ReadMesh(int index);

private:
    void Parse(ByteView glb);
    std::vector<ObjectTemplate::Node> ReadHierarchy() const;

    template <class T>
    std::vector<T> Read(glb_format::Accessor accessor);
    std::vector<Vec3> ReadMirrored(glb_format::Accessor accessor);
    std::vector<BoneWeights> ReadBoneWeights(const glb_format::MeshExtras& extras);

    std::string file_;
    tinygltf::Model model_;
    std::vector<glb_format::NodeExtras> nodes_;
    std::vector<glb_format::MeshExtras> meshes_;
    /// Accessors may overlap, so without this limit a small file could fill the memory.
    size_t unreadBytes_;
};

}  // namespace platform
