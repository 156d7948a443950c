// Whole materials in place of an object's own: the general ones, and those of the display effects.

#include "actor/asset/package_config.h"
#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_bone.h"
#include "common/timers/global_time_com.h"
#include "core/world/ring.h"
#include "platform/rendering/line_renderer.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "viewport/bounds/bone_box_renderer.h"
#include "viewport/outline/play_highlight_anim.h"

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(GeneralMaterials, (), (id, displayName, name, path))

namespace {

constexpr const char* kGeneralPackage = "basic_mat";
constexpr int kWireframeDelay_ms = 100;

Ref<ArchiveBase> ObjectAt(int index) { return Ring::Get().Find<ArchiveBase>(index); }

/// The materials of the object itself, without the selection's outline.
MaterialCom::Materials OwnOf(const Renderer& renderer) {
    MaterialCom::Materials own = renderer.materials;
    std::erase_if(own, PlayHighlightAnim::IsOutline);
    return own;
}

/// `materials`, followed by the outline that the renderer carries now, if any.
MaterialCom::Materials KeepingTheOutline(const Renderer& renderer, MaterialCom::Materials materials) {
    for (const Shared<Material>& material : renderer.materials) {
        if (PlayHighlightAnim::IsOutline(material)) materials.push_back(material);
    }
    return materials;
}

void ShowBoneBoxes(ArchiveBase& actor) {
    Ref<BoneBoxRenderer> boxes = actor.GetComponent<BoneBoxRenderer>();
    if (!boxes) {
        const auto skin = actor.GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
        if (!skin) return;
        boxes = actor.GetObject().AddComponent<BoneBoxRenderer>();
        boxes->SetRenderRoot(*skin->GetTransform().Parent());
    }
    boxes->SetIsShow(true);
}

}  // namespace

// ---- Replacing

// The selection's outline belongs to the selection, not to the object: it stays over a replacement as it goes with the
// selection, and it is not kept among the object's own, which would bring it back for good once it has gone.
void MaterialCom::Replace(Renderer& renderer, Materials materials) {
    orginMat.try_emplace(renderer, OwnOf(renderer));
    renderer.overrides.Clear();
    renderer.materials = KeepingTheOutline(renderer, std::move(materials));
}

void MaterialCom::ForgetDestroyedRenderers() {
    std::erase_if(orginMat, [](const auto& entry) { return !entry.first; });
}

void MaterialCom::ChangeMat(int index, const Shared<Material>& material) {
    if (const Ref<ArchiveBase> object = ObjectAt(index)) ChangeMat(*object, material);
}

void MaterialCom::ChangeMat(ArchiveBase& archive, const Shared<Material>& material) {
    ChangeMat(archive.GetTransform(), material);
}

void MaterialCom::ChangeMat(Transform& root, const Shared<Material>& material) {
    ForgetDestroyedRenderers();
    for (const Ref<Renderer>& renderer : OwnRenderers(root)) {
        if (renderer->GetComponent<FKBone>() || renderer.As<LineRenderer>()) continue;
        Replace(*renderer, Materials(OwnOf(*renderer).size(), material));
    }
}

void MaterialCom::ChangeMats(int index, const Materials& materials) {
    const Ref<ArchiveBase> object = ObjectAt(index);
    if (!object) return;
    ForgetDestroyedRenderers();
    for (const Ref<Renderer>& renderer : OwnRenderers(object->GetTransform())) {
        if (!renderer->GetComponent<FKBone>()) Replace(*renderer, materials);
    }
}

void MaterialCom::RestoreOriginMat(int index) {
    const Ref<ArchiveBase> object = ObjectAt(index);
    if (!object) return;
    object->materialId = kNoGeneralMaterial;
    for (const Ref<Renderer>& renderer : OwnRenderers(object->GetTransform())) {
        if (const auto own = orginMat.find(renderer); own != orginMat.end()) {
            renderer->materials = KeepingTheOutline(*renderer, own->second);
        }
    }
    Reapply(*object, object->matprofile, kNoGeneralMaterial);
}

// ---- General materials

