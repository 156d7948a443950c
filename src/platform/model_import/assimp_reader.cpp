#include <array>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/model_import/model_readers.h"

namespace platform {
namespace {

/// Lets the library open the model and the files beside it, and nothing outside its folder.
class FolderIo final : public Assimp::IOSystem {
public:
    /// Every file beside the model that the library opens is added to `opened`, and every name it looks for in vain to
    /// `missing`.
    FolderIo(std::filesystem::path file, std::vector<std::filesystem::path>& opened, std::vector<std::string>& missing)
        : file_(std::move(file)), folder_(file_.parent_path()), opened_(opened), missing_(missing) {}

    /// The model file reads as `text` in place of what it holds, for a file mended before the library sees it.
    void ReadModelAs(std::string text) { modelText_ = std::move(text); }

    bool Exists(const char* name) const override {
        const bool found = Resolve(name).has_value();
        if (!found && std::ranges::find(missing_, name) == missing_.end()) missing_.emplace_back(name);
        return found;
    }
    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* name, const char* mode) override {
        if (std::string_view(mode).find_first_of("wa+") != std::string_view::npos) return nullptr;
        const auto path = Resolve(name);
        if (!path) return nullptr;
        if (*path == file_ && modelText_) return new TextStream(*modelText_);
        // The library reads a material library or a buffer whole, so one as large as a model may be is the most.
        if (*path != file_ && refused_.empty()) {
            try {
                RefuseLargerThan(*path, kLargestFile);
            } catch (const std::exception& failure) {
                refused_ = failure.what();
            }
        }
        if (!refused_.empty()) return nullptr;
        std::FILE* const opened = std::fopen(path->c_str(), "rb");
        if (opened && *path != file_ && std::ranges::find(opened_, *path) == opened_.end()) opened_.push_back(*path);
        return opened ? new FileStream(opened) : nullptr;
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

    /// Why a file beside the model was not opened, which refuses the whole model; empty while none was.
    const std::string& Refused() const { return refused_; }

private:
    class FileStream final : public Assimp::IOStream {
    public:
        explicit FileStream(std::FILE* file) : file_(file) {}
        ~FileStream() override { std::fclose(file_); }
        size_t Read(void* buffer, size_t size, size_t count) override { return std::fread(buffer, size, count, file_); }
        size_t Write(const void*, size_t, size_t) override { return 0; }
        aiReturn Seek(size_t offset, aiOrigin origin) override {
            const int whence = origin == aiOrigin_SET ? SEEK_SET : origin == aiOrigin_CUR ? SEEK_CUR : SEEK_END;
            return std::fseek(file_, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
        }
        size_t Tell() const override { return static_cast<size_t>(std::ftell(file_)); }
        size_t FileSize() const override {
            const long at = std::ftell(file_);
            std::fseek(file_, 0, SEEK_END);
            const long size = std::ftell(file_);
            std::fseek(file_, at, SEEK_SET);
            return static_cast<size_t>(size);
        }
        void Flush() override {}

    private:
        std::FILE* file_;
    };

    class TextStream final : public Assimp::IOStream {
    public:
        explicit TextStream(std::string_view text) : text_(text) {}
        size_t Read(void* buffer, size_t size, size_t count) override {
            if (size == 0) return 0;
            count = std::min(count, (text_.size() - at_) / size);
            std::memcpy(buffer, text_.data() + at_, size * count);
            at_ += size * count;
            return count;
        }
        size_t Write(const void*, size_t, size_t) override { return 0; }
        aiReturn Seek(size_t offset, aiOrigin origin) override {
            const size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? at_ : text_.size();
            if (base + offset > text_.size()) return aiReturn_FAILURE;
            at_ = base + offset;
            return aiReturn_SUCCESS;
        }
        size_t Tell() const override { return at_; }
        size_t FileSize() const override { return text_.size(); }
        void Flush() override {}

    private:
        std::string_view text_;
        size_t at_ = 0;
    };

    std::optional<std::filesystem::path> Resolve(std::string_view name) const {
        if (name == file_.string()) return file_;
        std::string_view relative = name;
        const std::string base = folder_.string() + "/";
        if (relative.starts_with(base)) relative.remove_prefix(base.size());
        auto path = TryConfinePath(folder_, relative);
        if (path && !std::filesystem::is_regular_file(*path)) {
            path = FindFileIgnoringCase(folder_, relative);
        }
        return path && std::filesystem::is_regular_file(*path) ? path : std::nullopt;
    }

    std::filesystem::path file_, folder_;
    std::vector<std::filesystem::path>& opened_;
    std::vector<std::string>& missing_;
    std::optional<std::string> modelText_;
    std::string refused_;
};

std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

/// The name of a clip: the motion's own, else its place among the file's motions.
std::string ClipName(const aiAnimation& animation, unsigned index) {
    return animation.mName.length ? animation.mName.C_Str() : fmt::format("Take {:03}", index + 1);
}

/// Whether the only meshes are the pyramids that the library makes of the skeleton of a file that holds none, such as
/// a motion capture: it gives them a material of this name.
bool DrawsOnlyItsBones(const aiScene& scene) {
    if (scene.mNumMeshes == 0) return false;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const unsigned material = scene.mMeshes[i]->mMaterialIndex;
        if (material >= scene.mNumMaterials || scene.mMaterials[material]->GetName() != aiString("SkeletonMaterial"))
            return false;
    }
    return true;
}

Mat4 ToMat4(const aiMatrix4x4& m) {
    // The library's matrices are stored row by row.
    Mat4 matrix;
    const float rows[4][4] = {
        {m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4}, {m.c1, m.c2, m.c3, m.c4}, {m.d1, m.d2, m.d3, m.d4}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) matrix[column][row] = rows[row][column];
    }
    return matrix;
}

/// FBX files say how long their unit is, in centimetres; the others are taken to be in metres.
float MetresPerUnit(const aiScene& scene, const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension != ".fbx") return 1;
    // Files store it as a float or a double, and a lookup of the other type finds nothing.
    float centimetres = 1;
    if (double wide = 0; scene.mMetaData && scene.mMetaData->Get("UnitScaleFactor", wide)) {
        centimetres = static_cast<float>(wide);
    } else if (scene.mMetaData) {
        scene.mMetaData->Get("UnitScaleFactor", centimetres);
    }
    return centimetres > 0 && std::isfinite(centimetres) ? centimetres / 100 : 0.01f;
}

