/*
 * Writes nodes and meshes as a GLB file that serves two readers. Ordinary viewers get standard
 * glTF meshes, skins and materials, and the engine gets its full data from "extras"; both mostly
 * point to the same accessors in one buffer. The constructor adds the nodes in order, along with
 * what their renderers show, and `Finish` serialises the model and then puts the extras into its
 * JSON chunk. Meshes and materials are remembered by identity, so shared ones are stored once.
 */
#include "platform/assets/glb_writer.h"

#include <sstream>

#include "platform/assets/package_writer.h"
#include "platform/base/type_name.h"
#include "platform/rendering/renderer.h"

namespace platform {
namespace {

using namespace glb_format;

std::vector<double> Numbers(Vec3 v) { return {v.x, v.y, v.z}; }
std::vector<double> Numbers(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

template <class T>
T FieldOf(const FieldValue& record, std::string_view name) {
    // A missing field gives the default value, which callers treat like an empty one.
    T value{};
    if (const FieldValue* stored = record.Find(name)) Fields::Load(*stored, value);
    return value;
}

/// The nodes of a skinned renderer's bones; none unless all are there.
std::vector<int> JointsOf(const FieldValue& renderer) {
    std::vector<int> joints;
    for (const FieldValue& bone : FieldOf<FieldValue::List>(renderer, "bones")) {
        const auto* link = std::get_if<FieldValue::Link>(&bone.value);
        // Vertices refer to bones by position in this list, so leaving out a single one would
        // shift all that follow.
        if (!link) return {};
        joints.push_back(link->node);
    }
    return joints;
}

// glTF attributes must name real accessors, so the absent ones are taken out.
std::map<std::string, int> Attributes(std::map<std::string, int> candidates) {
    std::erase_if(candidates, [](const auto& attribute) { return attribute.second == kNone; });
    return candidates;
}

ComponentExtras ExtrasOf(const ObjectTemplate::Part& part, const StoreResource& store) {
    if (part.type->type == typeid(StandInComponent)) {
        return {FieldOf<std::string>(part.fields, "type"), part.enabled,
                FieldsToJson(FieldOf<FieldValue>(part.fields, "fields"), store)};
    }
    return {TypeName(part.type->type), part.enabled, FieldsToJson(part.fields, store)};
}

}  // namespace

// Wraps the mesh in a single node without components. `Finish` therefore never calls `store`, and
// null will do for it.
Bytes GlbWriter::ForMesh(const Shared<Mesh>& mesh) {
    GlbWriter writer({ObjectTemplate::Node{mesh->name, -1, {}, {}, kDefaultLayer, true, {}}});
    writer.model_.nodes[0].mesh = writer.AddViewerMesh(mesh, {}, false);
    return writer.Finish(nullptr);
}

GlbWriter::GlbWriter(std::vector<ObjectTemplate::Node> nodes) : nodes_(std::move(nodes)) {
    model_.asset.version = "2.0";
    model_.asset.generator = "Kuvo3";
    // The scene lists node 0 alone, so the first node has to be the root of all others.
    model_.scenes.emplace_back().nodes = {0};
    model_.defaultScene = 0;
    for (const ObjectTemplate::Node& node : nodes_) AddNode(node);
}

void GlbWriter::AddNode(const ObjectTemplate::Node& node) {
    // Runs before the node is added, when the size still equals the number that it will get: the
    // third node becomes child 2. Parents must come before their children, which is also what
    // `GlbModel::ReadHierarchy` demands. The first node's parent is not looked at.
    if (!model_.nodes.empty()) model_.nodes[node.parent].children.push_back(static_cast<int>(model_.nodes.size()));
    tinygltf::Node& added = model_.nodes.emplace_back();
    added.name = node.name;
    added.translation = Numbers(Mirrored(node.placement.position));
    added.rotation = Numbers(Mirrored(node.placement.rotation).XYZW());
    added.scale = Numbers(node.placement.scale);
    // A glTF node shows one mesh, so the first renderer found is the one that viewers see.
    const auto renderer = std::ranges::find_if(node.components, [](const ObjectTemplate::Part& part) {
        return part.type->type == typeid(MeshRenderer) || part.type->type == typeid(SkinnedMeshRenderer);
    });
    if (renderer != node.components.end()) ShowRenderer(added, renderer->fields);
}

void GlbWriter::ShowRenderer(tinygltf::Node& node, const FieldValue& fields) {
    const auto mesh = FieldOf<Shared<Mesh>>(fields, "mesh");
    if (!mesh) return;
    const std::vector<int> joints = JointsOf(fields);
    // glTF pairs joints with inverse bind matrices by position, so the counts must agree.
    // Otherwise the mesh is shown without a skin.
    const bool skinned = !mesh->boneWeights.empty() && !joints.empty() && joints.size() == mesh->bindPoses.size();
    node.mesh = AddViewerMesh(mesh, FieldOf<std::vector<Shared<Material>>>(fields, "materials"), skinned);
    if (!skinned || node.mesh < 0) return;
    node.skin = static_cast<int>(model_.skins.size());
    tinygltf::Skin& skin = model_.skins.emplace_back();
    skin.joints = joints;
    // The mesh is known by now, so `AddMesh` only looks up its number.
    skin.inverseBindMatrices = At(meshExtras_, AddMesh(mesh)).bindPoses;
}

int GlbWriter::AddViewerMesh(const Shared<Mesh>& mesh, const std::vector<Shared<Material>>& materials, bool skinned) {
    // Nothing below adds to `meshExtras_`, so the reference stays good.
    const MeshExtras& stored = At(meshExtras_, AddMesh(mesh));
    tinygltf::Primitive primitive;
    // Vertex colours are added a second time in linear form, as glTF expects them, while the
    // extras keep the original values. Joints and weights are given only together with a skin.
    primitive.attributes = Attributes({
        {"POSITION", stored.positions},
        {"NORMAL", stored.normals},
        {"TANGENT", stored.tangents},
        {"TEXCOORD_0", stored.uvs},
        {"COLOR_0", Add(Converted(mesh->colors, [](Color color) { return color.ToLinear(); }))},
        {"JOINTS_0", skinned ? stored.joints : kNone},
        {"WEIGHTS_0", skinned ? stored.weights : kNone},
    });
    tinygltf::Value::Array targetNames;
    for (const auto& [name, frames] : stored.blendShapes) {
        if (frames.empty()) continue;
        // A glTF morph target has a single shape, so the last frame stands for the whole blend
        // shape. The extras keep every frame.
        const FrameExtras& full = frames.back();
        primitive.targets.push_back(
            Attributes({{"POSITION", full.positions}, {"NORMAL", full.normals}, {"TANGENT", full.tangents}}));
        // Pushed in step with the targets, since viewers match names to targets by position.
        targetNames.emplace_back(name);
    }

    tinygltf::Mesh shown;
    shown.name = mesh->name;
    if (!targetNames.empty()) shown.extras = tinygltf::Value({{"targetNames", tinygltf::Value(targetNames)}});
    for (size_t i = 0; i < stored.subMeshes.size(); ++i) {
        // An empty submesh has no accessor to point to. The index `i` still counts it, so the
        // materials of later ones do not shift.
        if (stored.subMeshes[i].indices == kNone) continue;
        primitive.indices = stored.subMeshes[i].indices;
        primitive.mode = stored.subMeshes[i].lines ? TINYGLTF_MODE_LINE : TINYGLTF_MODE_TRIANGLES;
        // Submesh `i` takes material `i`; -1 means none, where the list is too short or has a gap.
        primitive.material = i < materials.size() && materials[i] ? AddViewerMaterial(materials[i]) : -1;
        shown.primitives.push_back(primitive);
    }
    // A glTF mesh needs at least one primitive, so the caller gets -1, which is also how a node
    // says that it has no mesh.
    if (shown.primitives.empty()) return -1;
    model_.meshes.push_back(std::move(shown));
    return static_cast<int>(model_.meshes.size()) - 1;
}

int GlbWriter::AddViewerMaterial(const Shared<Material>& material) {
    // The size is read before the material is appended below, so it is the new material's number.
    const auto [known, isNew] = materials_.try_emplace(material.get(), static_cast<int>(model_.materials.size()));
    if (!isNew) return known->second;
    tinygltf::Material& shown = model_.materials.emplace_back();
    shown.name = material->name;
    shown.alphaMode = material->Queue() > kLastOpaqueQueue ? "BLEND" : "OPAQUE";
    // glTF takes 1 when this is left out, which would make everything look like metal.
    shown.pbrMetallicRoughness.metallicFactor = 0;
    if (material->Has(material->MainColorName())) {
        // Clamped after the conversion, because glTF allows only 0 to 1 here and a bright colour
        // may exceed that.
        shown.pbrMetallicRoughness.baseColorFactor = Numbers(PerAxis(Clamp01, material->MainColor().ToLinear().RGBA()));
    }
    return known->second;
}

// The number returned is valid for `meshes_` and `meshExtras_` alike, and it is what
// `GlbModel::ReadMesh` takes.
size_t GlbWriter::AddMesh(const Shared<Mesh>& mesh) {
    if (const auto known = std::ranges::find(meshes_, mesh); known != meshes_.end()) return known - meshes_.begin();
    mesh->Validate();
    std::vector<Joints> joints;
    std::vector<Weights> weights;
    for (const BoneWeights& vertex : mesh->boneWeights) {
        joints.push_back(vertex.bones);
        weights.push_back(vertex.weights);
    }

    MeshExtras& extras = meshExtras_.emplace_back();
    extras.positions = AddMirrored(mesh->positions);
    extras.normals = AddMirrored(mesh->normals);
    extras.tangents = Add(Converted(mesh->tangents, MirroredTangent));
    extras.uvs = Add(Converted(mesh->uvs, FlippedUv));
    extras.colors = Add(mesh->colors);
    extras.joints = Add(joints);
    extras.weights = Add(weights);
    extras.bindPoses = Add(Converted(mesh->bindPoses, Mirrored));
    for (const auto& [indices, topology] : mesh->subMeshes) {
        extras.subMeshes.push_back({Add(Rewound(indices, topology)), topology == Topology::Lines});
    }
    for (const BlendShape& shape : mesh->blendShapes) {
        auto& frames = extras.blendShapes.emplace_back(ShapeExtras{shape.name, {}}).frames;
        for (const auto& [weight, positions, normals, tangents] : shape.frames) {
            frames.push_back({weight, AddMirrored(positions), AddMirrored(normals), AddMirrored(tangents)});
        }
    }
    // Pushed to keep both lists in step: the mesh and its extras have the same index.
    meshes_.push_back(mesh);
    return meshes_.size() - 1;
}

template <class T>
Accessor GlbWriter::Add(const std::vector<T>& values) {
    // Matches `GlbModel::Read`, which turns `kNone` back into an empty list.
    if (values.empty()) return kNone;
    // Creates the one buffer on first use and changes nothing later, so a model without data has
    // none.
    model_.buffers.resize(1);
    Bytes& buffer = model_.buffers[0].data;
    tinygltf::BufferView& view = model_.bufferViews.emplace_back();
    view.buffer = 0;
    // Taken before the bytes are appended. After three vectors of 12 bytes at offset 0, the next
    // view starts at 36.
    view.byteOffset = buffer.size();
    view.byteLength = values.size() * sizeof(T);
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    buffer.insert(buffer.end(), bytes, bytes + view.byteLength);

    tinygltf::Accessor& accessor = model_.accessors.emplace_back();
    accessor.bufferView = static_cast<int>(model_.bufferViews.size()) - 1;
    accessor.componentType = kComponentTypeOf<T>;
    accessor.type = kElementTypeOf<T>;
    accessor.count = values.size();
    return static_cast<Accessor>(model_.accessors.size()) - 1;
}

Accessor GlbWriter::AddMirrored(const std::vector<Vec3>& vectors) {
    if (vectors.empty()) return kNone;
    // The bounds below go into the JSON, which cannot hold such numbers, and
    // `GlbModel::ReadMirrored` would refuse them.
    if (!std::ranges::all_of(vectors, IsFinite<Vec3>)) throw Error("a mesh has a vertex that is not finite");
    const std::vector<Vec3> mirrored = Converted(vectors, Mirrored);
    const Accessor accessor = Add(mirrored);
    // Measured after mirroring, which swaps the ends in x: a range of -1 to 3 becomes -3 to 1.
    // glTF requires these bounds for positions.
    const Bounds bounds = Bounds::Around(mirrored);
    model_.accessors[accessor].minValues = Numbers(bounds.min);
    model_.accessors[accessor].maxValues = Numbers(bounds.max);
    return accessor;
}

Bytes GlbWriter::Finish(const StoreResource& store) {
    std::ostringstream stream;
    // From here on the buffer is fixed, and the list of meshes is taken before `store` is first
    // called. A mesh that `store` gives a number for has to be added before `Finish`.
    if (!tinygltf::TinyGLTF().WriteGltfSceneToStream(&model_, stream, false, true)) throw Error("no GLB was written");
    const ByteView glb = AsBytes(stream.view());

    Json json = ParseJson(JsonChunkOf(glb), "the model");
    json["extras"]["meshes"] = ToJson(meshExtras_);
    // `AddNode` appended one model node per entry, so the JSON nodes are in the same order.
    for (size_t i = 0; const ObjectTemplate::Node& node : nodes_) {
        NodeExtras extras{node.tag, node.layer, node.active, {}};
        for (const ObjectTemplate::Part& part : node.components) extras.components.push_back(ExtrasOf(part, store));
        json["nodes"][i++]["extras"] = ToJson(extras);
    }
    return WithJsonChunk(glb, json);
}

}  // namespace platform
