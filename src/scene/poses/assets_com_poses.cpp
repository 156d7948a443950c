// The pose library: its packages, and playing their poses and faces on actors.

#include "actor/asset/package_config.h"
#include "actor/poses/pose_frame.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "core/bus/protocal_tools.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/prop_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::Decode;
using Preview = pb::SetIsPreviewPose;

/// Stands for the selection in place of an entity index.
constexpr int kSelection = 0;

// An empty list is how GetOptActors is told to use the selection.
std::vector<int> IndexOrSelection(int index) { return index == kSelection ? std::vector<int>() : std::vector{index}; }

const PoseInfos& Required(const Shared<PoseInfos>& infos, const std::string& id) {
    if (!infos) throw Error("The package \"{}\" has no pose information", id);
    return *infos;
}

// Here role is a position in infos.libs, not a name. The library is decoded anew on each call,
// unlike those that FindPose keeps in poseLibs.
pb::PoseLibItem RolePose(const PoseInfos& infos, int role, const std::string& pose) {
    const Shared<DataFile>& library = At(infos.libs, role);
    if (!library) throw Error("The role {} has no pose library", role);
    return MapAt(Decode<pb::PoseLib>(library->Text()).list(), pose);
}

void LogMissingTargets(const pb::PlayPose& request) {
    LogError("执行对象为空，请检查 : {}", request.pose());
    // Lists the index of every actor there is beside the requested ones, so that a mismatch shows
    // in the log.
    Ring::Get().Execute<ArchiveActor>([&](const ArchiveActor& actor) {
        Log("actor.GetIndex():{}    [{}]", actor.index, Join(request.actors(), ", "));
    });
}

}  // namespace

void AssetsCom::StartPoseLibrary() {
    Listen(pb::Command::PlayPose, &AssetsCom::PlayPose);
    Listen(pb::Command::SetIsPreviewPose, &AssetsCom::OnIsPreviewPoseChange);
    SceneCom& scenes = *World::Com<SceneCom>();
    // In the next scene, the same indexes are other actors.
    scenes.preLoadScene.Add(this, [this](const std::string&) { previewPoseInfo.clear(); });
    scenes.finLoadScene.Add(this, [this](const std::string&) {
        Guarded([] { OnReadBoneLimited(); });
        OnReadFaceDesTranslate();
    });
}

// ---- Packages

void AssetsCom::AddPose(const std::string& id, const std::string& path) {
    // The first path given for an id is the one that GetPosePathByID goes on returning; a later
    // call with another path does not replace it.
    posePathDic.try_emplace(id, path);
    LoadAnimPackage(id, path);
}

void AssetsCom::LoadAnimPackage(const std::string& id, const std::string& path) { LoadAssetFor("AddProp", id, path); }

std::optional<pb::DIYPreposing> AssetsCom::AddPreposing(const std::string& id, const std::string& path) {
    // The load has to succeed first, because the next line uses the asset without checking it. An
    // empty result means either a failed load or a package without that file.
    if (!LoadAssetFor("AddProp", id, path)) return std::nullopt;
    const std::optional<std::string> bytes = GetAsset(id)->bundle->Read(id + ".bytes");
    return bytes ? std::optional(Decode<pb::DIYPreposing>(*bytes)) : std::nullopt;
}

std::optional<std::string> AssetsCom::GetPosePathByID(const std::string& id) const {
    const auto path = posePathDic.find(id);
    return path == posePathDic.end() ? std::nullopt : std::optional(path->second);
}

std::vector<PoseConfigInfo2> AssetsCom::GetPoseConfig(const std::string& id) const {
    const Shared<KuvoAsset> asset = GetAsset(id);
    if (!asset) return {};
    // An unknown package and one without a config both give an empty list.
    return asset->GetConfig<PoseConfigInfo2>("config").value_or(std::vector<PoseConfigInfo2>());
}

Shared<PoseInfos> AssetsCom::GetPoseInfoByID(const std::string& id) const {
    const Shared<KuvoAsset> asset = GetAsset(id);
    return asset ? asset->bundle->Load<PoseInfos>(id + ".asset") : nullptr;
}

