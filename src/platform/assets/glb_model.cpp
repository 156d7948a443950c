/*
 * Rebuilds template nodes and meshes from a GLB file. The constructor parses once: the engine's
 * own extras come straight from the JSON chunk, and the accessor tables and node placements come
 * from a trimmed copy that goes through tinygltf. `ReadNodes` then builds the hierarchy, fills in
 * the components, and corrects the links between them last. `ReadMesh` fetches its arrays through
 * `Read`, which charges their bytes to one budget for the whole model, so reading the same mesh
 * again is charged again.
 */
#include "platform/assets/glb_model.h"

#include <bit>

#include "platform/assets/package_types.h"
#include "platform/assets/package_writer.h"
#include "platform/base/log.h"

namespace platform {
namespace {

using namespace glb_format;
using Link = FieldValue::Link;

/// Hierarchies are walked by recursion.
constexpr int kMaxDepth = 1000;

/// A vector or a rotation from its numbers, or `absent` when there are none.
template <class T>
T Unpack(const std::vector<double>& values, T absent) {
    // The type is taken as plain floats in order, so a `Vec3` needs 3 numbers and a `Quat` 4.
    std::array<float, sizeof(T) / sizeof(float)> floats;
    if (values.empty()) return absent;
    if (values.size() != floats.size()) throw Error("a placement has {} numbers for {}", values.size(), floats.size());
    std::ranges::copy(values, floats.begin());
    const T unpacked = std::bit_cast<T>(floats);
    // Tested after narrowing, so that a double too large for a float is caught as well.
    if (!IsFinite(unpacked)) throw Error("a placement is not finite");
    return unpacked;
}

/// Per node, where each stored component ends up, counted as a `Link` does. Skipped ones have no place.
using Places = std::vector<std::vector<std::optional<int>>>;

// Adjusts links, at any depth of lists and records, to the components that were kept. If a node
// stores three and the second is skipped, its places are 0, 1, none and 2: a link to 3 becomes one
// to 2, and a link to the skipped one becomes an empty field.
void Relink(FieldValue& field, const Places& places) {
    if (Link* link = std::get_if<Link>(&field.value)) {
        const auto& ofNode = At(places, link->node);
        if (link->component == Link::kObjectItself) return;
        const std::optional<int> place = At(ofNode, link->component);
        field = place ? FieldValue{Link{link->node, *place}} : FieldValue{};
    } else if (auto* list = std::get_if<FieldValue::List>(&field.value)) {
        for (FieldValue& item : *list) Relink(item, places);
    } else if (auto* record = std::get_if<FieldValue::Record>(&field.value)) {
        for (auto& member : *record) Relink(member.second, places);
    }
}

// Members that the object lacks are left out, not set to null, so optional ones stay absent.
Json Only(const Json& object, std::initializer_list<const char*> members) {
    Json kept = Json::object();
    for (const char* member : members) {
        if (object.contains(member)) kept[member] = object[member];
    }
    return kept;
}

}  // namespace

// The budget for `Read` starts at the size of the file. Arrays that do not overlap can never add
// up to more than that.
GlbModel::GlbModel(ByteView glb, std::string file) : file_(std::move(file)), unreadBytes_(glb.size()) {
    try {
        Parse(glb);
    } catch (const std::exception& failure) {
        throw Error("{}: {}", file_, failure.what());
    }
}

void GlbModel::Parse(ByteView glb) {
    const Json json = ParseJson(JsonChunkOf(glb), "its JSON");
    meshes_ = FromJson<std::vector<MeshExtras>>(json.at("extras").at("meshes"), "meshes");

    // The library gets only what is needed: it follows the other parts' numbers unchecked, and opens files they name.
    Json needed = Only(json, {"asset", "accessors", "bufferViews"});
    // Just the first buffer is kept, and only its length. Without a "uri" the library takes the
    // bytes from the file's own binary chunk.
    if (json.contains("buffers")) needed["buffers"].push_back(Only(json["buffers"].at(0), {"byteLength"}));
    for (const Json& node : json.at("nodes")) {
        // Filled in the order of the JSON nodes, so an index into `nodes_` fits `model_.nodes`
        // too. A node without extras gets the defaults.
        nodes_.push_back(FromJson<NodeExtras>(node.value("extras", Json::object()), "a node's extras"));
        // Mesh and skin numbers are dropped, since the lists that they point into are not passed
        // on.
        needed["nodes"].push_back(Only(node, {"name", "children", "translation", "rotation", "scale"}));
    }

    // Only the JSON is exchanged; the binary chunk goes along as it was, so the offsets in the
    // buffer views still hold.
    const Bytes trimmed = WithJsonChunk(glb, needed);
    std::string fault, warnings;
    if (!tinygltf::TinyGLTF().LoadBinaryFromMemory(&model_, &fault, &warnings, trimmed.data(),
                                                   static_cast<unsigned>(trimmed.size()))) {
        throw Error("{}", fault);
    }
}

std::vector<ObjectTemplate::Node> GlbModel::ReadHierarchy() const {
    std::vector<ObjectTemplate::Node> nodes(model_.nodes.size());
    std::vector<int> depths(nodes.size());
    // One forward pass is enough because a child must have a higher number than its parent: by the
    // time a node is visited, its parent and its depth are settled.
    for (int i = 0; i < std::ssize(nodes); ++i) {
        const tinygltf::Node& stored = model_.nodes[i];
        const NodeExtras& extras = At(nodes_, i);
        ObjectTemplate::Node& node = nodes[i];
        node.name = stored.name;
        node.placement = {Mirrored(Unpack(stored.translation, kZero)), Mirrored(Unpack(stored.rotation, Quat{})),
                          Unpack(stored.scale, kOne)};
        node.tag = extras.tag;
        node.layer = extras.layer;
        node.active = extras.active;
        if (MaskOf(node.layer) == 0) throw Error("\"{}\" is on layer {}, which is none", node.name, node.layer);
        if (depths[i] > kMaxDepth) throw Error("\"{}\" lies more than {} levels deep", node.name, kMaxDepth);
        for (const int child : stored.children) {
            // The first test also rules out cycles, and the last one a second parent. If node 2
            // names node 1 as a child, the file is refused.
            if (child <= i || child >= std::ssize(nodes) || nodes[child].parent >= 0) {
                throw Error("\"{}\" cannot have node {} as a child", node.name, child);
            }
            nodes[child].parent = i;
            depths[child] = depths[i] + 1;
        }
    }
    return nodes;
}

std::vector<ObjectTemplate::Node> GlbModel::ReadNodes(const LoadResource& load, std::string_view package) const {
    std::vector<ObjectTemplate::Node> nodes = ReadHierarchy();
    // Slot 0 of each node maps to itself; the stored components count from 1.
    Places places(nodes.size(), {0});
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto& parts = nodes[i].components;
        for (const ComponentExtras& stored : nodes_[i].components) {
            if (const ComponentType* type = PackageTypes::Get().FindComponent(stored.type)) {
                parts.push_back({type, stored.enabled, FieldsFromJson(stored.fields, load)});
                // The size is taken after the push, so the first component kept gets place 1.
                places[i].push_back(static_cast<int>(parts.size()));
            } else if (PackageTypes::Get().keepsStandIns) {
                // Holds the type name and the fields under the two names that `ExtrasOf` in the
                // writer looks up, so that the component can be saved again under its own type.
                FieldValue::Record standIn{{"type", FieldValue{stored.type}},
                                           {"fields", FieldsFromJson(stored.fields, load)}};
                parts.push_back(
                    {&Component::TypeOf<StandInComponent>(), stored.enabled, FieldValue{std::move(standIn)}});
                places[i].push_back(static_cast<int>(parts.size()));
            } else {
                LogWarning("{}: the unknown component {} of \"{}\" is skipped", package, stored.type, nodes[i].name);
                places[i].push_back(std::nullopt);
            }
        }
    }
    // Needs a pass of its own, since a link may point to a later node whose places were not known
    // in the loop above.
    for (ObjectTemplate::Node& node : nodes) {
        for (ObjectTemplate::Part& part : node.components) Relink(part.fields, places);
    }
    return nodes;
}

