#include "scene/archive/archive_base.h"

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/preferences/preference_setting_com.h"
#include "core/resources/res_bucket.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/render_target.h"
#include "platform/image/codecs.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/channel_box/channel_values.h"
#include "scene/display_layers/display_layer_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/bounds/bounding_box_renderer.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

Image PixelsOf(const Shared<Texture>& texture) {
    // A float target holds linear values, which only the copy below encodes for display.
    const auto target = texture.As<RenderTarget>();
    if (target && target->Format() != PixelFormat::Float) return target->Read();
    if (const auto picture = texture.As<Texture2D>(); picture && !picture->IsHighRange()) return picture->Pixels();
    const auto copy = RenderTarget::Take({.size = texture->Size()});
    Gpu::Blit(texture, copy);
    return copy->Read();
}

void SetOriginIndex(ArchiveBase& object, int originIndex) {
    object.tranInfo->set_originindex(originIndex);
    // Or else the next load would take the one in the template's file.
    ArchivePrefab::SetDirtyAround(object, pb::PrefabDirtyData::Constraint);
}

}  // namespace

void ArchiveBase::Init(std::string assetId, int entityIndex) {
    id = std::move(assetId);
    index = entityIndex;
    if (!tranInfo) tranInfo = CreateTranInfo();

    Transform& root = GetTransform();
    originPos = root.Position();
    originAngle = root.EulerAngles();
    originScale = root.LocalScale();

    if (PreferenceSettingCom::Values().isUseBoundingBox) {
        bbRenderer = GetObject().GetOrAddComponent<BoundingBoxRenderer>();
        bbRenderer->renderRoot = root;
    }
}

Shared<pb::TranInfo> ArchiveBase::CreateTranInfo() {
    const auto info = MakeShared<pb::TranInfo>();
    info->set_active(true);
    info->set_isuniformscale(World::Com<ModelSublineCom>()->isGlobalUniformScale);
    info->set_iscastshadow(true);
    return info;
}

bool ArchiveBase::IsInScene() const {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
    return entity && &entity->GetObject() == &GetObject();
}

void ArchiveBase::RemoveFromScene() {
    const Ref<TimeLineCom> timeline = World::Com<TimeLineCom>();
    for (const Ref<GoEntity>& entity : GetComponentsInChildren<GoEntity>(Inactive::Include)) {
        // Its tracks go with it, as with a deleted object: they would have nothing left to play on.
        if (const Ref<ArchiveBase> archive = timeline ? entity->GetComponent<ArchiveBase>() : nullptr) {
            timeline->CheckDeleteObject(archive->index);
        }
        Ring::Get().RemoveGoEntity(entity, false);
    }
    GetObject().Destroy();
}

pb::ArchiveNode ArchiveBase::Archive() {
    pb::ArchiveNode node;
    ArchiveAttached(node);
    const bool isActive = GetObject().IsActive();
    if (isActive || !IsHiddenByOthers()) tranInfo->set_active(isActive);
    *node.mutable_traninfo() = *tranInfo;
    node.set_index(index);
    node.set_object(index);
    node.set_extindex(extIndex);
    // An animation without curves or layers is left out, as a load makes none from it: what it would say besides,
    // such as whether it was made on a figure, would come back otherwise on a second save.
    if (const Ref<AnimCom> animation = GetComponent<AnimCom>()) {
        if (auto keys = animation->SaveAnimWithLayers();
            keys && (keys->node_data_size() > 0 || keys->layers_size() > 0))
            *node.mutable_anim() = std::move(*keys);
    }
    return node;
}