const ClipInfo* AssetsCom::GetPoseClipByID(const std::string& id, const std::string& pose) const {
    const Shared<PoseInfos> infos = GetPoseInfoByID(id);
    if (!infos) return nullptr;
    const auto clip = std::ranges::find(infos->poses, pose, &ClipInfo::stateName);
    return clip == infos->poses.end() ? nullptr : &*clip;
}

const pb::FaceFrame* AssetsCom::GetFaceFrame(const std::string& id, const std::string& face) {
    auto& faces = faceDic[id];
    if (!faces.contains(face)) {
        const Shared<KuvoAsset> asset = GetAsset(id);
        const std::optional<std::string> bytes = asset ? asset->bundle->Read(face) : std::nullopt;
        // Parsed into a local and stored only on success, so a face that failed is not cached and
        // is read again at the next request.
        pb::FaceFrame frame;
        if (!bytes || !frame.ParseFromString(*bytes)) {
            LogError("未加载到Face资源：{}", face);
            return nullptr;
        }
        faces[face] = std::move(frame);
    }
    return &faces[face];
}

pb::PoseLibItem AssetsCom::FindPose(const std::string& id, const std::string& pose) {
    // MapAt hands out the item by value here, so what callers cut from the pose leaves the cached
    // library whole.
    if (poseLibs.contains(id)) return MapAt(poseLibs[id].list(), pose);
    try {
        // Expects the package to be loaded already, as PlayPose sees to before it calls this.
        const std::optional<std::string> bytes = GetAsset(id)->bundle->Read(id + ".bytes");
        // A package without a library of its own falls back on the first role's, which is not put
        // into poseLibs.
        if (!bytes) return RolePose(Required(GetPoseInfoByID(id), id), 0, pose);
        // Decoding happens before the insertion, so broken data caches nothing, while a wrong pose
        // name still leaves the library cached for the next call.
        return MapAt(poseLibs.emplace(id, Decode<pb::PoseLib>(*bytes)).first->second.list(), pose);
    } catch (const std::exception& failure) {
        LogError("PlayPose Failed : {} ==> {}", id, pose);
        LogError("{}", failure.what());
        throw Error("Cant Find item : {}", pose);
    }
}

// ---- Playing

std::vector<Ref<ArchiveActor>> AssetsCom::GetOptActors(const std::vector<int>& indexes) {
    // Starts from the actors that exist and filters them, so the result follows the Ring's order
    // and not that of the indexes. Asking for 7, 3, 7 yields each of the two actors once, and an
    // index without an actor is just absent.
    std::vector<Ref<ArchiveActor>> actors = Ring::Get().Collect<ArchiveActor>();
    std::erase_if(actors, [&](Ref<ArchiveActor> actor) {
        return indexes.empty() ? !actor->GetComponent<SelectedTarget>()
                               : std::ranges::count(indexes, actor->index) == 0;
    });
    return actors;
}

pb::PoseLibItem AssetsCom::GetPoseDataByPoseType(pb::PoseLibItem item, pb::PlayPose::PoseType type) {
    // Whole-body and face requests keep the full frame; every other type gets only its part of it.
    if (type != pb::PlayPose::Body && type != pb::PlayPose::PoseFace) *item.mutable_pose() = CutPose(item.pose(), type);
    return item;
}

