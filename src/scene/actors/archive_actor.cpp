#include "scene/actors/archive_actor.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/cloth/cloth_com.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/materials/actor_diy_mat.h"
#include "actor/materials/material_com.h"
#include "actor/poses/pose_frame.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "import/mmd/manager/mmd_manager.h"
#include "import/mmd/manager/mmd_node.h"
#include "import/motion/mmd_vmd_camera_load.h"
#include "import/motion/tolvane_player.h"
#include "messages/ordered_map.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/lip_sync.h"
#include "platform/base/scoped.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/replacement.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

constexpr int kSettleTime_ms = 100;

template <class Message>
std::optional<Message> IfPresent(bool isPresent, const Message& field) {
    return isPresent ? std::optional(field) : std::nullopt;
}

/// The sets beyond the stored ones keep their content.
template <class Stored, class Sets>
void CopyQuickSets(const Stored& stored, Sets& sets) {
    std::copy_n(stored.begin(), std::min(stored.size(), ArchiveActor::kQuickSetCount), sets.begin());
}

void PlayAsBody(IKComponent& rig, const pb::Frame& frame) {
    rig.PlayPose(frame, /*isMutiActor=*/false, /*forbidCamera=*/false, pb::PlayPose::Body, /*isSelfDiyPose=*/false,
                 /*resetSims=*/true);
}

/// The mask keeps parts of the body out of new poses, but an undo has to reach them too.
void PlayUnmasked(IKComponent& rig, const pb::Frame& frame) {
    std::vector<Ref<IKCtrl>> masked;
    for (const IKtype type : IKComponent::maskList) {
        if (rig.IsMask(type)) masked.push_back(rig.GetIK(type));
    }
    const auto setWeights = [&](int weight) {
        for (const Ref<IKCtrl>& control : masked) control->poseWeight = weight;
    };
    setWeights(1);
    const ScopeExit maskAgain([&] { setWeights(0); });
    PlayAsBody(rig, frame);
}

/// A frame turns the model in the world as that was when it was saved. But what holds the actor may stand otherwise
/// now, or be put in its place only afterwards, so the turn within the actor is what counts.
void RestorePose(IKComponent& rig, const pb::Frame& frame) {
    PlayUnmasked(rig, frame);
    const auto local = std::ranges::find(frame.nodes(), PosePath::kRootLocal, &pb::NodeTransform::path);
    if (local == frame.nodes().end()) return;
    rig.GetTransform().SetLocalRotation(Normalize(ProtocalTools::StructToQuaternion(local->rotation())));
}

Ref<LipSync> LipSyncOf(const ArchiveActor& actor) { return actor.GetComponentInChildren<LipSync>(Inactive::Include); }

}  // namespace

ArchiveActor::ArchiveActor() {
    nodeType = pb::Actor;
    for (pb::IKFKQuickDisplay& set : quickDisplays) set.set_id(-1);
    for (pb::IKFKQuickSelect& set : quickSelects) set.set_id(-1);
}

void ArchiveActor::OnCreate() {
    if (World::Com<EditModeCom>()->isEditActor) InitMatDic(nullptr);
    // The model's own clips would fight the pose.
    if (const Ref<ClipPlayer> player = GetComponentInChildren<ClipPlayer>()) player->SetEnabled(false);
}

void ArchiveActor::OnStart() {
    fKComponet = GetComponentInChildren<FKComponet>();
    if (tranInfo) tranInfo->set_isuniformscale(true);
    if (!fKComponet) return;
    const Shared<pb::TranInfo> modelInfo = CreateTranInfo();
    modelInfo->set_isuniformscale(true);
    World::Com<ChannelBoxCom>()->AddOriginTranInfoToDic(fKComponet->GetTransform(), modelInfo);
}

void ArchiveActor::OnDestroy() {
    for (const auto& [name, material] : matDic) material->DestroyMatData();
}

void ArchiveActor::OnEnableBindEvt() {
    ArchiveBase::OnEnableBindEvt();
    sublineCom->onInOptByRotate.Add(this, &ArchiveActor::onInOptByRotate);
}

void ArchiveActor::OnDisableUnBindEvt() {
    ArchiveBase::OnDisableUnBindEvt();
    if (sublineCom) sublineCom->onInOptByRotate.Remove(this, &ArchiveActor::onInOptByRotate);
}