template <class T>
std::vector<T> GlbModel::Read(Accessor number) {
    if (number == kNone) return {};
    // The checks below build on each other: each index is used only after the check that bounds
    // it.
    const auto require = [&](bool holds, std::string_view fault) {
        if (!holds) throw Error("accessor {} of {} {}", number, file_, fault);
    };
    require(number >= 0 && number < std::ssize(model_.accessors), "is missing");
    const tinygltf::Accessor& accessor = model_.accessors[number];
    require(accessor.bufferView >= 0 && accessor.bufferView < std::ssize(model_.bufferViews), "has no buffer view");
    const tinygltf::BufferView& view = model_.bufferViews[accessor.bufferView];
    require(view.buffer == 0 && !model_.buffers.empty(), "has no buffer");
    // The bytes are copied as they are, so the stored layout must be exactly that of `T`. A stride
    // of 0 means that the elements are tightly packed.
    require(accessor.componentType == kComponentTypeOf<T> && accessor.type == kElementTypeOf<T> &&
                !accessor.sparse.isSparse && (view.byteStride == 0 || view.byteStride == sizeof(T)),
            "has the wrong layout");

    const Bytes& buffer = model_.buffers[0].data;
    // Written with subtractions and a division so that huge numbers from the file cannot overflow;
    // each term relies on the ones before it. A view of 100 bytes with an accessor offset of 4 has
    // room for 96 / 12 = 8 elements of 12 bytes.
    require(view.byteOffset <= buffer.size() && view.byteLength <= buffer.size() - view.byteOffset &&
                accessor.byteOffset <= view.byteLength &&
                accessor.count <= (view.byteLength - accessor.byteOffset) / sizeof(T),
            "reaches beyond its buffer");
    // Cannot overflow, as the count was just bounded by the size of the view.
    const size_t size = accessor.count * sizeof(T);
    // Has to come before the allocation below, which is what the budget limits.
    require(size <= unreadBytes_, "overlaps others");
    unreadBytes_ -= size;

    std::vector<T> values(accessor.count);
    // Copied byte by byte, so the offset in the buffer need not be aligned for `T`.
    std::copy_n(buffer.begin() + view.byteOffset + accessor.byteOffset, size,
                reinterpret_cast<uint8_t*>(values.data()));
    return values;
}

