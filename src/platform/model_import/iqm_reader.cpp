/*
 * Turns the bytes of an Inter-Quake file into a ModelData in the engine's space. Read checks the
 * magic and the version, copies the header and the names, lays down two nodes and then runs
 * ReadJoints, ReadMeshes and ReadAnimations. That order matters, because the later two use the
 * joint placements and node indices that the first one gathers. Records copies arrays out of the
 * file, and Require turns a broken rule into an Error that opens with the file's path. A picture
 * that cannot be read does not stop the reading: it is noted in the result and its material goes
 * without a texture.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <span>

#include "platform/base/log.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/model_import/model_readers.h"

namespace platform {
namespace {

// Inter-Quake models keep a header of counts and offsets, then flat arrays of records that those name. Every offset
// and count is checked against the file before anything is read through it.

constexpr std::string_view kMagic{"INTERQUAKEMODEL\0", 16};
constexpr uint32_t kVersion = 2;

// Filled by one memcpy, so the fields must stay in the order of the file. A `Count` is a number of
// records, and an `At` is the byte where they start, counted from the start of the file with the
// magic included.
struct Header {
    uint32_t version, fileSize, flags;
    uint32_t textCount, textAt;
    uint32_t meshCount, meshesAt;
    uint32_t arrayCount, vertexCount, arraysAt;
    uint32_t triangleCount, trianglesAt, adjacencyAt;
    uint32_t jointCount, jointsAt;
    uint32_t poseCount, posesAt;
    uint32_t animationCount, animationsAt;
    uint32_t frameCount, channelsPerFrame, framesAt, boundsAt;
    uint32_t commentCount, commentAt, extensionCount, extensionsAt;
};
// Padding or a lost field would shift whatever follows it, so the size is pinned to 27 numbers of
// 4 bytes, 108 in all.
static_assert(sizeof(Header) == 27 * 4);

struct MeshRecord {
    uint32_t name, material, firstVertex, vertexCount, firstTriangle, triangleCount;
};
struct ArrayRecord {
    // `size` is the number of components per vertex, such as 3 for a position, and not a length in
    // bytes.
    uint32_t type, flags, format, size, offset;
};
struct JointRecord {
    uint32_t name;
    // The index of an earlier joint; a negative number marks a joint without a parent.
    int32_t parent;
    float translate[3], rotate[4], scale[3];
};
struct PoseRecord {
    int32_t parent;
    uint32_t mask;
    // A channel's value is its `offset` plus the frame's number times its `scale`. Where the mask
    // bit is clear, the channel rests at `offset` and takes nothing from the frame.
    float offset[10], scale[10];
};
struct AnimationRecord {
    uint32_t name, firstFrame, frameCount;
    float frameRate;
    uint32_t flags;
};

// Arrays of types not listed here are passed over by ReadMeshes.
enum ArrayType : uint32_t { kPosition = 0, kTexCoord = 1, kNormal = 2, kBlendIndexes = 4, kBlendWeights = 5 };
enum ArrayFormat : uint32_t { kUnsignedByte = 1, kFloat = 7 };

/// The file's own placement of a joint or a pose: translation, then rotation, then scale.
struct Local {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};

    Mat4 Matrix() const { return Mat4::Trs(position, rotation, scale); }
};

class IqmReader {
public:
    IqmReader(const std::filesystem::path& file, Bytes bytes) : file_(file), bytes_(std::move(bytes)) {}

    ModelData Read(std::string rootName) {
        // The size is tested first, so that neither the comparison nor the header's copy reads
        // past the end: 16 bytes of magic and 108 of header make 124 the shortest file that
        // passes.
        Require(bytes_.size() >= kMagic.size() + sizeof(Header) &&
                    std::memcmp(bytes_.data(), kMagic.data(), kMagic.size()) == 0,
                "is no Inter-Quake model");
        std::memcpy(&header_, bytes_.data() + kMagic.size(), sizeof(Header));
        Require(header_.version == kVersion, fmt::format("is of version {}, not {}", header_.version, kVersion));
        // The names must be in place before the joints, materials and motions, which look theirs
        // up here through Text.
        text_ = Records<char>(header_.textAt, header_.textCount, "its names");
        data_.nodes.push_back({.name = std::move(rootName)});
        // The file stands z up and faces +x, as the models of its games do; this node stands it up, facing +z, as the
        // engine's models do.
        constexpr Mat4 kUpright{{{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}};
        // A file point one unit ahead, (1, 0, 0), is mirrored to (-1, 0, 0), and the converted
        // turn takes that to (0, 0, 1). A point one unit up, (0, 0, 1), is left alone by the
        // mirror and lands on (0, 1, 0).
        data_.nodes.push_back({.name = "model", .parent = 0, .local = conversion_.Local(kUpright)});
        ReadJoints();
        ReadMeshes();
        ReadAnimations();
        // The result is moved out of the member, which leaves the reader spent: one reader serves
        // one Read.
        return std::move(data_);
    }

private:
    // `fault` continues a sentence that the file's path begins. Callers build the text before the
    // test is made, whether it holds or not, so building it must not depend on the condition.
    void Require(bool holds, std::string_view fault) const {
        if (!holds) throw Error("{} {}", file_.string(), fault);
    }

    /// `count` records of `T` at byte `at`, which must lie inside the file.
    template <class T>
    std::vector<T> Records(uint64_t at, uint64_t count, std::string_view what) const {
        // Dividing the room that is left, instead of multiplying the count, keeps the test from
        // overflowing. In a file of 1000 bytes, 24-byte records at 900 have room for 100 / 24 = 4,
        // so a count of 5 is refused. The offset is tested first, as the subtraction would wrap
        // for one past the end; an offset equal to the size passes with a count of 0.
        Require(at <= bytes_.size() && count <= (bytes_.size() - at) / sizeof(T),
                fmt::format("lets {} reach beyond its end", what));
        std::vector<T> records(count);
        // Copied rather than pointed at, since an offset in the file need not suit the alignment
        // of `T`.
        if (count) std::memcpy(records.data(), bytes_.data() + at, count * sizeof(T));
        return records;
    }

    std::string Text(uint32_t at) const {
        // A file without any names may still refer to name 0, which reads as empty.
        Require(at < text_.size() || (at == 0 && text_.empty()), "names a name beyond its names");
        if (text_.empty()) return {};
        // If no NUL follows, the name ends with the block, so the search stays inside it.
        const auto end = std::find(text_.begin() + at, text_.end(), '\0');
        return std::string(text_.begin() + at, end);
    }

    // ---- Joints

    static Local LocalOf(const float translate[3], const float rotate[4], const float scale[3]) {
        // The rotation is stored as x, y, z, w. It is normalized because stored numbers, above all
        // those that ReadAnimations rebuilds from 16-bit steps, need not have length 1.
        return {.position = {translate[0], translate[1], translate[2]},
                .rotation = Normalize(Quat{rotate[0], rotate[1], rotate[2], rotate[3]}),
                .scale = {scale[0], scale[1], scale[2]}};
    }

    void ReadJoints() {
        const std::vector<JointRecord> joints =
            Records<JointRecord>(header_.jointsAt, header_.jointCount, "its joints");
        for (size_t j = 0; j < joints.size(); ++j) {
            const JointRecord& joint = joints[j];
            // An earlier parent has its placement and node ready when they are looked up below,
            // and no loop can arise. Joint 3 may hang under 0, 1 or 2, or under the model node if
            // its parent is negative.
            Require(joint.parent < static_cast<int32_t>(j), fmt::format("puts joint {} under a later one", j));
            const Local local = LocalOf(joint.translate, joint.rotate, joint.scale);
            const Mat4 own = local.Matrix();
            // A joint is placed relative to its parent, so the product down the chain gives its
            // place in the model. These matrices stay in the file's coordinates and are converted
            // when the bind poses are made.
            bindModel_.push_back(joint.parent < 0 ? own : bindModel_[joint.parent] * own);
            const std::string name = Text(joint.name);
            // Taken before the push, so it is the index that the new node gets. The root is 0 and
            // the model node 1, which makes joint 0 node 2.
            jointNode_.push_back(static_cast<int>(data_.nodes.size()));
            data_.nodes.push_back({
                .name = name.empty() ? fmt::format("joint{}", j) : name,
                .parent = joint.parent < 0 ? kModel : jointNode_[joint.parent],
                .local = conversion_.Local(own),
            });
            parents_.push_back(joint.parent);
        }
    }

    // ---- Meshes

    /// The values of one vertex array, `components` per vertex, as floats: bytes are read as they are.
    std::vector<float> Array(const ArrayRecord& array, uint32_t components) const {
        Require(array.size == components, fmt::format("gives vertex array {} the wrong size", array.type));
        // Widened before multiplying: 2^30 vertices of 4 components would wrap to 0 in 32 bits and
        // slip past the bounds check.
        const uint64_t count = uint64_t{header_.vertexCount} * components;
        if (array.format == kFloat) return Records<float>(array.offset, count, "a vertex array");
        Require(array.format == kUnsignedByte, fmt::format("keeps vertex array {} in a kind it cannot", array.type));
        const std::vector<uint8_t> bytes = Records<uint8_t>(array.offset, count, "a vertex array");
        return {bytes.begin(), bytes.end()};
    }

    void ReadMeshes() {
        std::map<uint32_t, std::vector<float>> arrays;
        for (const ArrayRecord& array : Records<ArrayRecord>(header_.arraysAt, header_.arrayCount, "its arrays")) {
            static constexpr std::pair<uint32_t, uint32_t> kComponents[] = {
                {kPosition, 3}, {kTexCoord, 2}, {kNormal, 3}, {kBlendIndexes, 4}, {kBlendWeights, 4}};
            for (const auto& [type, components] : kComponents) {
                // If a type occurs twice, the later array replaces the earlier one.
                if (array.type == type) arrays[type] = Array(array, components);
            }
        }
        Require(arrays.contains(kPosition), "has no vertex positions");
        const std::vector<std::array<uint32_t, 3>> triangles =
            Records<std::array<uint32_t, 3>>(header_.trianglesAt, header_.triangleCount, "its triangles");
        const std::vector<MeshRecord> meshes = Records<MeshRecord>(header_.meshesAt, header_.meshCount, "its meshes");
        if (meshes.empty()) return;

        // All parts share the file's vertices: one mesh, a part for each of the file's meshes.
        auto mesh = MakeShared<Mesh>();
        mesh->name = file_.stem().string();
        const std::vector<float>& positions = arrays[kPosition];
        const size_t vertices = header_.vertexCount;
        for (size_t v = 0; v < vertices; ++v) {
            mesh->positions.push_back(
                conversion_.Point({positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]}));
        }
        if (const auto normals = arrays.find(kNormal); normals != arrays.end()) {
            for (size_t v = 0; v < vertices; ++v) {
                const float* n = &normals->second[v * 3];
                mesh->normals.push_back(conversion_.Direction({n[0], n[1], n[2]}));
            }
        }
        // A picture's first row is its top in these files and its bottom here.
        if (const auto uvs = arrays.find(kTexCoord); uvs != arrays.end()) {
            for (size_t v = 0; v < vertices; ++v) mesh->uvs.push_back({uvs->second[v * 2], 1 - uvs->second[v * 2 + 1]});
        }
        // Skinning needs joints, indexes and weights together. If one of them is absent, the mesh
        // is built as a rigid one, without bones or bind poses.
        const bool skinned = !bindModel_.empty() && arrays.contains(kBlendIndexes) && arrays.contains(kBlendWeights);
        if (skinned) {
            const std::vector<float>&indexes = arrays[kBlendIndexes], &weights = arrays[kBlendWeights];
            for (size_t v = 0; v < vertices; ++v) {
                BoneWeights vertex;
                for (int b = 0; b < 4; ++b) {
                    const float weight = weights[v * 4 + b] / 255;
                    const auto joint = static_cast<uint16_t>(indexes[v * 4 + b]);
                    // A slot without weight may carry any index, even one past the last joint. It
                    // moves nothing, so it is stored as bone 0 instead of being refused.
                    Require(weight == 0 || joint < bindModel_.size(), "weights a vertex to a missing joint");
                    vertex.bones[b] = weight == 0 ? 0 : joint;
                    vertex.weights[b] = weight;
                }
                mesh->boneWeights.push_back(vertex);
            }
        }

        ModelData::MeshData data;
        for (const MeshRecord& part : meshes) {
            // The subtraction comes after the first test and cannot wrap. With 100 triangles, a
            // mesh that starts at 90 may have 10 but not 11, and the sum in the loop below stays
            // within 32 bits.
            Require(
                part.firstTriangle <= triangles.size() && part.triangleCount <= triangles.size() - part.firstTriangle,
                "has a mesh beyond its triangles");
            SubMesh sub;
            for (uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
                for (const uint32_t corner : triangles[t]) {
                    // Corners count from the start of the file's vertices and not from the mesh's
                    // `firstVertex`, so they go unchanged into the shared mesh.
                    Require(corner < vertices, "has a triangle beyond its vertices");
                    sub.indices.push_back(corner);
                }
            }
            mesh->subMeshes.push_back(std::move(sub));
            // Pushed once per part, in step with the sub-meshes, so that material i belongs to
            // sub-mesh i.
            data.materials.push_back(MaterialOf(Text(part.material)));
        }
        // Runs while the normals are still the file's own. Normals worked out from the triangles
        // would follow the winding and could not judge it.
        KeepFrontsOutward(*mesh);
        if (mesh->normals.empty()) mesh->RecalculateNormals();
        if (skinned) {
            for (size_t j = 0; j < bindModel_.size(); ++j) {
                // Bones and bind poses are filled in joint order, because the vertices name their
                // bones by joint index.
                data.bones.push_back(jointNode_[j]);
                // The mesh lies on the model node, as the joints' roots do.
                mesh->bindPoses.push_back(conversion_.Matrix(Inverse(bindModel_[j])));
            }
            data.rootBone = jointNode_.front();
        }
        mesh->Validate();
        data.mesh = std::move(mesh);
        // The index is read before the mesh is pushed, so it names the entry added on the next
        // line.
        data_.nodes[kModel].meshes.push_back(static_cast<int>(data_.meshes.size()));
        data_.meshes.push_back(std::move(data));
    }

    /// The files do not agree on which way a triangle winds to face out, so the vertex normals decide: the triangles
    /// are wound so that the faces point the way their corners' normals do.
    static void KeepFrontsOutward(Mesh& mesh) {
        // Without normals nothing can tell front from back, and the winding stays as it was read.
        if (mesh.normals.empty()) return;
        double agreement = 0;
        for (const SubMesh& part : mesh.subMeshes) {
            for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
                const uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
                // The cross product is twice as long as the triangle's area, so large faces weigh
                // more than slivers. A face of (0, 0, 2) whose corner normals add up to (0, 0, 3)
                // gives +6, and the same face wound the other way gives -6.
                const Vec3 face = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
                agreement += Dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
            }
        }
        // One verdict holds for the whole mesh: either its parts are all rewound or none is. A tie
        // leaves them alone.
        if (agreement >= 0) return;
        for (SubMesh& part : mesh.subMeshes) SpaceConversion::KeepFronts(part.indices);
    }

    /// A material per picture that the file names, found beside it; the name is the picture's file name.
    int MaterialOf(const std::string& name) {
        // Keyed by the name as the file spells it, so parts with the same name share a material
        // and a picture that fails is reported once. The empty name gets an entry too, a plain
        // material without a texture.
        if (const auto known = materialOf_.find(name); known != materialOf_.end()) return known->second;
        ModelData::MaterialData material{.name = name};
        if (!name.empty()) {
            try {
                std::string relative = name;
                // Names may be written with Windows separators, which are ordinary characters in a
                // path elsewhere.
                std::ranges::replace(relative, '\\', '/');
                const auto path = FindFileIgnoringCase(file_.parent_path(), relative);
                if (!path) throw Error("there is no file \"{}\" beside the model", name);
                // Listed before the picture is decoded, so a file that is found but cannot be
                // decoded still counts as one of the model's. Two spellings that lead to the same
                // path are listed once.
                if (std::ranges::find(data_.sideFiles, *path) == data_.sideFiles.end())
                    data_.sideFiles.push_back(*path);
                auto texture = MakeShared<Texture2D>(LoadTexturePicture(*path));
                texture->name = name;
                material.texture = static_cast<int>(data_.textures.size());
                data_.textures.push_back(std::move(texture));
            } catch (const std::exception& failure) {
                data_.LackPicture(file_, name, failure.what());
            }
        }
        const int index = static_cast<int>(data_.materials.size());
        data_.materials.push_back(std::move(material));
        materialOf_.emplace(name, index);
        return index;
    }

    // ---- Motions

    /// Where a node lies below the root, as clips name it.
    std::string PathOf(int node) const {
        std::string path = data_.nodes[node].name;
        // Stops before node 0, so the root's name is left out: a joint \"hand\" under a joint
        // \"arm\" gives \"model/arm/hand\".
        for (int above = data_.nodes[node].parent; above > 0; above = data_.nodes[above].parent) {
            path = data_.nodes[above].name + "/" + path;
        }
        return path;
    }

    /// Each animation of the file is a clip of its frames, one key per frame and joint.
    void ReadAnimations() {
        const std::vector<AnimationRecord> animations =
            Records<AnimationRecord>(header_.animationsAt, header_.animationCount, "its animations");
        // Without motions the poses and frames are not looked at, so faults in them do not matter.
        if (animations.empty()) return;
        const std::vector<PoseRecord> poses = Records<PoseRecord>(header_.posesAt, header_.poseCount, "its poses");
        // Pose p drives joint p, so the two lists must be equally long for `jointNode_[p]` to be
        // valid below.
        Require(poses.size() == bindModel_.size(), "has motions of other joints than its own");
        const std::vector<uint16_t> frames =
            Records<uint16_t>(header_.framesAt, uint64_t{header_.frameCount} * header_.channelsPerFrame, "its frames");
        // Each pose takes a value from the frame for each channel that its mask names.
        uint32_t channels = 0;
        for (const PoseRecord& pose : poses) channels += std::popcount(pose.mask & 0x3FF);
        // This equality keeps the walk through a frame inside it: the loop below steps on once per
        // set mask bit, and so ends exactly where the next frame begins. A pose with mask 0x7F
        // takes 7 numbers, its position and rotation.
        Require(channels == header_.channelsPerFrame, "has frames of another length than its poses take");

        for (size_t a = 0; a < animations.size(); ++a) {
            const AnimationRecord& animation = animations[a];
            Require(animation.firstFrame <= header_.frameCount &&
                        animation.frameCount <= header_.frameCount - animation.firstFrame,
                    fmt::format("has motion {} beyond its frames", a));
            // A rate that is zero, negative or no finite number would spoil the key times, so 24
            // stands in. At that rate frame 12 falls at 0.5 seconds.
            const float rate = std::isfinite(animation.frameRate) && animation.frameRate > 0 ? animation.frameRate : 24;
            auto clip = MakeShared<AnimationClip>();
            const std::string name = Text(animation.name);
            clip->name = name.empty() ? fmt::format("Take {:03}", a + 1) : name;
            clip->frameRate = rate;
            // The keys of every joint, channel by channel: position, rotation, then scale.
            std::vector<std::array<std::vector<CurveKey>, 10>> keys(poses.size());
            for (uint32_t f = 0; f < animation.frameCount; ++f) {
                // Frames are counted through the whole file. With 7 channels, the third frame of a
                // motion that starts at frame 10 begins at number (10 + 2) * 7 = 84.
                const uint16_t* frame = frames.data() + size_t{animation.firstFrame + f} * header_.channelsPerFrame;
                const float time = static_cast<float>(f) / rate;
                for (size_t p = 0; p < poses.size(); ++p) {
                    const PoseRecord& pose = poses[p];
                    float value[10];
                    for (int c = 0; c < 10; ++c) {
                        // With an offset of 1 and a scale of 0.5, a stored 4 gives 3. The pointer
                        // moves on only for a set bit, so the channels must be visited in this
                        // order.
                        value[c] = pose.offset[c] + (pose.mask & (1u << c) ? *frame++ * pose.scale[c] : 0.0f);
                    }
                    const Local local = LocalOf(&value[0], &value[3], &value[7]);
                    // Takes the same route through a matrix as the rest placement in ReadJoints,
                    // so that keys and nodes agree on their space.
                    const Placement converted = conversion_.Local(local.Matrix());
                    Quat rotation = converted.rotation;
                    // A quaternion and its negative are the same turn, and splitting a matrix may
                    // give either. Linear curves between opposite signs would pass near zero, so
                    // each key takes the sign closer to the key before it: after (0, 0, 0, 1), a
                    // (0, 0, 0, -1) is turned over.
                    if (!keys[p][3].empty()) {
                        const Quat last{keys[p][3].back().value, keys[p][4].back().value, keys[p][5].back().value,
                                        keys[p][6].back().value};
                        if (Dot(last, rotation) < 0) rotation = {-rotation.x, -rotation.y, -rotation.z, -rotation.w};
                    }
                    const float channelValues[10] = {converted.position.x, converted.position.y, converted.position.z,
                                                     rotation.x,           rotation.y,           rotation.z,
                                                     rotation.w,           converted.scale.x,    converted.scale.y,
                                                     converted.scale.z};
                    for (int c = 0; c < 10; ++c) {
                        // Offsets and scales are floats from the file and may be infinite or NaN,
                        // which would otherwise end up in the curves.
                        Require(std::isfinite(channelValues[c]), "has a motion with a value that is no number");
                        keys[p][c].push_back({.time = time, .value = channelValues[c]});
                    }
                }
            }
            // The order must match `channelValues` above, as both are indexed by the same channel
            // number.
            static constexpr std::string_view kChannels[10] = {
                "localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x", "localRotation.y",
                "localRotation.z", "localRotation.w", "localScale.x",    "localScale.y",    "localScale.z"};
            for (size_t p = 0; p < poses.size(); ++p) {
                const std::string path = PathOf(jointNode_[p]);
                for (int c = 0; c < 10; ++c) clip->SetCurve(path, kChannels[c], Curve::Linear(keys[p][c]));
            }
            data_.clips.push_back(std::move(clip));
        }
    }

    // The index of the node that Read pushes second; the joints without a parent and the mesh hang
    // on it, so Read must keep that order.
    static constexpr int kModel = 1;

    std::filesystem::path file_;
    Bytes bytes_;
    Header header_{};
    std::vector<char> text_;
    SpaceConversion conversion_;
    ModelData data_;
    std::vector<Mat4> bindModel_;  ///< Each joint's placement in the file's model space, at rest.
    // `jointNode_` holds the node index of each joint, in the same order as `bindModel_`.
    std::vector<int> jointNode_, parents_;
    std::map<std::string, int> materialOf_;
};

}  // namespace

ModelData ReadIqm(const std::filesystem::path& file, std::string rootName) {
    return IqmReader(file, ReadFile(file)).Read(std::move(rootName));
}

}  // namespace platform