void MaterialCom::InitGeneralMaterial() {
    if (isGeneralMatInit) return;
    const Shared<KuvoAsset> package = World::Com<AssetsCom>()->GetAsset(kGeneralPackage);
    const auto records = package ? package->GetConfig<GeneralMaterials>("config") : std::nullopt;
    if (!records || records->empty()) return;

    matBundle = package->bundle;
    generalMaterialsDic.clear();
    for (const GeneralMaterials& record : *records) generalMaterialsDic[record.id] = record;
    isGeneralMatInit = true;
}

Shared<Material> MaterialCom::GetMaterialByGeneralId(int id) {
    InitGeneralMaterial();
    if (generalMaterialsDic.contains(id)) return matBundle->Load<Material>(generalMaterialsDic.at(id).name);
    Log("Wrong Material ID:{},Please Cheke", id);
    return nullptr;
}

void MaterialCom::UseGenernalMatById(int index, int id) {
    InitGeneralMaterial();
    const Ref<ArchiveBase> object = ObjectAt(index);
    if (!object || !generalMaterialsDic.contains(id)) return;
    const Shared<Material> material = GetMaterialByGeneralId(id);
    if (!material) return;
    object->materialId = id;
    // The id of a node counts only beside a profile.
    if (!object->matprofile) GiveDefaultProfile(*object);
    ChangeMat(*object, material);
}

std::optional<std::vector<GeneralMaterials>> MaterialCom::GetMatbyPath(std::string_view path) const {
    if (generalMaterialsDic.empty()) return std::nullopt;
    std::vector<GeneralMaterials> found;
    for (const auto& [id, record] : generalMaterialsDic) {
        if (record.path == path) found.push_back(record);
    }
    return found;
}

// ---- Display effects

void MaterialCom::UseWireFrame(int index, VisualEffect effect, bool isShow) {
    const Ref<ArchiveBase> object = ObjectAt(index);
    if (!object) return;
    RestoreOriginMat(index);

    const bool keepsMaterials = effect == pb::TranInfo::MaterialWireframe;
    const Ref<WireFrameEff> wireframe = object->GetComponent<WireFrameEff>();
    if (!wireframe) {
        WireFrameEff& made = *object->GetObject().AddComponent<WireFrameEff>();
        made.Init(object->GetObject(), isShow, keepsMaterials);
        // Making the lines only ever switches the object on, so the lines alone take it off here.
        return made.SetOriginMatActive(keepsMaterials || !isShow);
    }
    GlobalTimeCom::RunOnce(index, kWireframeDelay_ms, [wireframe, isShow, keepsMaterials] {
        if (!wireframe) return;
        wireframe->SetEffActive(isShow);
        wireframe->SetOriginMatActive(keepsMaterials || !isShow);
    });
}

// A look other than the lines takes them away at once, and with them a switch of the lines still to come, so that the
// object shows that look alone with its own renderers on.
void MaterialCom::LeaveWireFrame(int index, ArchiveBase& object) {
    const Ref<WireFrameEff> wireframe = object.GetComponent<WireFrameEff>();
    if (!wireframe) return;
    World::Com<GlobalTimeCom>()->RemoveTimerByKey(index);
    wireframe->SetEffActive(false);
    wireframe->SetOriginMatActive(true);
}

void MaterialCom::UseVisualEffect(int index, VisualEffect effect) {
    InitGeneralMaterial();
    const Ref<ArchiveBase> object = ObjectAt(index);
    if (!object) return;
    if (const auto boxes = object->GetComponent<BoneBoxRenderer>()) boxes->SetIsShow(false);
    if (effect == pb::TranInfo::Xray || effect == pb::TranInfo::BoundingBox) LeaveWireFrame(index, *object);

    const auto replaceBy = [&](std::string_view item) {
        if (const auto material = matBundle ? matBundle->Load<Material>(item) : nullptr) ChangeMat(*object, material);
    };
    switch (effect) {
        case pb::TranInfo::Material:
            return object->GetComponent<WireFrameEff>() ? UseWireFrame(index, effect, false) : RestoreOriginMat(index);
        case pb::TranInfo::Wireframe: return replaceBy("Wireframe.mat");
        case pb::TranInfo::MaterialWireframe: return replaceBy("MaterialWireframe.mat");
        case pb::TranInfo::Xray: return replaceBy("Xray.mat");
        case pb::TranInfo::BoundingBox:
            if (object->nodeType == pb::Actor) ShowBoneBoxes(*object);
            return;
        default: return;
    }
}

}  // namespace Kuvo3