/// The turn that stands a file's model up, y up and facing +z, in the file's own right-handed space. Formats whose
/// reader reports their axes are turned as it says; Blender files report none and are always z up, facing -y. The
/// others come from the reader standing already.
Mat4 UpTurn(const aiScene& scene, const std::filesystem::path& file) {
    const auto axis = [&](const char* index, const char* sign) -> std::optional<Vec3> {
        int32_t which = -1, direction = 1;
        if (!scene.mMetaData || !scene.mMetaData->Get(index, which) || which < 0 || which > 2) return std::nullopt;
        scene.mMetaData->Get(sign, direction);
        Vec3 unit{0, 0, 0};
        unit[which] = direction < 0 ? -1.0f : 1.0f;
        return unit;
    };
    std::optional<Vec3> up = axis("UpAxis", "UpAxisSign"), right = axis("CoordAxis", "CoordAxisSign");
    const std::string extension = LowerExtension(file);
    if (!up && extension == ".blend") up = Vec3{0, 0, 1}, right = Vec3{1, 0, 0};
    if (!up || !right || Dot(*up, *right) != 0) return Mat4{};
    // The front follows from the other two, so that the turn never mirrors.
    const Vec3 front = Cross(*right, *up);
    Mat4 turn;
    for (int column = 0; column < 3; ++column) {
        turn[column][0] = (*right)[column];
        turn[column][1] = (*up)[column];
        turn[column][2] = front[column];
    }
    return turn;
}

