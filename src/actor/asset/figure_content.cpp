/*
 * Registers the component and record types of figures, then offers the items of the figure package
 * as resources under paths without their extensions. The types come first and do not depend on the
 * file, so they are registered even where it is absent. The extension alone decides the type under
 * which an item is registered.
 */
#include "actor/asset/figure_content.h"

#include "actor/binding/bone_path_mapper.h"
#include "actor/face/face_shape_mapping.h"
#include "actor/materials/kuvo_actor_material_profile.h"
#include "actor/poses/pose_component.h"
#include "actor/poses/standard_skeleton.h"
#include "actor/rig/ai/ai_bones.h"
#include "actor/rig/limits/fk_limit.h"
#include "actor/rig/limits/rotation_display.h"
#include "platform/assets/package.h"
#include "platform/assets/package_types.h"
#include "platform/assets/resources.h"

namespace Kuvo3 {
namespace {

template <class T>
void RegisterItems(const Shared<Package>& package, std::string_view extension) {
    for (const std::string& item : package->ItemNames()) {
        if (!item.ends_with(extension)) continue;
        // "ik/STD_SKL.prefab" is registered as "ik/STD_SKL", while the loader keeps the full item
        // name, which the package needs. Its copy of the shared pointer keeps the package alive
        // after RegisterFigureContent returns.
        const std::string path = item.substr(0, item.size() - extension.size());
        Resources::Register<T>(path, [package, item] { return package->Load<T>(item); });
    }
}

}  // namespace

void RegisterFigureContent() {
    PackageTypes& types = PackageTypes::Get();
    types.AddComponents<PoseComponent, StandardSkeleton, AIBones, FKLimit, RotationDisplay>();
    types.AddRecords<KuvoActorMaterialProfile, KuvoMaterialProfile, BonePathMapper, FaceShapeMapping, AIFaceProfile,
                     ColorProfile>();

    // Without it the engine still does all that needs no figure.
    const std::filesystem::path file = Resources::InstallFolder() / "library/engine/figures.kvb";
    if (!std::filesystem::exists(file)) return LogWarning("Actors cannot be posed without {}", file.string());
    const auto package = MakeShared<Package>(file);
    RegisterItems<ObjectTemplate>(package, ".prefab");
    RegisterItems<DataFile>(package, ".json");
    RegisterItems<DataFile>(package, ".bytes");
    RegisterItems<AIFaceProfile>(package, ".asset");
}

}  // namespace Kuvo3
