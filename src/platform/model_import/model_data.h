#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/humanoid/avatar.h"
#include "platform/image/codecs.h"
#include "platform/math/mat4.h"

namespace platform {

/// The longest side that a model's picture keeps. No view draws a model's texture larger, and a larger picture is
/// decoded shrunk, never at its full size beside the texture.
inline constexpr int kLargestModelPicture = kLargestTexturePicture;

/// What a model file holds, read and converted to the engine's space, as plain data that a worker may build.
struct ModelData {
    enum class AlphaMode { Opaque, Cutout, Blend };

    struct MaterialData {
        std::string name;
        /// sRGB-encoded, as the engine's colours are: a file that keeps its colours linear is converted.
        Color baseColor{1, 1, 1, 1};
        std::optional<int> texture;  ///< Into `textures`.
        /// The light that the surface gives off by itself, encoded like `baseColor`; above 1 where it is brighter
        /// than white. Black gives off nothing.
        Color emission{0, 0, 0, 1};
        std::optional<int> emissionTexture;  ///< Into `textures`; scales `emission`.
        AlphaMode alphaMode = AlphaMode::Opaque;
        float cutoff = 0.5f;
        bool doubleSided = false;
    };

    /// A mesh and the material of each of its sub-meshes. A skinned one names its bones by node.
    struct MeshData {
        Shared<Mesh> mesh;
        std::vector<int> materials;  ///< Into `materials`; -1 for the default one.
        std::vector<int> bones;      ///< Into `nodes`, one per bind pose.
        std::optional<int> rootBone;
    };

    struct Node {
        std::string name;
        int parent = -1;  ///< An earlier node; -1 for the first, which is the root.
        Placement local;
        bool active = true;
        bool isCamera = false;
        std::vector<int> meshes;  ///< Into `meshes`; each after the first goes on a child of its own.
    };

    std::vector<Node> nodes;
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<Shared<Texture2D>> textures;
    /// The file's own humanoid bones, by node, as a VRM file names them.
    PerBone<std::optional<int>> humanBones;
    bool hasHumanBones = false;
    /// Blend shape names of the file's facial expressions, for a VRM avatar.
    std::vector<std::string> expressions;
    /// The file's motions, each filed under the paths of its nodes below the root, in the engine's space.
    std::vector<Shared<AnimationClip>> clips;
    /// The files beside the model that the reader took, where it found them: material libraries, buffers and
    /// pictures. Whoever keeps the model elsewhere must keep these with it.
    std::vector<std::filesystem::path> sideFiles;
    /// What the file names beside itself or holds that could not be found or read, one line each with the reason.
    /// The model is whole without them, only plainer.
    std::vector<std::string> unread;
    /// A motion whose keys ran past its end, by so many frames, which were cut off there.
    struct CutMotion {
        std::string motion;
        int frames = 0;
    };
    std::vector<CutMotion> cutMotions;

    /// Files a picture that `file` names or holds and that could not be read: in `unread`, and in the log. Every reader
    /// says it so, for the routes in to pass on to the host and the screen.
    void LackPicture(const std::filesystem::path& file, std::string_view picture, std::string_view why);
};

/// Turns the coordinates of a model file into the engine's: left-handed, y up, +z forward, metres. Files are
/// right-handed; most mirror across x, while older VRM avatars, which face backwards, mirror across z.
class SpaceConversion {
public:
    enum class Mirror { X, Z };

    explicit SpaceConversion(float metresPerUnit = 1, Mirror mirror = Mirror::X);

    Vec3 Point(Vec3 point) const;
    Vec3 Direction(Vec3 direction) const;
    Vec4 Tangent(Vec4 tangent) const;
    /// A rotation between two spaces that are both converted.
    Quat Rotation(Quat rotation) const;
    /// A matrix between two spaces that are both converted.
    Mat4 Matrix(const Mat4& matrix) const;
    Placement Local(const Mat4& matrix) const { return Matrix(matrix).Decompose(); }
    /// Mirroring turns the faces over, so each triangle is wound the other way to keep its front.
    static void KeepFronts(std::vector<uint32_t>& triangles);

private:
    Vec3 axes_;
    float scale_;
};

}  // namespace platform