class AssimpReader {
public:
    AssimpReader(const aiScene& scene, const std::filesystem::path& file)
        : scene_(scene),
          file_(file),
          conversion_(MetresPerUnit(scene, file)),
          upTurn_(UpTurn(scene, file)),
          colourIsLinear_(LowerExtension(file) == ".fbx"),
          drawsOnlyItsBones_(DrawsOnlyItsBones(scene)) {}

    ModelData Read(std::string rootName) {
        data_.nodes.push_back({.name = std::move(rootName)});
        ReadMaterials();
        if (scene_.mRootNode) AddNode(*scene_.mRootNode, 0, 0);
        for (const auto& [node, stored] : pendingMeshes_) AddMeshes(node, *stored);
        for (unsigned i = 0; i < scene_.mNumAnimations; ++i) ReadAnimation(*scene_.mAnimations[i], i);
        return std::move(data_);
    }

private:
    void AddNode(const aiNode& node, int parent, int depth) {
        if (depth > 1000) throw Error("{} nests its objects too deeply", file_.string());
        const int self = static_cast<int>(data_.nodes.size());
        bool isCamera = false;
        for (unsigned i = 0; i < scene_.mNumCameras; ++i) isCamera |= scene_.mCameras[i]->mName == node.mName;
        // An FBX object that its author hid keeps its "Show" switch off.
        bool shown = true;
        if (node.mMetaData) node.mMetaData->Get("Show", shown);
        data_.nodes.push_back({
            .name = node.mName.length ? node.mName.C_Str() : fmt::format("node{}", self),
            .parent = parent,
            .local =
                conversion_.Local(parent == 0 ? upTurn_ * ToMat4(node.mTransformation) : ToMat4(node.mTransformation)),
            .active = shown,
            .isCamera = isCamera,
        });
        nodeOf_.emplace(node.mName.C_Str(), self);
        if (node.mNumMeshes) pendingMeshes_.emplace_back(self, &node);
        for (unsigned i = 0; i < node.mNumChildren; ++i) AddNode(*node.mChildren[i], self, depth + 1);
    }