void ArchiveBase::Unpack(const pb::ArchiveNode& node) {
    if (node.has_traninfo()) {
        tranInfo = MakeShared<pb::TranInfo>(node.traninfo());
        // Layers are not saved, so a node read back from a file or a copy holds a lock that no layer could lift:
        // the object is locked by a layer only while a locked layer holds it.
        tranInfo->set_islockindisplaylayer(World::Com<DisplayLayerCom>()->Locks(*this));
        World::Com<ChannelBoxCom>()->AddOriginTranInfoToDic(GetTransform(), tranInfo);
        SetIsLock(node.traninfo().islock());
        // Likewise a hidden layer keeps its members out of sight: the record takes the state, and the layer's showing
        // brings it back.
        SetActiveByItself(node.traninfo().active());
    }
    UnpackAttached(node);

    // Only the keys are read again, by `InitOriginAnim`. A copy of the whole node would hold a dozen small blocks for
    // each object for as long as it lives, to be freed, long out of the caches, when the scene goes.
    originARNode.emplace();
    if (node.has_anim()) *originARNode->mutable_anim() = node.anim();
}

bool ArchiveBase::IsHiddenByOthers() const { return World::Com<DisplayLayerCom>()->Hides(*this); }

bool ArchiveBase::IsActiveByItself() const { return IsHiddenByOthers() ? tranInfo->active() : GetObject().IsActive(); }

pb::ArchiveNode ArchiveBase::Snapshot() {
    pb::ArchiveNode node;
    node.set_name(GetName());
    node.set_type(nodeType);
    node.set_id(id);
    node.set_index(index);
    node.set_object(index);
    *node.mutable_traninfo() = *tranInfo;
    // The host reads the values as they stand: the object may have been moved since the channel box last showed them,
    // or be a copy that took over its source's channels and was then set apart from it. The record itself is left as
    // it is, since a save writes it.
    ReadChannelValues(GetTransform(), *node.mutable_traninfo());
    node.set_isscenechildnode(isHideInOverview);
    node.set_assetmark(assetMark);
    node.set_extindex(extIndex);
    return node;
}

void ArchiveBase::UpdateSelfOriginIndex() {
    if (tranInfo->originindex() == 0) SetOriginIndex(*this, index);
}

void ArchiveBase::ClearOriginIndexes() {
    for (const Ref<ArchiveBase>& object : GetComponentsInChildren<ArchiveBase>(Inactive::Include)) {
        if (object->tranInfo && object->tranInfo->originindex() != 0) SetOriginIndex(*object, 0);
    }
}

Ref<AnimCom> ArchiveBase::InitOriginAnim() {
    if (const Ref<AnimCom> present = GetComponent<AnimCom>()) present->DeleteAnim();
    if (!originARNode) return nullptr;
    const pb::KuvoAnim& keys = originARNode->anim();
    if (keys.node_data().empty() && keys.layers().empty()) return nullptr;

    // It listens as one made by a first key does: a hidden object, whose hooks do not run, is still posed when it shows
    // in mid-play, and auto-key records the edits of a keyed object of an opened scene.
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(GetTransform());
    if (!animation) return nullptr;
    animation->ReadAnim(keys, /*isClearOld=*/true, /*isSelf=*/true, /*offset=*/0, AnimType::FullAnim,
                        /*playNow=*/false);
    animation->ReadLayers(keys);
    return animation;
}

pb::TexturePack ArchiveBase::PackTexture() const {
    pb::TexturePack pack;
    for (const Ref<SkinnedMeshRenderer>& renderer : GetComponentsInChildren<SkinnedMeshRenderer>()) {
        const Ref<Transform> parent = renderer->GetTransform().Parent();
        for (const Shared<Material>& material : renderer->materials) {
            const Shared<Texture> texture = material ? material->MainTexture() : nullptr;
            if (!texture || !parent) continue;
            const Bytes png = EncodePng(PixelsOf(texture));
            pb::TextureData data;
            data.set_data(png.data(), png.size());
            MapSet(*pack.mutable_texmap(), parent->GetName() + "_" + material->name, std::move(data));
        }
    }
    return pack;
}

ResBucket& ArchiveBase::GetResBucket() { return *GetObject().GetOrAddComponent<ResBucket>(); }

void ArchiveBase::Describe(Fields& fields) {
    fields("childContainer", _childContainer);
    fields("meshRenderers", meshRenderers);
}

}  // namespace Kuvo3