void AssetsCom::PlayPose(const pb::PlayPose& request) {
    // A pose may cast figures and place or take away props.
    const ArchiveCom::ObjectsWatch outline;
    Log("{}", request.ShortDebugString());
    // The package must be loaded before any branch below, since all of them read from it.
    if (request.type() == pb::PlayPose::None || !LoadAssetFor("PlayPose", request.id(), request.path())) return;
    // These two leave before targets are looked up because they find their own: a face goes to the
    // selection, and a pose for all roles to its cast.
    if (request.type() == pb::PlayPose::PoseFace) return PlayFace(request);
    if (request.type() == pb::PlayPose::AllMultiActor) return PlayAllMultiPose(request);

    const std::vector<Ref<ArchiveActor>> targets = GetOptActors({request.actors().begin(), request.actors().end()});
    pb::PoseLibItem item;
    if (request.ismulti()) {
        const PoseInfos& infos = Required(GetPoseInfoByID(request.id()), request.id());
        item = RolePose(infos, request.libsindex(), request.pose());
        // Remembers the first target as the actor of this role, so that a later PlayAllMultiPose
        // uses it instead of adding another.
        if (!targets.empty())
            AddMutilActorToDic(request.id(), At(infos.actors, request.libsindex()), targets[0]->index);
    } else {
        item = FindPose(request.id(), request.pose());
    }
    // Checked after the pose has been looked up, so a wrong pose name is reported even when there
    // is nobody to play it.
    if (targets.empty()) return LogMissingTargets(request);

    item = GetPoseDataByPoseType(std::move(item), request.type());
    for (const Ref<ArchiveActor>& actor : targets) {
        // Must come before the pose is played, or the snapshot would hold the preview itself.
        KeepForPreview(*actor);
        actor->Rig()->PlayPose(item, request.ismulti(), request.forbidcamera(), request.type(), request.resetrudude());
    }
}

void AssetsCom::PlayFace(const pb::PlayPose& request) {
    if (const pb::FaceFrame* face = GetFaceFrame(request.id(), request.pose())) PlayLocalFace(*face, kSelection);
}

void AssetsCom::PlayLocalPose(const pb::Frame& frame, pb::PlayPose::PoseType type, int index) {
    const std::vector<Ref<ArchiveActor>> targets = GetOptActors(IndexOrSelection(index));
    if (targets.empty()) return;
    // Of several matching actors only the last is posed, whereas PlayLocalFace goes through them
    // all.
    KeepForPreview(*targets.back());
    targets.back()->Rig()->PlayDiyPose(frame, type);
}

void AssetsCom::PlayLocalFace(const pb::FaceFrame& face, int index) {
    for (const Ref<ArchiveActor>& actor : GetOptActors(IndexOrSelection(index))) {
        const auto morph = actor->GetComponentInChildren<MorphComponent>(Inactive::Include);
        // An actor without a morph component is passed over, and its prefab is not marked as
        // changed.
        if (!morph) continue;
        morph->ReadFace(face);
        ArchivePrefab::SetDirtyAround(*actor, pb::PrefabDirtyData::Pose);
    }
}

void AssetsCom::PlayLocalAnim(const pb::KuvoAnim& anim, int index) {
    const auto play = [&](Ref<AnimCom> keys) {
        keys->ReadAnim(anim, /*isClearOld=*/true, /*isSelf=*/false, /*offset=*/0, AnimType::FullAnim, /*playNow=*/true);
    };
    if (index == kSelection) {
        // Collects whatever is selected and not through GetOptActors, so selected objects other
        // than actors play the animation too.
        for (const Ref<SelectedTarget>& selected : Ring::Get().Collect<SelectedTarget>()) {
            play(AnimCom::CheckAnimation(selected->GetTransform()));
        }
    } else if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index)) {
        // Not one further down, which would be that of something attached to the actor.
        play(actor->GetObject().GetOrAddComponent<AnimCom>());
    }
}

// ---- Poses for several actors

void AssetsCom::AddMutilActorToDic(const std::string& id, const std::string& role, int index) {
    auto& cast = multiPoseActorDic[id];
    // An actor holds one role per package. With A = 5 and B = 7, giving B to 5 removes A and
    // leaves B = 5; actor 7 is then without a role, and A is cast afresh when it is next needed.
    std::erase_if(cast, [&](const auto& entry) { return entry.second == index; });
    cast[role] = index;
}

Ref<ArchiveActor> AssetsCom::CastRole(const std::string& id, const std::string& role) {
    const auto& cast = multiPoseActorDic[id];
    if (const auto index = cast.find(role); index != cast.end()) {
        // The remembered actor may have been removed since, in which case a new one is added and
        // takes over the entry.
        if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index->second)) return actor;
    }
    // The role's name doubles as the id of the actor to add.
    const Ref<GoEntity> entity = AddActor(role);
    if (!entity) return nullptr;
    AddMutilActorToDic(id, role, entity->id);
    return entity->GetComponent<ArchiveActor>();
}

