#pragma once

#include <map>

#include "platform/assets/field_json.h"
#include "platform/assets/glb_format.h"
#include "platform/scene/object_template.h"

namespace platform {

class Material;

/// Makes a GLB file of a template's nodes. What the engine reads back is in "extras"; glTF's own meshes, skins and
/// materials, which use the same accessors, are there so that any viewer shows the model.
class GlbWriter {
public:
    /// A file whose one mesh is this.
    static Bytes ForMesh(const Shared<Mesh>& mesh);

    explicit GlbWriter(std::vector<ObjectTemplate::Node> nodes);

    /// The meshes that the nodes show, in the order in which `GlbModel::ReadMesh` numbers them.
    const std::vector<Shared<Mesh>>& Meshes() const { return meshes_; }

    Bytes Finish(const StoreResource& store);

private:
    void AddNode(const ObjectTemplate::Node& node);
    /// From the fields of a mesh renderer, skinned or not.
    void ShowRenderer(tinygltf::Node& node, const FieldValue& fields);
    int AddViewerMesh(const Shared<Mesh>& mesh, const std::vector<Shared<Material>>& materials, bool skinned);
    int AddViewerMaterial(const Shared<Material>& material);

    /// Stores the mesh's data unless it is there already, and gives its number.
    size_t AddMesh(const Shared<Mesh>& mesh);
    template <class T>
    glb_format::Accessor Add(const std::vector<T>& values);
    glb_format::Accessor AddMirrored(const std::vector<Vec3>& vectors);

    std::vector<ObjectTemplate::Node> nodes_;
    tinygltf::Model model_;
    std::vector<Shared<Mesh>> meshes_;
    std::vector<glb_format::MeshExtras> meshExtras_;
    std::map<const Material*, int> materials_;
};

}  // namespace platform
