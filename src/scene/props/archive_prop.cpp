/*
 * Turns a loaded model into a scene object whose bones can be posed and whose pose and materials
 * are saved with it. Set-up finds the skeleton and records its rest pose, which the three resets
 * later write back. Archiving puts the object's transform, the model's offset and the present
 * bones into one node, and unpacking and undo both read such a node through the same helper. For a
 * rigid model `boneRoot` stays empty and the bone steps are skipped. Code here that moves the
 * bones finishes by updating the mesh colliders.
 */
#include "scene/props/archive_prop.h"

#include "actor/asset/kuvo_effect.h"
#include "actor/asset/package_config.h"
#include "actor/materials/material_com.h"
#include "actor/rig/fk/fk_componet.h"
#include "common/utils/hierarchy.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/animation/clip_player.h"
#include "platform/particles/particle_emitter.h"
#include "platform/physics/collider.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/replacement.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

// Meshes without a root bone are passed over, and null means that none had one. Two meshes whose
// root bones share a parent P give P itself, so that both halves can be posed. If P is the prop's
// own object, the choice falls to `GetRootParent`, as for any other number of meshes.
Ref<Transform> FindSkeletonRoot(const SceneObject& prop) {
    const auto meshes = prop.GetComponentsInChildren<SkinnedMeshRenderer>();
    std::vector<Ref<Transform>> roots;
    for (const Ref<SkinnedMeshRenderer>& mesh : meshes) {
        if (mesh->rootBone) roots.push_back(mesh->rootBone);
    }
    if (roots.empty()) return nullptr;
    // The two halves of a pair, such as the leaves of a double door.
    if (meshes.size() == 2 && roots.size() == 2 && roots[0]->Parent() == roots[1]->Parent()) {
        // Bones that hang directly under the holder must not make the holder itself a bone.
        if (&roots[0]->Parent()->GetObject() != &prop) return roots[0]->Parent();
    }
    return KuvoUtils::GetRootParent(roots);
}

// The root goes in as a list of one, because readers of the tree take the whole skeleton from
// `childs(0)`.
void AppendBones(pb::NodeTransform& parent, Ref<Transform> root) { KuvoUtils::ReadNodeTransform(parent, {&root, 1}); }

}  // namespace

// ---- Set-up

ArchiveProp::ArchiveProp() { nodeType = pb::Prop; }

ArchiveProp::~ArchiveProp() = default;

void ArchiveProp::OnCreate() {
    // A clip of the model's own waits until the user starts it.
    const Ref<ClipPlayer> player = GetComponentInChildren<ClipPlayer>();
    if (!player || !player->CurrentState()) return;
    // Other code tells playing from paused by a speed of exactly 1, so the speed is set to 0 as
    // well as the player being disabled.
    player->CurrentState()->speed = 0;
    player->SetEnabled(false);
}

void ArchiveProp::InitKuvoAssetData(Shared<KuvoAsset> source) {
    ArchiveBase::InitKuvoAssetData(std::move(source));
    propColliders = GetComponentsInChildren<MeshCollider>();

    if (const Ref<Transform> skeleton = Model() ? KuvoUtils::GetChildByMapName(*Model(), BoneRoot::Name) : nullptr) {
        skeleton->SetLocalPosition({});
        UpdateMeshCollider();
    }
    // This has to come before the package configs are read, which look for a bone mask only when
    // there is a bone root. The pose taken here is what the resets return to, so nothing may have
    // posed the bones yet.
    boneRoot = FindSkeletonRoot(GetObject());
    if (boneRoot) AppendBones(boneOriginTransform, boneRoot);

    if (auto emitters = GetComponentsInChildren<ParticleEmitter>(); !emitters.empty()) {
        kuvoEffect = GetObject().AddComponent<KuvoEffect>();
        kuvoEffect->Init(std::move(emitters));
    }
    // Kept for last and guarded, so that the bones, colliders and effect are in place whatever
    // happens to the configs.
    if (asset) Guarded([this] { ReadPackageConfigs(); });
}

// Names are gathered in order of first appearance, without duplicates: configs with {a, b} and {b,
// c} give a, b, c. The first config decides whether there is a list at all: if it has no names,
// the others are not looked at.
void ArchiveProp::ReadPackageConfigs() {
    if (boneRoot) bm = asset->GetConfig<BoneMask>("fkmask").value_or(std::vector<BoneMask>());

    const auto configs = asset->GetConfig<PoseConfigInfo2>("config");
    if (!configs || configs->empty() || !configs->front().bingding || configs->front().bingding->empty()) return;
    for (const PoseConfigInfo2& config : *configs) {
        if (!config.bingding) continue;
        for (const std::string& name : *config.bingding) {
            if (std::ranges::count(bindingList, name) == 0) bindingList.push_back(name);
        }
    }
}

// Null while the object has no children. The model must stay the first child, since whatever
// stands there is archived as the axis offset and moved by undo.
Ref<Transform> ArchiveProp::Model() const {
    return GetTransform().ChildCount() > 0 ? Ref(GetTransform().Child(0)) : nullptr;
}

// An imported prop has no package to be made from again, so its duplicate is a clone.
void ArchiveProp::Describe(Fields& fields) {
    ArchiveBase::Describe(fields);
    fields("isImported", isImported);
    fields("importPath", importPath);
    fields("boneRoot", boneRoot);
    fields("propColliders", propColliders);
    fields("kuvoEffect", kuvoEffect);

    // The message travels as serialized bytes. On loading, the field call replaces the string, so
    // parsing has to wait until after it.
    std::string restPose = boneOriginTransform.SerializeAsString();
    fields("boneOriginTransform", restPose);
    if (fields.IsLoading()) ParseInto(restPose, boneOriginTransform);
}