void AssetsCom::PlayAllMultiPose(const pb::PlayPose& request) {
    const PoseInfos& infos = Required(GetPoseInfoByID(request.id()), request.id());

    // Read first, so that a faulty package or a wrong name leaves no actors behind.
    std::vector<pb::PoseLibItem> items;
    for (int role = 0; role < std::ssize(infos.actors); ++role) {
        // The cast is keyed by role name, so a name listed twice would give both entries the same
        // actor, and the second pose would replace the first.
        if (std::ranges::count(infos.actors, infos.actors[role]) > 1) {
            throw Error("The package \"{}\" has the role \"{}\" twice", request.id(), infos.actors[role]);
        }
        items.push_back(RolePose(infos, role, request.pose()));
    }

    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveActor> volunteer = selected ? selected->GetComponent<ArchiveActor>() : nullptr;
    // A selected actor whose id is among the roles takes that role before casting starts, ahead of
    // any actor remembered for it.
    if (volunteer && std::ranges::count(infos.actors, volunteer->id) > 0) {
        AddMutilActorToDic(request.id(), volunteer->id, volunteer->index);
    }

    // All are cast before any is posed, so the actors' indexes come ahead of those of their props.
    std::vector<Ref<ArchiveActor>> cast;
    // A role that could not be cast is kept as null, so that cast and items stay aligned by
    // position; the loop below skips it and still poses the others.
    for (const std::string& role : infos.actors) cast.push_back(CastRole(request.id(), role));
    for (size_t role = 0; role < cast.size(); ++role) {
        if (!cast[role]) continue;
        cast[role]->Rig()->PlayPose(items[role], infos.isMutiActor, request.forbidcamera(), request.type(),
                                    request.resetrudude());
    }
}

// ---- The preview

void AssetsCom::KeepForPreview(ArchiveActor& actor) {
    // Only the first snapshot of an actor counts. If poses A and then B are previewed, the frame
    // from before A is kept, and that is what closing restores.
    if (previewState != Preview::StartPreview || previewPoseInfo.contains(actor.index)) return;
    previewPoseInfo[actor.index] = actor.Rig()->ArchivePose(pb::SaveKuvoPose::Pose);
}

void AssetsCom::OnIsPreviewPoseChange(pb::SetIsPreviewPose request) {
    if (request.opertype() == Preview::GetData) {
        // A query is answered in the same message with the current state filled in, and changes
        // nothing.
        request.set_viewstate(previewState);
        return ProtocalTools::SendProtocal(pb::Command::SetIsPreviewPose, request);
    }
    // A repeated StartPreview has to stop here, since going on would discard the snapshots taken
    // so far.
    if (request.viewstate() == previewState) return;
    const ArchiveCom::ObjectsWatch outline;  // Closing the preview takes away what its poses placed.
    previewState = request.viewstate();
    if (!Preview::PreviewState_IsValid(previewState)) return;

    // Any change to a valid state empties the stored snapshots, but only StopByClose plays them
    // back; other states leave the actors as the preview posed them.
    const auto snapshots = std::exchange(previewPoseInfo, {});
    if (previewState != Preview::StopByClose) return;
    for (const auto& [index, frame] : snapshots) {
        const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index);
        // An actor removed during the preview has nothing to restore.
        if (!actor) continue;
        IKComponent& rig = *actor->Rig();
        rig.PlayPose(frame, /*isMutiActor=*/false, /*forbidCamera=*/false, pb::PlayPose::Body, /*isSelfDiyPose=*/true,
                     /*resetSims=*/true);
        // Follows the restored pose, so that the collider is updated for it and not for the
        // previewed one.
        rig.UpdateMeshCollider(/*isFirst=*/true);
        World::Com<PropCom>()->DeletePoseProp(index);
        World::Com<SceneCom>()->DeletePoseScence(index);
    }
}

}  // namespace Kuvo3