void ArchiveActor::onInOptByRotate(Ref<Transform> target, Vec3 axis, float amount) {
    if (!fKComponet || !fKComponet->leftEye || !fKComponet->rightEye) return;
    const bool isLeft = target == fKComponet->leftEye->eye;
    if (!isLeft && target != fKComponet->rightEye->eye) return;
    fKComponet->SetEyeCtrlAngle(isLeft, Quat::AngleAxis(amount, axis).EulerAngles(), amount);
}

Ref<IKComponent> ArchiveActor::Rig() const { return GetComponentInChildren<IKComponent>(Inactive::Include); }

ActorType ArchiveActor::GetActorType() const { return GetComponentInChildren<KuvoActor>(Inactive::Include)->actorType; }

const pb::DiyActorParamPrefab* ArchiveActor::defaultDpp() {
    if (!_defaultDpp) _defaultDpp = World::Com<ActorDriverCom>()->GetActorDiyPrefab(id, "DiyBasePrefab");
    return _defaultDpp ? &*_defaultDpp : nullptr;
}

void ArchiveActor::PlayDefaulPose() {
    if (const Ref<IKComponent> rig = Rig(); rig && defaultPose) PlayAsBody(*rig, *defaultPose);
}

// ---- Nodes

pb::ArchiveNode ArchiveActor::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Actor);
    node.set_name(GetName());
    node.set_id(id);
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(Model());
    if (const std::shared_ptr<const pb::Frame> pending = pendingPose_.lock()) {
        *node.mutable_frame() = *pending;
    } else if (const Ref<IKComponent> rig = Rig()) {
        *node.mutable_frame() = rig->ArchivePose(pb::SaveKuvoPose::Pose);
    }
    if (diyTexPack) *node.mutable_texpack() = *diyTexPack;

    pb::ActorExt ext;
    *ext.mutable_parent() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    ext.mutable_quickdisplay()->Add(quickDisplays.begin(), quickDisplays.end());
    ext.mutable_quickselect()->Add(quickSelects.begin(), quickSelects.end());
    ext.set_isshowik(isShowIK);
    ext.set_isshowfk(isShowFK);
    ext.set_materialid(materialId);
    if (matprofile) *ext.mutable_materialprofile() = *matprofile;
    if (diyData) *ext.mutable_diydatas() = *diyData;
    if (const Ref<TolvanePlayer> player = MotionPlayer(); player && player->GetVMDReader()) {
        ext.set_mmdmotion(player->MotionFile().string());
        for (const Ref<MMD_VmdCameraLoad>& camera : SceneObject::FindAll<MMD_VmdCameraLoad>()) {
            if (camera->IsEnabled() && camera->player == player) ext.set_mmdcameramotion(camera->file.string());
        }
    }
    SaveDriveValue(ext);
    SaveOwnFace(ext);
    *node.mutable_ext() = ProtocalTools::Pack(ext);
    return node;
}

void ArchiveActor::SaveOwnFace(pb::ActorExt& ext) const {
    // A dance drives the face frame by frame, as it drives the bones, and comes back with the work to drive it again.
    // What the work keeps is her own face, which the dance gives back when she is given another that leaves it alone.
    const Ref<TolvanePlayer> player = MotionPlayer();
    const Ref<MorphComponent> morph = GetComponentInChildren<MorphComponent>(Inactive::Include);
    if (!player || !player->GetVMDReader() || !morph) return;
    for (const auto& [name, nodes] : morph->shapeDatas) {
        if (nodes.empty() || !nodes.front().bindSkin) continue;
        auto* saved = MapFind(*ext.mutable_drivevalues(), name);
        const std::optional<float> own = player->FaceBeforeMotion(*nodes.front().bindSkin, nodes.front().shape_index);
        if (saved && own) saved->set_value(ToInt(*own));
    }
}

