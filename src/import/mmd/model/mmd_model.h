#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "import/mmd/reader/model_reader.h"
#include "platform/base/ordered_map.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"

namespace platform {
class SkinnedMeshRenderer;
}

namespace Kuvo3 {

class MaterialLoader;
struct MMDVexaConfig;

/// One entry of the humanoid bone map: the engine's humanoid bone and the standard MMD bone that plays it.
struct MMDBoneName {
    std::string_view humanoid;
    std::optional<std::string_view> mmd;  ///< Empty for the bones that MMD figures lack: chest, jaw, thumbs' tips.
};

/// An MMD model (PMD or PMX) built into the scene: on its object a child "Root" with the skinned renderer, under it one
/// object per model bone in the model's hierarchy, a mesh with a sub-mesh and a material per part, blend shapes for
/// the vertex morphs and, with bone physics on, colliders for the rigid bodies and spring bones for the joints.
///
/// Made only by `ImportModel`; everything below is set by the component itself. The renderer stays off until
/// `ShowModel`.
class MMDModel final : public Component {
public:
    static constexpr std::string_view BoneDAppend = "D", BoneSAppend = "S", BoneEXAppend = "EX";
    static constexpr std::string_view ColliderNameTail = "Collider";
    static constexpr int MaxTextureSize = 1024;

    // The humanoid bone names that the avatar maker looks up.
    static constexpr std::string_view LeftShoulder = "LeftShoulder", RightShoulder = "RightShoulder",
                                      LeftUpperArm = "LeftUpperArm", RightUpperArm = "RightUpperArm",
                                      LeftLowerArm = "LeftLowerArm", RightLowerArm = "RightLowerArm",
                                      LeftHand = "LeftHand", RightHand = "RightHand",
                                      LeftIndexProximal = "Left Index Proximal",
                                      RightIndexProximal = "Right Index Proximal",
                                      LeftMiddleProximal = "Left Middle Proximal",
                                      RightMiddleProximal = "Right Middle Proximal",
                                      LeftRingProximal = "Left Ring Proximal",
                                      RightRingProximal = "Right Ring Proximal",
                                      LeftLittleProximal = "Left Little Proximal",
                                      RightLittleProximal = "Right Little Proximal";

    /// The 55 humanoid bones with their standard MMD bones.
    static const std::vector<MMDBoneName>& Vexa_MMDBoneNameDictionary();
    /// The MMD bone that plays the humanoid bone of that name; empty for an unknown name or one without MMD bone.
    static std::optional<std::string_view> MMDBoneOf(std::string_view humanoid);
    /// Whether the name is one of the MMD bones of the map.
    static bool IsMappedMMDBone(std::string_view name);
    /// Auxiliary MMD bones whose skin weights belong to a mapped bone.
    static const OrderedMap<std::string, std::string>& Alt_OriginalNameDictionary();

    /// Builds the model file at `filePath` into a new scene object, showing it at once when `autoShowModel` is set.
    /// Await it from a routine. `model` is the component when the import succeeded; after a failure everything that
    /// the import made is destroyed, `model` is empty, and the routine throws with the reason.
    static Routine ImportModel(std::string filePath, bool autoShowModel, Ref<MMDModel>& model);
    /// The same import within the call, for callers that cannot wait for later frames, such as a scene being opened:
    /// the work that the routine hands to workers runs here. Empty after a failure, which is logged.
    static Ref<MMDModel> ImportModelNow(const std::string& filePath, bool autoShowModel);

    /// The folder of the imported item that holds `modelFolder`: its ancestor right below a store of imported items
    /// or below the model cache. A folder outside them stands for itself. Textures are confined to it.
    static std::filesystem::path ItemFolderOf(const std::filesystem::path& modelFolder);

    /// Switch the renderer on or off; nothing happens before the import has made it.
    void ShowModel();
    void HideModel();

    const Ref<Transform>& ModelRootTransform() const { return modelRootTransform_; }
    const std::string& ModelPath() const { return modelPath_; }
    /// The model as read; empty before the file has been read.
    const std::shared_ptr<const RawMMDModel>& GetRawMMDModel() const { return rawModel_; }
    const Ref<SkinnedMeshRenderer>& GetSkinnedMeshRenderer() const { return skinnedMeshRenderer_; }
    const Shared<Mesh>& GetMesh() const { return mesh_; }
    const std::vector<Shared<Material>>& Materials() const { return materials_; }
    const std::vector<std::string>& MaterialMorphNames() const { return materialMorphNames_; }
    /// Every bone object named like a mapped MMD bone, with its place in the model's bone list.
    const OrderedMap<Ref<Transform>, int32_t>& OriginalBone_IndexDictionary() const { return originalBoneIndex_; }
    /// Every auxiliary bone object (a mapped bone's name followed by "D", "S" or "EX") with the mapped bone object;
    /// where the name of that bone comes twice, the one that the avatar takes.
    const OrderedMap<Ref<Transform>, Ref<Transform>>& Alt_OriginalBoneDictionary() const { return altOriginalBone_; }
    /// The bone objects in the model's order: bone weight k moves the object at k.
    const std::vector<Ref<Transform>>& BoneTransforms() const { return boneTransforms_; }

