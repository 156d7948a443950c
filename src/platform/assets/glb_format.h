#pragma once

#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "platform/base/bytes.h"
#include "platform/geometry/mesh.h"
#include "platform/io/json.h"
#include "platform/scene/layers.h"

// What the reader and the writer of a package's GLB files agree on. "docs/packages.md" explains the members.

namespace platform::glb_format {

// ---- Between the engine's space and glTF's, which is its mirror image in x. Each of these is its own inverse.

inline Vec3 Mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
inline Quat Mirrored(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
inline Vec4 MirroredTangent(Vec4 t) { return {-t.x, t.y, t.z, -t.w}; }
inline Vec2 FlippedUv(Vec2 uv) { return {uv.x, 1 - uv.y}; }

inline Mat4 Mirrored(Mat4 m) {
    for (int i = 1; i < 4; ++i) m[0][i] = -m[0][i], m[i][0] = -m[i][0];
    return m;
}

inline std::vector<uint32_t> Rewound(std::vector<uint32_t> indices, Topology topology) {
    if (topology != Topology::Triangles) return indices;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    return indices;
}

template <class T>
std::vector<T> Converted(std::vector<T> values, std::type_identity_t<T (*)(T)> convert) {
    for (T& value : values) value = convert(value);
    return values;
}

// ---- The "extras" of nodes and of the document

/// The number of an accessor. glTF has no empty ones, so an empty list has none.
using Accessor = int;
inline constexpr Accessor kNone = -1;

struct FrameExtras {
    float weight = 100;
    Accessor positions = kNone, normals = kNone, tangents = kNone;
};
BOOST_DESCRIBE_STRUCT(FrameExtras, (), (weight, positions, normals, tangents))

struct ShapeExtras {
    std::string name;
    std::vector<FrameExtras> frames;
};
BOOST_DESCRIBE_STRUCT(ShapeExtras, (), (name, frames))

struct SubMeshExtras {
    Accessor indices = kNone;
    bool lines = false;
};
BOOST_DESCRIBE_STRUCT(SubMeshExtras, (), (indices, lines))

struct MeshExtras {
    Accessor positions = kNone, normals = kNone, tangents = kNone, uvs = kNone, colors = kNone;
    Accessor joints = kNone, weights = kNone, bindPoses = kNone;
    std::vector<SubMeshExtras> subMeshes;
    std::vector<ShapeExtras> blendShapes;
};
BOOST_DESCRIBE_STRUCT(MeshExtras, (),
                      (positions, normals, tangents, uvs, colors, joints, weights, bindPoses, subMeshes, blendShapes))

struct ComponentExtras {
    std::string type;
    bool enabled = true;
    Json fields = Json::object();
};
BOOST_DESCRIBE_STRUCT(ComponentExtras, (), (type, enabled, fields))

struct NodeExtras {
    std::string tag;
    int layer = kDefaultLayer;
    bool active = true;
    std::vector<ComponentExtras> components;
};
BOOST_DESCRIBE_STRUCT(NodeExtras, (), (tag, layer, active, components))

// ---- Accessors

using Joints = decltype(BoneWeights::bones);
using Weights = decltype(BoneWeights::weights);

template <class T>
inline constexpr int kComponentTypeOf = std::same_as<T, uint32_t> ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT
                                        : std::same_as<T, Joints> ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                                                  : TINYGLTF_COMPONENT_TYPE_FLOAT;

template <class T>
inline constexpr int kElementTypeOf = std::same_as<T, uint32_t> ? TINYGLTF_TYPE_SCALAR
                                      : std::same_as<T, Vec2>   ? TINYGLTF_TYPE_VEC2
                                      : std::same_as<T, Vec3>   ? TINYGLTF_TYPE_VEC3
                                      : std::same_as<T, Mat4>   ? TINYGLTF_TYPE_MAT4
                                                                : TINYGLTF_TYPE_VEC4;

// ---- The JSON chunk. The glTF library drops nulls and empty lists from "extras", so those go past it.

std::string_view JsonChunkOf(ByteView glb);
Bytes WithJsonChunk(ByteView glb, const Json& json);

}  // namespace platform::glb_format
