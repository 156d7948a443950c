/*
 * Applies edited colours and numbers to the renderers of the object in `curAr`, and records them
 * in its profile so that they can be shown again later. An edit has to begin first, since
 * SetProperty and SaveProperty do nothing while `curAr` is empty. An incoming operation is looked
 * up in the property table, then shown, then saved. The object's family and the part name select
 * shaders from kFamilies, and only renderers using one of those shaders are changed. RevertMateial
 * sends stored values along the same path and leaves `curAr` as it was.
 */
#include "actor/materials/material_com.h"

#include "actor/materials/kuvo_actor_material_profile.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/io/json.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {

BOOST_DESCRIBE_STRUCT(MaterialProperties, (), (name, displayName, type, range))

namespace {

constexpr std::string_view kDefaultProfile = "default";
constexpr std::string_view kColor = "color", kFloat = "float";

// Rows of one family that share a part must stay next to each other, because PartsOf compares a
// row only with the last part it added. Realistic has five rows but four parts, as its first two
// rows share one.
struct FamilyRow {
    MaterialType family;
    std::string_view part;
    std::string_view shader;
};

// clang-format off
constexpr FamilyRow kFamilies[] = {
    {MaterialType::Prop,      "整体", "Kuvo/Lit"},
    {MaterialType::BJD,       "整体", "Kuvo/DollSkin"},
    {MaterialType::Cartoon,   "整体", "Kuvo/Toon"},
    {MaterialType::Realistic, "头发", "Kuvo/Hair/Core"},
    {MaterialType::Realistic, "头发", "Kuvo/Hair/Fringe"},
    {MaterialType::Realistic, "服装", "Kuvo/Lit"},
    {MaterialType::Realistic, "皮肤", "Kuvo/Skin"},
    {MaterialType::Realistic, "眼睛", "Kuvo/Cornea"},
};
// clang-format on

MaterialType FamilyOf(const std::string& id, bool isProp) {
    const auto profile = MaterialCom::LoadProfile(id);
    // A missing profile and one of kind None end up in the same default case.
    switch (profile ? profile->matType : ActorMatType::None) {
        case ActorMatType::BJD: return MaterialType::BJD;
        case ActorMatType::Real: return MaterialType::Realistic;
        case ActorMatType::Toon: return MaterialType::Cartoon;
        default: return isProp ? MaterialType::Prop : MaterialType::UnSupport;
    }
}

MaterialType FamilyOf(const ArchiveBase& object) {
    return FamilyOf(object.id, dynamic_cast<const ArchiveProp*>(&object) != nullptr);
}

std::vector<std::string> PartsOf(MaterialType family) {
    std::vector<std::string> parts;
    for (const FamilyRow& row : kFamilies) {
        if (row.family == family && (parts.empty() || parts.back() != row.part)) parts.emplace_back(row.part);
    }
    return parts;
}

template <class Table>
void ReadTable(std::string_view path, Table& table) {
    // Without the file the table stays as it was, and at start that means empty, so no property is
    // found.
    if (const auto text = Resources::Read(path)) table = ParseRecord<Table>(*text, path);
}

bool Uses(const Renderer& renderer, std::string_view shader) {
    return std::ranges::any_of(renderer.materials, [&](const Shared<Material>& material) {
        return material && material->GetShader()->name == shader;
    });
}

/// Goes by each object's own switch, so that a hidden object has its materials when it is shown again.
void CollectRenderers(const Transform& node, std::vector<Ref<Renderer>>& renderers) {
    // The walk stops at a nested ArchiveBase, so the whole branch of an attached object is
    // skipped, as is the branch under an object that is switched off.
    if (!node.GetObject().IsActive() || node.GetComponent<ArchiveBase>()) return;
    if (const Ref<Renderer> renderer = node.GetComponent<Renderer>()) renderers.push_back(renderer);
    for (int child = 0; child < node.ChildCount(); ++child) CollectRenderers(node.Child(child), renderers);
}

void ShowHandles(const ArchiveBase& object, bool showIk, bool showFk) {
    const Ref<IKComponent> rig = object.GetComponentInChildren<IKComponent>();
    if (!rig) return;
    rig->ShowOrHideAllIK(showIk);
    if (rig->fk) rig->fk->SetAllFKShow(showFk);
}

}  // namespace

void MaterialCom::OnCreate() {
    Listen(pb::Command::MaterialOperation, &MaterialCom::OnMaterialOperation);
    Listen(pb::Command::GetMaterialData, &MaterialCom::OnGetData);
    ReadTable("config/Material/Properties", materialProperties);
    ReadTable("config/Material/Shader", shaderProperties);
}