    // The steps of an import, each usable alone.

    /// Sub-mesh i holds the indexes of part i. A part that reaches beyond the list is logged and left empty.
    static void FillSubMesh(Mesh& mesh, const RawMMDModel& model);
    /// The (u, v) of every vertex, packed two floats a vertex.
    static std::vector<float> ExtratUv(std::span<const Vertex> vertices);
    /// One engine material per part, in part order, named after its MMD material.
    static std::vector<Shared<Material>> LoadModelMaterials(MaterialLoader& materialLoader, const MMDVexaConfig& config,
                                                            const RawMMDModel& model);
    /// The mesh's bind poses are the bones' world-to-local matrices, and the renderer's bones are the bones, in the
    /// model's order.
    static void BuildBindpose(Mesh& mesh, const std::vector<Ref<Transform>>& bones, SkinnedMeshRenderer& renderer);
    /// The skin of one vertex. A bone slot outside `boneCount` gets bone 0 and weight 0.
    static BoneWeights ConvertBoneWeight(const SkinningOperator& op, int boneCount);
    /// Makes the queues rise in part order, so that later parts draw over earlier ones: a queue at or below the one
    /// before is raised to the running value, which then counts one up.
    static void ReorderRender(const std::vector<Shared<Material>>& materials);

    void Describe(Fields& fields) override;

    /// The blend shape of one vertex morph, made off the main thread.
    struct MorphShape {
        std::string name;
        std::vector<Vec3> positions, normals;
    };

private:
    Routine LoadModel(std::string filePath, bool& succeeded);
    /// Keeps a built model, or destroys what a failed import made; the model, or empty.
    Ref<MMDModel> Conclude(bool succeeded, bool autoShowModel);
    void ReadAndBuildMesh(const std::filesystem::path& path);
    /// The steps after the morphs: bones, renderer, materials and physics.
    void BuildScene(const std::filesystem::path& filePath);
    void AddMorphShapes(std::vector<MorphShape> shapes);
    static void AddMorphShapes(std::vector<MorphShape> shapes, Mesh& mesh);
    Routine AttachVertexMorph(Shared<Mesh> mesh);
    Routine SearchForMaterialMorph();
    /// One object per bone, at its place, then put into the model's hierarchy.
    void CreateBones();
    /// Makes "Root" and hangs every bone under its parent, or under "Root".
    void BuildUpParentChildStructure();
    void BuildRendererAndMaterials(MaterialLoader& materialLoader, const MMDVexaConfig& config);
    void InitializeBoneDictionaries();
    void AttachPhysicComponents();

    Ref<Transform> modelRootTransform_;
    std::string modelPath_ = "ModelPath";
    /// Why `LoadModel` failed, for the caller's answer.
    std::string failure_;
    std::shared_ptr<const RawMMDModel> rawModel_;
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer_;
    Shared<Mesh> mesh_;
    std::vector<Shared<Material>> materials_;
    std::vector<std::string> materialMorphNames_;
    OrderedMap<Ref<Transform>, int32_t> originalBoneIndex_;
    OrderedMap<Ref<Transform>, Ref<Transform>> altOriginalBone_;
    std::vector<Ref<Transform>> boneTransforms_;
    ModelReadConfig readConfig_{.GlobalToonPath = ""};
};

/// Makes the materials that stand for material morphs invisible.
struct MaterialMorphRemover {
    /// The shader that draws nothing.
    static constexpr std::string_view kHiddenShader = "Custom/VoidShader";

    /// Every material of the model's renderer that is named like one of its material morphs gets the hidden shader.
    static void HideMaterialMorphs(MMDModel& model);
};

/// Helpers of the model builder beside those of `Utils`.
struct MMDUtils {
    /// Destroys every child of `transform`, at the end of the frame.
    static void ClearAllTransformChild(Transform& transform);
    /// `length` elements from `srcIndex` on. Throws for a range outside `src`.
    template <class T>
    static std::vector<T> ArrayToList(std::span<const T> src, int srcIndex, int length) {
        if (srcIndex < 0 || length < 0 || static_cast<size_t>(srcIndex) + length > src.size()) {
            throw Error("Elements {} to {} are outside a list of {}", srcIndex, int64_t{srcIndex} + length, src.size());
        }
        return {src.begin() + srcIndex, src.begin() + srcIndex + length};
    }
};

}  // namespace Kuvo3