    void ReadMaterials() {
        for (unsigned i = 0; i < scene_.mNumMaterials; ++i) {
            const aiMaterial& material = *scene_.mMaterials[i];
            ModelData::MaterialData data{.name = material.GetName().C_Str()};
            aiColor4D colour;
            if (material.Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS ||
                material.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) {
                data.baseColor = {colour.r, colour.g, colour.b, 1};
                // The tools that write FBX files keep their colours linear, as glTF does, so that one figure written
                // in both formats reads alike.
                if (colourIsLinear_) data.baseColor = data.baseColor.ToSrgb();
            }
            float opacity = 1;
            if (material.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < 1 && opacity >= 0) {
                data.baseColor.a = opacity;
                data.alphaMode = ModelData::AlphaMode::Blend;
            }
            int twoSided = 0;
            if (material.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS) data.doubleSided = twoSided != 0;
            aiString texture;
            if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS ||
                material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
                data.texture = ReadTexture(texture.C_Str());
            }
            data_.materials.push_back(std::move(data));
        }
    }

    std::optional<int> ReadTexture(std::string name) {
        if (const auto known = textureOf_.find(name); known != textureOf_.end()) return known->second;
        std::optional<int>& slot = textureOf_[name];
        try {
            Image image;
            if (const aiTexture* embedded = scene_.GetEmbeddedTexture(name.c_str())) {
                if (embedded->mHeight != 0) throw Error("raw embedded pictures are not supported");
                image = DecodeTexturePicture(
                    ByteView(reinterpret_cast<const unsigned char*>(embedded->pcData), embedded->mWidth), name);
            } else {
                std::ranges::replace(name, '\\', '/');
                auto path = FindFileIgnoringCase(file_.parent_path(), name);
                // Files keep the paths of the machine they were made on, but the picture usually travels beside them.
                if (const std::string bare = std::filesystem::path(name).filename().string(); !path && bare != name) {
                    path = FindFileIgnoringCase(file_.parent_path(), bare);
                }
                if (!path) throw Error("there is no file \"{}\" beside the model", name);
                if (std::ranges::find(data_.sideFiles, *path) == data_.sideFiles.end())
                    data_.sideFiles.push_back(*path);
                image = LoadTexturePicture(*path);
            }
            auto texture = MakeShared<Texture2D>(std::move(image));
            texture->name = name;
            slot = static_cast<int>(data_.textures.size());
            data_.textures.push_back(std::move(texture));
        } catch (const std::exception& failure) {
            data_.LackPicture(file_, name, failure.what());
        }
        return slot;
    }

    /// A node's meshes become one mesh, with a part for each, so that one renderer draws them.
    void AddMeshes(int node, const aiNode& stored) {
        if (drawsOnlyItsBones_) return;
        auto mesh = MakeShared<Mesh>();
        mesh->name = data_.nodes[node].name;
        ModelData::MeshData data;
        std::map<std::string, int> boneSlots;
        bool hasNormals = true, hasUvs = true, hasColors = true;
        for (unsigned m = 0; m < stored.mNumMeshes; ++m) {
            if (stored.mMeshes[m] >= scene_.mNumMeshes) throw Error("{} names a missing mesh", file_.string());
            const aiMesh& part = *scene_.mMeshes[stored.mMeshes[m]];
            if (!(part.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
            const uint32_t first = static_cast<uint32_t>(mesh->positions.size());
            hasNormals &= part.HasNormals();
            hasUvs &= part.HasTextureCoords(0);
            hasColors &= part.HasVertexColors(0);
            for (unsigned v = 0; v < part.mNumVertices; ++v) {
                const aiVector3D& p = part.mVertices[v];
                mesh->positions.push_back(conversion_.Point({p.x, p.y, p.z}));
                const aiVector3D n = part.HasNormals() ? part.mNormals[v] : aiVector3D();
                mesh->normals.push_back(conversion_.Direction({n.x, n.y, n.z}));
                const aiVector3D uv = part.HasTextureCoords(0) ? part.mTextureCoords[0][v] : aiVector3D();
                mesh->uvs.push_back({uv.x, uv.y});
                const aiColor4D c = part.HasVertexColors(0) ? part.mColors[0][v] : aiColor4D(1, 1, 1, 1);
                mesh->colors.push_back({c.r, c.g, c.b, c.a});
                mesh->boneWeights.emplace_back();
            }
            SubMesh triangles;
            for (unsigned f = 0; f < part.mNumFaces; ++f) {
                const aiFace& face = part.mFaces[f];
                if (face.mNumIndices != 3) continue;
                for (unsigned i = 0; i < 3; ++i) {
                    if (face.mIndices[i] >= part.mNumVertices) throw Error("{} has a broken triangle", file_.string());
                    triangles.indices.push_back(first + face.mIndices[i]);
                }
            }
            SpaceConversion::KeepFronts(triangles.indices);
            mesh->subMeshes.push_back(std::move(triangles));
            data.materials.push_back(
                part.mMaterialIndex < data_.materials.size() ? static_cast<int>(part.mMaterialIndex) : -1);
            AddBones(part, first, *mesh, data, boneSlots);
        }
        if (mesh->subMeshes.empty()) return;
        if (!hasNormals) mesh->RecalculateNormals();
        if (!hasUvs) mesh->uvs.clear();
        if (!hasColors) mesh->colors.clear();
        if (data.bones.empty()) mesh->boneWeights.clear();
        mesh->Validate();
        data.mesh = std::move(mesh);
        data_.nodes[node].meshes.push_back(static_cast<int>(data_.meshes.size()));
        data_.meshes.push_back(std::move(data));
    }

    void AddBones(const aiMesh& part, uint32_t first, Mesh& mesh, ModelData::MeshData& data,
                  std::map<std::string, int>& boneSlots) {
        for (unsigned b = 0; b < part.mNumBones; ++b) {
            const aiBone& bone = *part.mBones[b];
            const auto node = nodeOf_.find(bone.mName.C_Str());
            if (node == nodeOf_.end()) continue;
            auto [slot, isNew] = boneSlots.emplace(bone.mName.C_Str(), static_cast<int>(data.bones.size()));
            if (isNew) {
                data.bones.push_back(node->second);
                mesh.bindPoses.push_back(conversion_.Matrix(ToMat4(bone.mOffsetMatrix)));
            }
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& weight = bone.mWeights[w];
                if (weight.mVertexId >= part.mNumVertices) continue;
                BoneWeights& vertex = mesh.boneWeights[first + weight.mVertexId];
                // The four strongest count.
                const auto weakest = std::ranges::min_element(vertex.weights) - vertex.weights.begin();
                if (vertex.weights[weakest] >= weight.mWeight) continue;
                vertex.weights[weakest] = weight.mWeight;
                vertex.bones[weakest] = static_cast<uint16_t>(slot->second);
            }
        }
        if (!data.bones.empty() && !data.rootBone) data.rootBone = data.bones.front();
    }

    /// Where a node lies below the root, as clips name it.
    std::string PathOf(int node) const {
        std::string path = data_.nodes[node].name;
        for (int above = data_.nodes[node].parent; above > 0; above = data_.nodes[above].parent) {
            path = data_.nodes[above].name + "/" + path;
        }
        return path;
    }

    /// A key's time in seconds and its values, refused when any is no number.
    template <size_t N>
    CurveKey Key(double ticks, double ticksPerSecond, const std::array<float, N>& values, size_t component,
                 const std::string& node) const {
        const float time = static_cast<float>(ticks / ticksPerSecond);
        for (const float value : values) {
            if (!std::isfinite(value) || !std::isfinite(time)) {
                throw Error("{}: the motion of \"{}\" has a key that is no number", file_.string(), node);
            }
        }
        return {.time = time, .value = values[component]};
    }

    /// One clip per motion of the file. Keys are linear between the instants that the file keys.
    void ReadAnimation(const aiAnimation& animation, unsigned index) {
        auto clip = MakeShared<AnimationClip>();
        clip->name = ClipName(animation, index);
        // Files that do not say how fast their ticks go count 25 a second.
        const double ticksPerSecond =
            animation.mTicksPerSecond > 0 && std::isfinite(animation.mTicksPerSecond) ? animation.mTicksPerSecond : 25;
        clip->frameRate = static_cast<float>(ticksPerSecond);
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            const auto node = nodeOf_.find(channel.mNodeName.C_Str());
            if (node == nodeOf_.end()) {
                LogWarning("{}: the motion {} moves the missing object \"{}\"", file_.string(), clip->name,
                           channel.mNodeName.C_Str());
                continue;
            }
            const std::string path = PathOf(node->second), &name = data_.nodes[node->second].name;
            std::vector<CurveKey> keys;
            const auto setCurves = [&](std::string_view property, size_t components, unsigned count,
                                       const auto& keyAt) {
                for (size_t component = 0; component < components; ++component) {
                    keys.clear();
                    for (unsigned k = 0; k < count; ++k) keys.push_back(keyAt(k, component));
                    clip->SetCurve(path, fmt::format("{}.{}", property, "xyzw"[component]), Curve::Linear(keys));
                }
            };
            setCurves("localPosition", 3, channel.mNumPositionKeys, [&](unsigned k, size_t component) {
                const aiVectorKey& key = channel.mPositionKeys[k];
                const Vec3 p = conversion_.Point({key.mValue.x, key.mValue.y, key.mValue.z});
                return Key(key.mTime, ticksPerSecond, std::array{p.x, p.y, p.z}, component, name);
            });
            // Neighbouring keys are kept in one hemisphere, so that the components blend along the short way.
            std::vector<Quat> rotations;
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
                const aiQuaternion& q = channel.mRotationKeys[k].mValue;
                Quat rotation = Normalize(conversion_.Rotation({q.x, q.y, q.z, q.w}));
                if (!rotations.empty() && Dot(rotations.back(), rotation) < 0) {
                    rotation = {-rotation.x, -rotation.y, -rotation.z, -rotation.w};
                }
                rotations.push_back(rotation);
            }
            setCurves("localRotation", 4, channel.mNumRotationKeys, [&](unsigned k, size_t component) {
                const Quat& q = rotations[k];
                return Key(channel.mRotationKeys[k].mTime, ticksPerSecond, std::array{q.x, q.y, q.z, q.w}, component,
                           name);
            });
            setCurves("localScale", 3, channel.mNumScalingKeys, [&](unsigned k, size_t component) {
                const aiVectorKey& key = channel.mScalingKeys[k];
                return Key(key.mTime, ticksPerSecond, std::array{key.mValue.x, key.mValue.y, key.mValue.z}, component,
                           name);
            });
        }
        data_.clips.push_back(std::move(clip));
    }

    const aiScene& scene_;
    std::filesystem::path file_;
    SpaceConversion conversion_;
    Mat4 upTurn_;
    ModelData data_;
    std::map<std::string, int> nodeOf_;
    std::map<std::string, std::optional<int>> textureOf_;
    std::vector<std::pair<int, const aiNode*>> pendingMeshes_;
    bool colourIsLinear_;
    /// The file holds no mesh of its own, and the library has drawn its skeleton in its place.
    bool drawsOnlyItsBones_;
};

