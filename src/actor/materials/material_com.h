#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Material;
class Package;
class Renderer;
}  // namespace platform

namespace Kuvo3 {

class ArchiveBase;
class KuvoActorMaterialProfile;

/// The family of an object's materials, which decides its parts and their shaders.
enum class MaterialType { UnSupport, Prop, BJD, Realistic, Cartoon };

/// One row of "config/Material/Properties": something about a material that the user can edit.
struct MaterialProperties {
    std::string name;
    std::string displayName;
    std::string type;  ///< "color" or "float".
    std::vector<float> range;
};

/// One of the ready-made materials of the package "basic_mat".
struct GeneralMaterials {
    int id = 0;
    std::string displayName;
    std::string name;  ///< Of the package's item.
    std::string path;  ///< Its category.
};

/// Edits the materials of actors and props, replaces them, and switches an object's display effect. Edits are kept in
/// the object's `matprofile` and shown as overrides of its renderers, so the package's materials never change.
///
/// Objects that are attached to the one in question are left alone, and an index that names none does nothing.
class MaterialCom final : public ComSingleton<MaterialCom> {
public:
    using Materials = std::vector<Shared<Material>>;
    using VisualEffect = pb::TranInfo::VisualEffect;

    /// The `materialId` of an object that shows its own materials.
    static constexpr int kNoGeneralMaterial = -1;

    Ref<ArchiveBase> curAr;  ///< The object that is being edited.
    std::vector<MaterialProperties> materialProperties;
    /// For each of those, its name in each shader that has it. One of the values is its key.
    std::vector<std::map<std::string, std::string>> shaderProperties;

    // ---- Families, by package id

    static Shared<KuvoActorMaterialProfile> LoadProfile(const std::string& id);
    static MaterialType GetMaterialType(const std::string& id);
    static std::vector<std::string> GetPartDatas(const std::string& id);
    /// Only for `Realistic` does the part matter.
    static std::vector<std::string> GetShaderNames(MaterialType type, std::string_view partName);

    // ---- Editing

    /// Makes it `curAr`, gives it a profile unless it has one, and hides its handles.
    void BeginEdit(ArchiveBase& archive);
    /// Shows the handles again (all of them while the view has the object selected) and lets go of `curAr`, unless
    /// another object heads the selection.
    void EndEdit();
    /// Gives `curAr` an empty default profile.
    void InitActorMat();

    /// Shows the value on `curAr`; `type` says whether its colour or its number is meant.
    void SetProperty(std::string_view type, const std::string& partName, const pb::MaterialKeyValue& value);
    /// Keeps the value in the profile of `curAr`, if that is the default one and has the part.
    void SaveProperty(const std::string& partName, const pb::MaterialKeyValue& value);

    /// Gives the object with that index the materials stored in the node. `curAr` stays what it was.
    void RevertMateial(int index, const pb::ArchiveNode& node);

    // ---- Replacing

    /// Puts the material into every slot, except those of bone handles and lines.
    void ChangeMat(int index, const Shared<Material>& material);
    void ChangeMat(ArchiveBase& archive, const Shared<Material>& material);
    void ChangeMat(Transform& root, const Shared<Material>& material);
    /// Gives every renderer but those of bone handles exactly this list.
    void ChangeMats(int index, const Materials& materials);
    /// Back to the materials from before the first replacement, with the edits of the profile.
    void RestoreOriginMat(int index);

    // ---- General materials. Each of these does nothing, or gives nothing, while their package is not loaded.

    bool isGeneralMatInit = false;
    Shared<Package> matBundle;
    OrderedMap<int, GeneralMaterials> generalMaterialsDic;

    void InitGeneralMaterial();
    void UseGenernalMatById(int index, int id);
    /// Empty, with a line in the log, for an unknown id.
    Shared<Material> GetMaterialByGeneralId(int id);
    /// Those of one category; nothing until the list has been read.
    std::optional<std::vector<GeneralMaterials>> GetMatbyPath(std::string_view path) const;

    // ---- Display effects. The caller stores which one the object has.

    /// Restores the materials and lays a wireframe over them. A change to an existing wireframe takes 100 ms.
    void UseWireFrame(int index, VisualEffect effect, bool isShow);
    void UseVisualEffect(int index, VisualEffect effect);

private:
    void OnCreate() override;
    void OnMaterialOperation(const pb::MaterialOperation& request);
    void OnGetData(const pb::GetMaterialData& request);

    /// The active renderers of the object's own model.
    static std::vector<Ref<Renderer>> OwnRenderers(const Transform& root);
    static void GiveDefaultProfile(ArchiveBase& archive);
    void Reapply(ArchiveBase& archive, const std::optional<pb::MaterialProfile>& profile, int materialId);
    void Replace(Renderer& renderer, Materials materials);
    void ForgetDestroyedRenderers();
    static void LeaveWireFrame(int index, ArchiveBase& object);

    std::unordered_map<Ref<Renderer>, Materials> orginMat;  // From before the first replacement.
};

}  // namespace Kuvo3