void ArchiveActor::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);

    // The rig and the model's components work only while they run.
    SetArchiveActive(true);
    const ScopeExit hideAgain([&] {
        if (node.has_traninfo() && !node.traninfo().active()) {
            SetArchiveActive(false);
        } else if (IsHiddenByOthers()) {
            GetObject().SetActive(false);
        }
    });

    id = node.id();
    if (!isReplace && !node.name().empty()) GetObject().name = node.name();
    ProtocalTools::SetLocalTransform(node.root(), Model());

    const std::optional<pb::ActorExt> ext = ExtensionOf<pb::ActorExt>(node);
    if (ext) {
        UnpackSettings(*ext);
        World::Com<MaterialCom>()->RevertMateial(index, node);
        if (!isReplace) UnpackCustomisation(node, *ext);
    } else {
        LogError("The node of the actor \"{}\" has no ActorExt", node.name());
    }
    GlobalTimeCom::RunOnce(Ref<const Object>(*this), kSettleTime_ms, [actor = Ref(*this)] {
        if (actor) actor->RefreshAfterUnpack();
    });

    InitOriginAnim();
    const Ref<ArchiveCom> archive = World::Com<ArchiveCom>();
    const bool reopening = archive && archive->IsLoading();
    if (ext) UnpackMotion(ext->mmdmotion(), ext->mmdcameramotion(), reopening);
    // The frame has the last word on the expression: its values are not rounded, and in a template instance newer.
    if (ext) LoadDriveValue(*ext, isSetDiyData);
    // The expression just read is her own; the dance that she already holds shows its own face over it.
    if (const Ref<TolvanePlayer> player = MotionPlayer(); player && player->GetVMDReader()) player->ShowFace();
    if (node.has_frame()) UnpackPose(node.frame(), reopening);
}

void ArchiveActor::UnpackSettings(const pb::ActorExt& ext) {
    isShowIK = ext.isshowik();
    isShowFK = ext.isshowfk();
    matprofile = IfPresent(ext.has_materialprofile(), ext.materialprofile());
    materialId = ext.materialid();
    CopyQuickSets(ext.quickdisplay(), quickDisplays);
    CopyQuickSets(ext.quickselect(), quickSelects);
    ProtocalTools::SetLocalTransform(ext.parent(), GetTransform());
    if (const Ref<IKComponent> rig = Rig()) rig->ShowOrHideAllIK(isShowIK);
}

void ArchiveActor::UnpackCustomisation(const pb::ArchiveNode& node, const pb::ActorExt& ext) {
    EditModeCom& editor = *World::Com<EditModeCom>();
    diyTexPack = IfPresent(node.has_texpack(), node.texpack());
    if (diyTexPack) InitMatDic(&*diyTexPack);
    isSetDiyData = ext.has_diydatas();
    if (isSetDiyData) {
        diyData = ext.diydatas();
        editor.ReadActorDpp(*this, ext.diydatas(), pb::Default);
    }
    if (clothCom && !editor.isEditActor) clothCom->ResetHairBone();
}

Ref<TolvanePlayer> ArchiveActor::MotionPlayer() const {
    return GetComponentInChildren<TolvanePlayer>(Inactive::Include);
}

// The motion is read on a worker, as when it was first put on the figure; the figure shows its saved pose meanwhile.
void ArchiveActor::UnpackMotion(const std::string& file, const std::string& cameraFile, bool reopening) {
    const Ref<TolvanePlayer> player = MotionPlayer();
    if (file.empty() || (player && player->GetVMDReader() && player->MotionFile() == file)) return;
    const Ref<MMDComponent> figure = GetComponentInChildren<MMDComponent>(Inactive::Include);
    if (!figure) return LogError("{} plays the motion {}, but is no MMD figure", GetName(), file);
    if (!std::filesystem::is_regular_file(file)) {
        LogError("The motion {} of {} is not there any more; the figure keeps its pose", file, GetName());
        return EventManager::Post(
            UIEvent::SHOW_TIPS,
            fmt::format("作品里“{}”的动画“{}”已不在 动画 列表里，角色保持保存时的姿势：请重新导入它，再添加动画",
                        figure->GetObject().name, std::filesystem::path(file).filename().string()));
    }
    StartRoutine(PutMotionOn(figure->GetObject(), file, cameraFile, reopening));
}

Routine ArchiveActor::PutMotionOn(Ref<SceneObject> figure, std::string file, std::string cameraFile, bool reopening) {
    co_await KuvoLab::MMDManager::PutMotionOn(std::move(figure), std::move(file));
    if (reopening) ShowCurrentFrame();
    // The camera motion follows the dance's clock, so it can ride only once the dance is back on her.
    if (cameraFile.empty()) co_return;
    if (!std::filesystem::is_regular_file(cameraFile)) {
        LogError("The camera motion {} of {} is not there any more; the view stays", cameraFile, GetName());
        co_return EventManager::Post(
            UIEvent::SHOW_TIPS,
            fmt::format("作品里的镜头“{}”已不在 镜头 列表里，视图没有跟着它走：请重新导入它，再添加镜头",
                        std::filesystem::path(cameraFile).filename().string()));
    }
    EventManager::Post(KuvoLab::MMDEvent::LOAD_CAM_VMD,
                       KuvoLab::MMDNode{std::filesystem::path(cameraFile).filename().string(), cameraFile, {}});
}

