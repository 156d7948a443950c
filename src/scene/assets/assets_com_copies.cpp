// Objects that are made from others: replacements and duplicates.

#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "import/service/model_import_com.h"
#include "messages/import_asset_names.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/recorded_look.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/model_instances.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/groups/group_com.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using Request = pb::ReplaceObject;

template <class Enum>
std::optional<Enum> ValueWithNumber(std::string_view text, bool (*isValid)(int)) {
    const std::optional<int> number = TryParseExact<int>(text);
    if (!number || !isValid(*number)) return std::nullopt;
    return static_cast<Enum>(*number);
}

void ChangeLightType(ArchiveLight& light, const std::string& nameOrNumber) {
    pb::KVLightType named{};
    const auto type = pb::KVLightType_Parse(nameOrNumber, &named)
                          ? named
                          : ValueWithNumber<pb::KVLightType>(nameOrNumber, pb::KVLightType_IsValid);
    if (!type) return LogWarning("\"{}\" is no kind of light", nameOrNumber);
    light.OnReplace(*type);
}

/// The main file of the user's own asset in the folder `path` of the kind `id`.
std::optional<fs::path> FindImportedFile(const Request& request) {
    std::optional<pb::ImportAssetType> kind = FindImportAssetType(request.id());
    if (!kind) kind = ValueWithNumber<pb::ImportAssetType>(request.id(), pb::ImportAssetType_IsValid);
    const auto folder =
        kind ? TryConfinePath(DataFolder() / "self" / ImportAssetName(*kind), request.path()) : std::nullopt;
    if (folder && fs::is_directory(*folder)) {
        const std::string item = folder->filename().string();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*folder)) {
            if (entry.is_regular_file() && ModelImportCom::IsMainFile(*kind, item, entry.path())) return entry.path();
        }
    }
    LogWarning("There is no imported {} named \"{}\"", request.id(), request.path());
    return std::nullopt;
}

/// The object in a `DIYNode` file, if it is of that kind.
std::optional<pb::ArchiveNode> ReadStoredObject(const fs::path& file, pb::NodeType kind) {
    std::optional<pb::DIYNode> stored = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file);
    if (!stored) return std::nullopt;
    if (stored->node().type() == kind) return std::move(*stored->mutable_node());
    LogError("{} holds no {}", file.string(), pb::NodeType_Name(kind));
    return std::nullopt;
}

Ref<GoEntity> CreateStoredObject(const std::optional<fs::path>& file, pb::NodeType kind) {
    const std::optional<pb::ArchiveNode> node = file ? ReadStoredObject(*file, kind) : std::nullopt;
    return node ? World::Com<ArchiveCom>()->CreateArchiveNode(*node) : nullptr;
}

/// The actor inside a new instance of the template.
Ref<GoEntity> CreateSelfMadeActor(AssetsCom& assets, const Request& request) {
    if (!fs::exists(request.path())) {
        LogError("Wrong Prefab:{} with FilePath: {}", request.id(), request.path());
        return nullptr;
    }
    if (!ReadStoredObject(request.path(), pb::Actor)) return nullptr;
    return ContentOrNothing(assets.CreatePrefab(request.id(), request.path()));
}

/// An imported prop has no package to be made from again.
Ref<GoEntity> CloneProp(AssetsCom& assets, ArchiveProp& old) {
    const Ref<SceneObject> clone = old.GetObject().Clone();
    Ring::GetGoEntity(*clone)->DestroyNow();
    if (const auto mark = clone->GetComponent<SelectedTarget>()) mark->DestroyNow();
    ArchiveProp& prop = *clone->GetComponent<ArchiveProp>();
    prop.SetBoneShow(false);
    return assets.CreateEntity(*clone, prop, old.id);
}

/// A new object of the same kind and asset.
Ref<GoEntity> CreateTwin(AssetsCom& assets, Ref<ArchiveBase> old, CopyIndexMap& indexMap) {
    switch (old->nodeType) {
        case pb::Actor:
            // An imported actor has no package: its file is imported again.
            if (old->id.starts_with('@'))
                return World::Com<ModelImportCom>()->ImportActor(old->id.substr(1), AssetsCom::kNewIndex);
            return assets.AddActor(old->id);
        case pb::Scene: return old->asset ? assets.AddScene(old->id) : assets.CreateEmptyScene(old->id);
        case pb::Quad: return assets.CopyQuad(*old.As<ArchiveQuad>());
        case pb::Camera: return World::Com<CameraCom>()->CopyCamera(old.As<ArchiveCamera>()->cameraIndex);
        case pb::Light: return World::Com<LightCom>()->CopyLight(old.As<ArchiveLight>()->lightIndex);
        case pb::Group: return World::Com<GroupCom>()->CopyGroup(old.As<ArchiveGroup>(), indexMap);
        case pb::Prop: {
            ArchiveProp& prop = *old.As<ArchiveProp>();
            return prop.isImported ? CloneProp(assets, prop) : assets.AddProp(prop.id);
        }
        case pb::Prefab: {
            ArchivePrefab& instance = *old.As<ArchivePrefab>();
            return assets.CreatePrefab(instance.prefabID, instance.filePath, instance.GetPrefabDirtyDatas());
        }
        default: return nullptr;
    }
}

/// A model of the library that takes another's place brings its own motions and effects onto the timeline, as when it
/// is added: the old model's own ones stay behind, and its keyframe clips follow on.
void TakeOwnClips(GoEntity& heir) {
    const Ref<ArchiveBase> archive = heir.GetComponent<ArchiveBase>();
    const Ref<TimeLineCom> timeline = World::Com<TimeLineCom>();
    if (archive && timeline) timeline->CreateDefaultTrackForArchvieBase(*archive);
}