// For positions, normals and the vectors of blend shapes. A missing accessor gives an empty list,
// which passes the test.
std::vector<Vec3> GlbModel::ReadMirrored(Accessor accessor) {
    std::vector<Vec3> vectors = Converted(Read<Vec3>(accessor), Mirrored);
    if (!std::ranges::all_of(vectors, IsFinite<Vec3>)) throw Error("accessor {} of {} is not finite", accessor, file_);
    return vectors;
}

std::vector<BoneWeights> GlbModel::ReadBoneWeights(const MeshExtras& extras) {
    const auto joints = Read<Joints>(extras.joints);
    const auto weights = Read<Weights>(extras.weights);
    // The two lists are joined index by index below, so they must be equally long.
    if (joints.size() != weights.size()) throw Error("joints and weights in {} differ in number", file_);
    std::vector<BoneWeights> vertices(joints.size());
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {joints[i], weights[i]};
    return vertices;
}

Shared<Mesh> GlbModel::ReadMesh(int index) {
    if (index < 0 || index >= std::ssize(meshes_)) throw Error("{} has no mesh {}", file_, index);
    const MeshExtras& extras = meshes_[index];
    const auto mesh = MakeShared<Mesh>();
    mesh->name = fmt::format("{} of {}", index, file_);
    mesh->positions = ReadMirrored(extras.positions);
    mesh->normals = ReadMirrored(extras.normals);
    mesh->tangents = Converted(Read<Vec4>(extras.tangents), MirroredTangent);
    mesh->uvs = Converted(Read<Vec2>(extras.uvs), FlippedUv);
    mesh->colors = Read<Color>(extras.colors);
    mesh->boneWeights = ReadBoneWeights(extras);
    mesh->bindPoses = Converted(Read<Mat4>(extras.bindPoses), Mirrored);
    for (const auto& [indices, lines] : extras.subMeshes) {
        const Topology topology = lines ? Topology::Lines : Topology::Triangles;
        // Mirroring in x turns triangles inside out, so two corners are swapped back: 0, 1, 2
        // becomes 0, 2, 1. Lines keep their order.
        mesh->subMeshes.push_back({Rewound(Read<uint32_t>(indices), topology), topology});
    }
    for (const ShapeExtras& stored : extras.blendShapes) {
        BlendShape& shape = mesh->blendShapes.emplace_back(BlendShape{stored.name, {}});
        for (const auto& [weight, positions, normals, tangents] : stored.frames) {
            shape.frames.push_back({weight, ReadMirrored(positions), ReadMirrored(normals), ReadMirrored(tangents)});
        }
    }
    // Comes last because the arrays were read independently of each other and only now form a
    // whole mesh.
    mesh->Validate();
    return mesh;
}

}  // namespace platform