void ArchiveActor::ShowCurrentFrame() {
    // An MMD figure's motion is played by the keys of the model under the actor.
    const Ref<AnimCom> animation = GetComponentInChildren<AnimCom>(Inactive::Include);
    if (!animation) return;
    // As the timeline shows a frame: the keys take hold of the rig, pose it and hand it back.
    animation->OnStartDrag();
    animation->PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
    animation->OnEndDrag();
}

void ArchiveActor::UnpackPose(const pb::Frame& frame, bool reopening) {
    const Ref<IKComponent> rig = Rig();
    if (!rig) return;
    const std::string timer = fmt::format("ArchiveActor UnpackPose{}", InstanceId());
    if (!GetComponent<AnimCom>()) {
        World::Com<GlobalTimeCom>()->RemoveTimerByKey(timer);
        pendingPose_.reset();
        return RestorePose(*rig, frame);
    }
    // The animation takes hold of the rig over the next frames, and has to hand it back first.
    const auto pending = std::make_shared<const pb::Frame>(frame);
    pendingPose_ = pending;
    GlobalTimeCom::RunOnce(timer, kSettleTime_ms, [actor = Ref(*this), rig, pending, reopening] {
        if (!actor) return;
        KuvoUtils::ResetAnimationIKFK(actor->GetTransform(), [actor, rig, pending, reopening] {
            if (rig) RestorePose(*rig, *pending);
            if (actor && actor->pendingPose_.lock() == pending) actor->pendingPose_.reset();
            if (actor && reopening) actor->ShowCurrentFrame();
        });
    });
}

// The clothes are on by now, and they too may have textures in the pack.
void ArchiveActor::RefreshAfterUnpack() {
    if (const Ref<IKComponent> rig = Rig()) rig->UpdateMeshCollider(/*isFirst=*/false);
    if (diyTexPack) InitMatDic(&*diyTexPack);
    if (clothCom) clothCom->UpdateAllMask();
}

void ArchiveActor::OnUndo(pb::Command::Method, const pb::ArchiveNode& node, const Any&) {
    // Renaming is no step of the history, so an undo must not take it back.
    const ScopedValue keepName(GetObject().name, GetName());
    Unpack(node);
}

void ArchiveActor::OnReplace(ArchiveActor& old) {
    {
        const ScopedValue replacing(isReplace, true);
        Unpack(Replacement::TakePlace(*this, old));
    }
    if (old.tranInfo->originindex() != 0) {
        tranInfo->set_originindex(0);
        UpdateSelfOriginIndex();
    }
    if (const auto instance = GetComponentInParent<ArchivePrefab>(Inactive::Include)) {
        instance->SetDirty(pb::PrefabDirtyData::Anim);
    }
    Replacement::TakeRelations(*this, old);
    World::Com<InputCom>()->SelectTargetObject(Ring::GetGoEntity(GetObject()), /*startOpt=*/true,
                                               /*isSendSelectEvt=*/true, /*isAddToHistory=*/true);
}

// ---- Lip sync

void ArchiveActor::BindAudioSource(Ref<AudioSource> source) {
    if (const Ref<LipSync> lips = LipSyncOf(*this)) {
        lips->source = source;
        lips->SetEnabled(true);
    }
}

void ArchiveActor::UnBindAudioSource() {
    if (const Ref<LipSync> lips = LipSyncOf(*this)) {
        lips->source = nullptr;
        lips->SetEnabled(false);
    }
}

void ArchiveActor::LipSyncBegin() {
    if (const Ref<LipSync> lips = LipSyncOf(*this); lips && lips->source) lips->SetEnabled(true);
}

void ArchiveActor::LipSyncStop() {
    if (const Ref<LipSync> lips = LipSyncOf(*this); lips && lips->source) lips->SetEnabled(false);
}

}  // namespace Kuvo3