/// A text OFF file begins with its counts of corners and faces, for which the library makes room before it reads any.
/// A file that claims more of them than its bytes could hold would only take the machine's memory, so it is refused.
void RefuseImpossibleCounts(const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension != ".off") return;
    std::ifstream stream(file);
    std::string keyword;
    stream >> keyword;
    if (keyword.find("OFF") == std::string::npos || keyword.find("BINARY") != std::string::npos) return;
    if (keyword.find_first_of("0123456789") != std::string::npos) return;  // A dimension, such as "4OFF".
    // The line after the keyword, without comments.
    std::string counts;
    while (counts.empty() && std::getline(stream, counts)) counts = counts.substr(0, counts.find('#'));
    uint64_t corners = 0, faces = 0;
    std::istringstream(counts) >> corners >> faces;
    const uint64_t size = std::filesystem::file_size(file);
    if (corners > size || faces > size) {
        throw Error("{} could not be read: it claims {} corners and {} faces in {} bytes", file.string(), corners,
                    faces, size);
    }
}

/// Cuts off the keys that lie past the end of their motion, which some exporters write one frame too many and which the
/// library's check refuses. The motions that lost keys, with how many frames each lost.
std::vector<ModelData::CutMotion> CutKeysPastTheEnd(aiScene& scene) {
    std::vector<ModelData::CutMotion> cut;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        aiAnimation& animation = *scene.mAnimations[a];
        if (!(animation.mDuration >= 0)) continue;
        std::set<double> pastTheEnd;
        const auto cutKeys = [&](auto* keys, unsigned& count) {
            unsigned kept = 0;
            for (unsigned k = 0; k < count; ++k) {
                if (keys[k].mTime > animation.mDuration) {
                    pastTheEnd.insert(keys[k].mTime);
                } else {
                    keys[kept++] = keys[k];
                }
            }
            // A curve keeps one key, at the end, when all lay past it.
            if (kept == 0 && count > 0) keys[0].mTime = animation.mDuration, kept = 1;
            count = kept;
        };
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            aiNodeAnim& channel = *animation.mChannels[c];
            cutKeys(channel.mPositionKeys, channel.mNumPositionKeys);
            cutKeys(channel.mRotationKeys, channel.mNumRotationKeys);
            cutKeys(channel.mScalingKeys, channel.mNumScalingKeys);
        }
        if (!pastTheEnd.empty()) cut.push_back({ClipName(animation, a), static_cast<int>(pastTheEnd.size())});
    }
    return cut;
}