void MaterialCom::OnGetData(const pb::GetMaterialData& request) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(request.index());
    if (!object) return;
    BeginEdit(*object);
    if (object->nodeType == pb::Actor) World::Com<ObjSelectCom>()->SendOnSelectChangeBy3D();
}

void MaterialCom::OnMaterialOperation(const pb::MaterialOperation& request) {
    if (!request.has_operkeyvalue()) return LogError("MaterialOperation came without a value");
    const pb::MaterialKeyValue& value = request.operkeyvalue();
    // Searched from the end, so that the last of several rows with the same name wins.
    const auto lastFirst = materialProperties | std::views::reverse;
    const auto property = std::ranges::find(lastFirst, value.key(), &MaterialProperties::name);
    if (property == lastFirst.end() || !curAr) return;
    if (property->type == kColor && !value.has_colorvalue()) return LogError("\"{}\" needs a colour", value.key());
    // The value is shown even where SaveProperty then declines to keep it, as with a profile that
    // is not the default one.
    SetProperty(property->type, request.partname(), value);
    SaveProperty(request.partname(), value);
}

// ---- Families

Shared<KuvoActorMaterialProfile> MaterialCom::LoadProfile(const std::string& id) {
    return World::Com<AssetsCom>()->GetKuvoActorMaterialProfile(id);
}

MaterialType MaterialCom::GetMaterialType(const std::string& id) {
    // An id alone does not tell a prop from an actor, so the props now in the ring are searched
    // for it. The result matters only if the profile names no kind.
    bool isProp = false;
    Ring::Get().Execute<ArchiveProp>([&](const ArchiveProp& prop) { isProp |= prop.id == id; });
    return FamilyOf(id, isProp);
}

std::vector<std::string> MaterialCom::GetPartDatas(const std::string& id) { return PartsOf(GetMaterialType(id)); }

std::vector<std::string> MaterialCom::GetShaderNames(MaterialType type, std::string_view partName) {
    std::vector<std::string> shaders;
    for (const FamilyRow& row : kFamilies) {
        // For Realistic the part has to match, and the hair part gives two shaders. For BJD any
        // part name gives "Kuvo/DollSkin".
        if (row.family == type && (type != MaterialType::Realistic || row.part == partName)) {
            shaders.emplace_back(row.shader);
        }
    }
    return shaders;
}

// ---- Editing

void MaterialCom::BeginEdit(ArchiveBase& archive) {
    // Must come before InitActorMat, which works on `curAr`.
    curAr = archive;
    if (!archive.matprofile) InitActorMat();
    ShowHandles(archive, false, false);
    ArchivePrefab::SetDirtyAround(archive, pb::PrefabDirtyData::Material);
}

void MaterialCom::EndEdit() {
    if (!curAr) return;
    // Entries of objects that are gone do not count: while a scene is opened, the selection still holds those of the
    // scene before it, and the new figures would keep the handles hidden that the edit hides.
    const auto& selection = World::Com<ObjSelectCom>()->selectTranList;
    const auto front = std::ranges::find_if(
        selection, [](const Shared<ObjTranInfo>& entry) { return entry->archiveBase || entry->transform; });
    const bool isFirst = front != selection.end() && (*front)->archiveBase == curAr;
    // If another live object heads the selection, the edit stays open and `curAr` is kept. If no
    // entry is live, the edit ends.
    if (front != selection.end() && !isFirst) return;
    // All its handles show only while the view has it selected. A host's edit by index puts an object at the head of
    // the list without selecting it in the view, and nothing would take its handles away again.
    const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>();
    if (isFirst && overlay && overlay->IsTargetObj(curAr->GetTransform())) {
        ShowHandles(*curAr, true, true);
    } else {
        // An actor gets its IK handles back if its own switch says so; for a prop both kinds stay
        // hidden.
        const Ref<ArchiveActor> actor = curAr.As<ArchiveActor>();
        ShowHandles(*curAr, actor && actor->isShowIK, false);
    }
    curAr = nullptr;
}

void MaterialCom::InitActorMat() {
    if (curAr) GiveDefaultProfile(*curAr);
}

void MaterialCom::GiveDefaultProfile(ArchiveBase& archive) {
    // This replaces a profile that is already there, and its edits with it, so BeginEdit and
    // UseGenernalMatById check for one first.
    pb::MaterialProfile& profile = archive.matprofile.emplace();
    profile.set_profilename(std::string(kDefaultProfile));
    for (const std::string& part : PartsOf(FamilyOf(archive))) profile.add_partdatas()->set_partname(part);
}