/// What hangs on a holder, as its archived state lists it.
std::vector<Ref<ArchiveBase>> AttachedInState(const ArchiveBase& holder) {
    std::vector<Ref<ArchiveBase>> attached = holder.AttachedObjects();
    std::erase_if(attached, [](const Ref<ArchiveBase>& object) { return object->nodeType == pb::Constraint; });
    return attached;
}

/// Pairs what hangs on `old`, at any depth, with what its copy was given from its archived state, which writes a
/// holder's attached objects and makes them again in the same order. Where the two do not tally, nothing is paired
/// rather than a wrong pair reported.
void PairAttached(const ArchiveBase& old, const ArchiveBase& copy, CopyIndexMap& indexMap) {
    const std::vector<Ref<ArchiveBase>> sources = AttachedInState(old), copies = AttachedInState(copy);
    if (sources.size() != copies.size()) return;
    for (size_t i = 0; i < sources.size(); ++i) {
        const ArchiveBase &source = *sources[i], &made = *copies[i];
        if (source.nodeType != made.nodeType || source.id != made.id || source.index == made.index) continue;
        indexMap[source.index] = made.index;
        PairAttached(source, made, indexMap);
    }
}

}  // namespace

// ---- Replacing

void AssetsCom::OnReplaceObject(Request request) {
    Ref<ArchiveBase> old;
    Ring::Get().Execute<ArchiveBase, SelectedTarget>([&old](ArchiveBase& object, SelectedTarget&) { old = object; });
    if (!old) return LogWarning("未选中替换的对象");

    {
        // The host's outline shows the new object, or the light under its new name, before the answer comes.
        const ArchiveCom::OneSnapshot replaced;
        // The host waits for the answer, whatever happens.
        Guarded([&] {
            switch (old->nodeType) {
                case pb::Actor: return ReplaceActor(*old.As<ArchiveActor>(), request);
                case pb::Prop: return ReplaceProp(*old.As<ArchiveProp>(), request);
                case pb::Light: return ChangeLightType(*old.As<ArchiveLight>(), request.id());
                case pb::Camera:
                    return old.As<ArchiveCamera>()->OnReplace(request.opertype() == Request::ReplaceTargetCamera);
                default: return;
            }
        });
        World::Com<ArchiveCom>()->SceneSnapshot();
    }
    request.set_opertype(Request::ReplaceFinish);
    ProtocalTools::SendProtocal(pb::Command::ReplaceObject, request);
}

void AssetsCom::ReplaceActor(ArchiveActor& old, const Request& request) {
    Ref<GoEntity> heir;
    switch (request.opertype()) {
        case Request::ReplaceActor: heir = AddActorCheckLoad(request.id(), request.path()); break;
        case Request::ReplaceDiyActor: heir = CreateSelfMadeActor(*this, request); break;
        case Request::ReplaceImportedActor: heir = CreateStoredObject(FindImportedFile(request), pb::Actor); break;
        default: break;
    }
    if (!heir) return;
    if (request.opertype() == Request::ReplaceActor) TakeOwnClips(*heir);
    heir->GetComponent<ArchiveActor>()->OnReplace(old);
}

void AssetsCom::ReplaceProp(ArchiveProp& old, const Request& request) {
    Ref<GoEntity> heir;
    switch (request.opertype()) {
        case Request::ReplaceProp: heir = AddPropCheckLoad(request.id(), request.path()); break;
        case Request::ReplaceDiyProp: heir = CreateStoredObject(request.path(), pb::Prop); break;
        case Request::ReplaceImportedProp: heir = CreateStoredObject(FindImportedFile(request), pb::Prop); break;
        default: break;
    }
    if (!heir) return;
    if (request.opertype() == Request::ReplaceProp) TakeOwnClips(*heir);
    heir->GetComponent<ArchiveProp>()->OnReplace(old);
}

// ---- Duplicating

bool AssetsCom::CanCopy(pb::NodeType kind) {
    switch (kind) {
        case pb::Actor:
        case pb::Scene:
        case pb::Quad:
        case pb::Camera:
        case pb::Light:
        case pb::Group:
        case pb::Prop:
        case pb::Prefab: return true;
        default: return false;
    }
}

Ref<ArchiveBase> AssetsCom::CopyAsset(ArchiveBase& old, CopyIndexMap& indexMap) {
    if (!CanCopy(old.nodeType)) return nullptr;
    const Ref<GoEntity> twin = CreateTwin(*this, old, indexMap);
    if (!twin) return nullptr;
    ArchiveBase& copy = *twin->GetComponent<ArchiveBase>();
    // The services of cameras and groups have copied the state themselves.
    const bool isFromState = old.nodeType != pb::Camera && old.nodeType != pb::Group;
    if (isFromState) {
        pb::ArchiveNode node = old.Archive();
        if (!copy.GetTransform().Parent()) SetRootPlacementInWorld(node, old.GetTransform());
        copy.Unpack(node);
    }
    ShowRecordedLook(copy);
    copy.assetMark = old.assetMark;
    copy.ClearOriginIndexes();
    indexMap[old.index] = copy.index;
    // What hangs on it was copied with it, and the host learns which copy stands for which of its objects.
    if (isFromState) PairAttached(old, copy, indexMap);
    return copy;
}

}  // namespace Kuvo3