/// A Collada document whose morphs the library cannot resolve, with each morph left out and whatever used it pointed at
/// the mesh that it shapes. The names of the morphs left out; none, leaving the text alone, when it has none.
std::vector<std::string> LeaveOutMorphs(std::string& text) {
    const auto attribute = [](std::string_view tag, std::string_view name) -> std::string {
        const size_t at = tag.find(fmt::format(" {}=\"", name));
        if (at == std::string_view::npos) return {};
        const size_t from = at + name.size() + 3, to = tag.find('"', from);
        return to == std::string_view::npos ? std::string() : std::string(tag.substr(from, to - from));
    };
    std::vector<std::pair<std::string, std::string>> shapedMesh;  // Each morph's id and its mesh's.
    for (size_t from = text.find("<controller"); from != std::string::npos; from = text.find("<controller", from)) {
        const size_t end = text.find("</controller>", from);
        if (end == std::string::npos) break;
        const size_t morph = text.find("<morph", from);
        if (morph == std::string::npos || morph > end) {
            from = end;
            continue;
        }
        const std::string id = attribute(std::string_view(text).substr(from, text.find('>', from) - from), "id");
        std::string mesh = attribute(std::string_view(text).substr(morph, text.find('>', morph) - morph), "source");
        if (mesh.starts_with('#')) mesh.erase(0, 1);
        text.erase(from, end + std::string_view("</controller>").size() - from);
        if (!id.empty()) shapedMesh.emplace_back(id, mesh);
    }
    for (const auto& [morph, mesh] : shapedMesh) {
        const std::string used = fmt::format("\"#{}\"", morph), instead = fmt::format("\"#{}\"", mesh);
        for (size_t at = text.find(used); at != std::string::npos; at = text.find(used, at + instead.size())) {
            text.replace(at, used.size(), instead);
        }
    }
    std::vector<std::string> names;
    for (const auto& [morph, mesh] : shapedMesh) names.push_back(morph);
    return names;
}