// ---- Nodes

pb::ArchiveNode ArchiveProp::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(nodeType);
    node.set_name(GetName());
    // A prop imported from "a/b.obj" gets the id "@a/b.obj"; one from the library keeps its plain
    // id.
    node.set_id(importPath.empty() ? id : "@" + importPath);
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    if (Model()) *node.mutable_axisoffset() = ProtocalTools::ArchiveLocalTransform(*Model());
    // The bones become part of the root's transform, so they can only be added once the root has
    // been assigned, which would otherwise wipe them out.
    if (boneRoot) AppendBones(*node.mutable_root(), boneRoot);

    pb::PropExt ext;
    ext.set_isimported(isImported);
    ext.set_materialid(materialId);
    if (matprofile) *ext.mutable_materialprofile() = *matprofile;
    node.mutable_ext()->PackFrom(ext);
    return node;
}

void ArchiveProp::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    GetObject().name = node.name();
    Log("读取到道具 : {} ==> {}", node.name(), GetName());
    UnpackTransforms(node);
    if (node.has_childcontaineroffset()) {
        childContainer().SetLocalScale(ProtocalTools::StructToVector3(node.childcontaineroffset()));
    }

    // The transforms are already applied by now, so a prop without this extension still stands in
    // its stored place and pose. Only the import flag and the material fields keep the values they
    // had.
    const std::optional<pb::PropExt> ext = ExtensionOf<pb::PropExt>(node);
    if (!ext) return LogWarning("The prop \"{}\" was stored without its materials", GetName());
    isImported = ext->isimported();
    materialId = ext->materialid();
    matprofile = ext->has_materialprofile() ? std::optional(ext->materialprofile()) : std::nullopt;
    World::Com<MaterialCom>()->RevertMateial(index, node);
}

void ArchiveProp::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any&) {
    if (optKey != pb::Command::UpdateTran) return;
    UnpackTransforms(node);

    // A drag of the pivot has changed what their transforms are measured from.
    for (const pb::ArchiveNode& child : node.nodes()) {
        // A child that is gone, or that now hangs under something else, is left alone: its stored
        // placement is local to this container and would mean another place under a different
        // parent.
        const auto attached = Ring::Get().Find<ArchiveBase>(child.index());
        if (!attached || !_childContainer || attached->GetTransform().Parent() != _childContainer) continue;
        if (const auto placement = RootPlacement(child)) attached->GetTransform().SetLocal(*placement);
    }
}

void ArchiveProp::UnpackTransforms(const pb::ArchiveNode& node) {
    UnpackPlacement(node);
    if (Model()) ProtocalTools::SetLocalTransform(node.axisoffset(), *Model());
    // A node without bones leaves the present pose as it is.
    if (!boneRoot || node.root().childs().empty()) return;
    KuvoUtils::WriteNodeTransform(node.root().childs(0), *boneRoot);
    UpdateMeshCollider();
}

// ---- Bones

Ref<FKComponet> ArchiveProp::fkCom() {
    // `hasBone` comes through here too, so merely asking builds the handles. That is why they are
    // hidden straight away.
    if (!_fKCom && boneRoot) {
        _fKCom = GetObject().GetOrAddComponent<FKComponet>();
        _fKCom->isHuman = false;
        _fKCom->Init(nullptr, "");
        _fKCom->SetAllFKActive(false);
    }
    return _fKCom;
}

void ArchiveProp::SetBoneShow(bool show) {
    const Ref<FKComponet> handles = fkCom();
    if (!handles) return;
    handles->SetAllFKActive(show);
    if (!show) {
        handles->ClearSelect();
        // The colliders take on the new pose before they are switched on again below, so that taps
        // meet the surface where it is seen.
        UpdateMeshCollider();
    }
    for (const Ref<MeshCollider>& collider : propColliders) {
        if (collider) collider->SetEnabled(!show);
    }
}

void ArchiveProp::ResetPos() {
    ArchiveBase::ResetPos();
    ResetBones(KuvoUtils::WriteNodeTransformPos);
}

void ArchiveProp::ResetAngle() {
    ArchiveBase::ResetAngle();
    ResetBones(KuvoUtils::WriteNodeTransformAngle);
}

void ArchiveProp::ResetScale() {
    ArchiveBase::ResetScale();
    ResetBones(KuvoUtils::WriteNodeTransformScale);
}

// Each reset passes its own writer, so resetting the angles, for one, hands the stored rest pose
// to the angle writer alone.
void ArchiveProp::ResetBones(void (*write)(const pb::NodeTransform&, Transform&)) {
    if (!boneRoot || boneOriginTransform.childs().empty()) return;
    write(boneOriginTransform.childs(0), *boneRoot);
    UpdateMeshCollider();
}

// ---- Relations

void ArchiveProp::SetActorAndIndexByPose(int actorIndex, int originIndex) {
    bingActorIndexByPose = actorIndex;
    if (originIndex != 0) tranInfo->set_originindex(originIndex);
}

void ArchiveProp::OnReplace(ArchiveProp& old) {
    const auto select = [this] {
        World::Com<InputCom>()->SelectTargetObject(Ring::GetGoEntity(GetObject()), true, true, true);
    };
    {
        // Where the model came from is the one thing that the old prop has no say in.
        const ScopedValue keepOrigin(isImported, isImported);
        // `Unpack` overwrites `isImported` with the old prop's value, and the end of the block
        // puts this prop's own back. When a library prop replaces an imported one, the flag goes
        // from false to true and back to false.
        Unpack(Replacement::TakePlace(*this, old));
    }
    // The old prop must still be there when the selection leaves it.
    select();
    Replacement::TakeRelations(*this, old);
    select();
}

}  // namespace Kuvo3