std::vector<Ref<Renderer>> MaterialCom::OwnRenderers(const Transform& root) {
    std::vector<Ref<Renderer>> renderers;
    // Starts below the root, because the root carries the ArchiveBase at which CollectRenderers
    // stops.
    for (const Ref<Transform>& child : root.Children()) CollectRenderers(*child, renderers);
    return renderers;
}

void MaterialCom::SetProperty(std::string_view type, const std::string& partName, const pb::MaterialKeyValue& value) {
    if (!curAr) return;
    const std::vector<Ref<Renderer>> renderers = OwnRenderers(curAr->GetTransform());
    for (const std::string& shader : GetShaderNames(FamilyOf(*curAr), partName)) {
        for (const auto& row : shaderProperties) {
            // A row maps shader names to property names, and the key may be any of its values. If
            // a row gives "A" for one shader and "B" for another, the key "B" sets "A" on
            // renderers with the first shader and "B" on those with the second.
            if (!row.contains(shader) || std::ranges::count(row | std::views::values, value.key()) == 0) continue;
            const Name property(row.at(shader));
            for (const Ref<Renderer>& renderer : renderers) {
                // The overrides belong to the renderer and not to a slot, so one material with
                // this shader is enough.
                if (!Uses(*renderer, shader)) continue;
                Properties& overrides = renderer->overrides;
                if (type == kColor) overrides.SetColor(property, ProtocalTools::Color256ToColor(value.colorvalue()));
                if (type == kFloat) overrides.SetFloat(property, value.floatvalue());
            }
        }
    }
}

void MaterialCom::SaveProperty(const std::string& partName, const pb::MaterialKeyValue& value) {
    if (!curAr || !curAr->matprofile || curAr->matprofile->profilename() != kDefaultProfile) return;
    for (pb::MaterialPartData& part : *curAr->matprofile->mutable_partdatas()) {
        if (part.partname() != partName) continue;
        auto& values = *part.mutable_keyvalue();
        // An earlier value with the same key is overwritten, so repeated changes, as from a
        // slider, do not make the profile grow.
        const auto earlier = std::ranges::find(values, value.key(), &pb::MaterialKeyValue::key);
        (earlier == values.end() ? *values.Add() : *earlier) = value;
    }
}

// Only actor and prop nodes can bring a profile. A node of another type takes the path for nothing
// to restore, where the object's own profile is set aside and put back, because Reapply may fill
// in a default one.
void MaterialCom::RevertMateial(int index, const pb::ArchiveNode& node) {
    const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(index);
    if (!object) return;
    const auto reapply = [&](const auto& ext) {
        if (ext && ext->has_materialprofile()) return Reapply(*object, ext->materialprofile(), ext->materialid());
        // A node without a profile has nothing to restore. Editing gives an object the default profile, which
        // would otherwise make every rebuilt prop save a profile that it never had.
        const std::optional<pb::MaterialProfile> kept = object->matprofile;
        Reapply(*object, std::nullopt, kNoGeneralMaterial);
        object->matprofile = kept;
    };
    if (node.type() == pb::Actor) return reapply(ExtensionOf<pb::ActorExt>(node));
    reapply(node.type() == pb::Prop ? ExtensionOf<pb::PropExt>(node) : std::nullopt);
}

void MaterialCom::Reapply(ArchiveBase& archive, const std::optional<pb::MaterialProfile>& profile, int materialId) {
    // BeginEdit and EndEdit both change `curAr`; this puts the object that was being edited back
    // on return.
    const ScopedValue keepEdited(curAr, curAr);
    BeginEdit(archive);
    // A general material takes precedence, and the stored values are then not applied.
    if (materialId != kNoGeneralMaterial) {
        UseGenernalMatById(archive.index, materialId);
    } else if (profile) {
        // `profile` can be the archive's own, as in RestoreOriginMat. If that was empty, BeginEdit
        // has just filled it with parts that hold no values, and the loop sets nothing.
        for (const pb::MaterialPartData& part : profile->partdatas()) {
            for (const pb::MaterialKeyValue& value : part.keyvalue()) {
                // Stored values carry no type, so the presence of a colour decides.
                SetProperty(value.has_colorvalue() ? kColor : kFloat, part.partname(), value);
            }
        }
    }
    EndEdit();
}

}  // namespace Kuvo3