/// Whether the file holds each of `texts`, read piece by piece so that a large model is not held whole.
std::vector<bool> FileHolds(const std::filesystem::path& file, const std::vector<std::string>& texts) {
    std::vector<bool> held(texts.size());
    size_t longest = 0;
    for (const std::string& text : texts) longest = std::max(longest, text.size());
    std::ifstream in(file, std::ios::binary);
    constexpr size_t kPiece = size_t{1} << 20;
    std::string window;
    std::vector<char> piece(kPiece);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        window.append(piece.data(), static_cast<size_t>(in.gcount()));
        for (size_t i = 0; i < texts.size(); ++i) held[i] = held[i] || window.find(texts[i]) != std::string::npos;
        // What a text could straddle stays for the next piece.
        if (window.size() > longest) window.erase(0, window.size() - longest);
    }
    return held;
}

/// The files that the model names and that are not there, each once, by its place beside the model. The library looks
/// for a named file under several guesses of where it lies, and for files of its own choosing, such as a material
/// library named after the model; those are no file that the model needs, and naming them would only mislead.
std::vector<std::string> NamedMissingFiles(const std::filesystem::path& file, const std::vector<std::string>& missing) {
    const std::string base = file.parent_path().string() + "/";
    std::vector<std::string> places;
    for (const std::string& name : missing) {
        const std::string beside = name.starts_with(base) ? name.substr(base.size()) : name;
        const std::string place = TryConfinePath(file.parent_path(), beside) ? beside : name;
        if (std::ranges::find(places, place) == places.end()) places.push_back(place);
    }
    if (places.empty()) return {};
    // A model made on another system may write its separators the other way.
    std::vector<std::string> texts;
    for (const std::string& place : places) {
        texts.push_back(place);
        std::string other = place;
        std::ranges::replace(other, '/', '\\');
        texts.push_back(std::move(other));
    }
    const std::vector<bool> held = FileHolds(file, texts);
    std::vector<std::string> named;
    for (size_t i = 0; i < places.size(); ++i) {
        if (held[2 * i] || held[2 * i + 1]) named.push_back(places[i]);
    }
    return named;
}

}  // namespace

bool AssimpReads(const std::string& extension) {
    return !extension.empty() && Assimp::Importer().IsExtensionSupported(extension);
}

ModelData ReadWithAssimp(const std::filesystem::path& file, std::string rootName) {
    RefuseImpossibleCounts(file);
    Assimp::Importer importer;
    std::vector<std::filesystem::path> opened;
    std::vector<std::string> missing;
    auto* const io = new FolderIo(file, opened, missing);
    importer.SetIOHandler(io);
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Pivots and pre-rotations are folded into each object and each key, so that a motion moves the named bones
    // themselves rather than helper objects between them.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType;
    const aiScene* scene = importer.ReadFile(file.string(), kSteps);
    // The library stops at the first Collada morph, whose reference it cannot resolve; without its morphs the model
    // is whole, only without those shapes.
    std::vector<std::string> morphsLeftOut;
    if (!scene && LowerExtension(file) == ".dae" &&
        std::string_view(importer.GetErrorString()).find("Unable to resolve library reference") != std::string::npos) {
        std::string text = ReadTextFile(file);
        morphsLeftOut = LeaveOutMorphs(text);
        if (!morphsLeftOut.empty()) {
            LogWarning("{}: the library cannot resolve its morphs ({}), which are left out", file.string(),
                       importer.GetErrorString());
            io->ReadModelAs(std::move(text));
            opened.clear(), missing.clear();
            scene = importer.ReadFile(file.string(), kSteps);
        }
    }
    if (!io->Refused().empty()) throw Error("{} could not be read: {}", file.string(), io->Refused());
    std::vector<ModelData::CutMotion> cutMotions;
    if (scene) {
        cutMotions = CutKeysPastTheEnd(*const_cast<aiScene*>(scene));
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
    }
    // The library marks a file without meshes incomplete; a motion or a bare skeleton is still whole.
    if (!scene || !scene->mRootNode ||
        ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && scene->mNumMeshes > 0 && !DrawsOnlyItsBones(*scene))) {
        // The library leaves its reason empty for some damaged files, and a refusal must still say why.
        std::string reason(Trim(importer.GetErrorString()));
        if (reason.empty()) {
            reason = !scene              ? "the file is damaged, or not of a kind that is read here"
                     : !scene->mRootNode ? "it holds no objects"
                                         : "its meshes are damaged or cut short";
        }
        throw Error("{} could not be read: {}", file.string(), reason);
    }
    ModelData model = AssimpReader(*scene, file).Read(std::move(rootName));
    model.cutMotions = std::move(cutMotions);
    for (const std::string& morph : morphsLeftOut) {
        model.unread.push_back(
            fmt::format("the morph \"{}\": its shapes cannot be read here, so it was left out", morph));
    }
    // The material library comes first, as the model names it before its pictures.
    model.sideFiles.insert(model.sideFiles.begin(), opened.begin(), opened.end());
    const std::vector<std::string> named = NamedMissingFiles(file, missing);
    for (auto name = named.rbegin(); name != named.rend(); ++name) {
        model.unread.insert(model.unread.begin(), fmt::format("the file \"{}\": it is not beside the model", *name));
    }
    return model;
}

}  // namespace platform
