// Saving and loading the scene document, and the edit scenes that set it aside for a while.

#include "scene/archive/archive_com.h"

#include <algorithm>
#include <charconv>

#include <google/protobuf/text_format.h>

#include "actor/asset/kuvo_effect.h"
#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/tools/id_index_dic.h"
#include "core/boot/boot.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/scene_file_events.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "messages/ordered_map.h"
#include "platform/base/engine_local.h"
#include "platform/base/scoped.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/archive_rebuild.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/cameras/look_through.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

constexpr char kEditSceneId[] = "EditScene";
constexpr char kUnusableTemplate[] = "该场景异常，请重新制作";

/// Tells the user why the template cannot be edited: in the log, and on the screen, where they tapped.
void RefuseTemplate(std::string_view why) {
    LogError("{}：{}", kUnusableTemplate, why);
    EventManager::Tips(fmt::format("{}（{}）", kUnusableTemplate, why));
}

/// The kind of object a node makes, as the user knows it.
std::string_view NodeTypeName(pb::NodeType type) {
    switch (type) {
        case pb::Actor: return "角色";
        case pb::Prop: return "道具";
        case pb::Scene: return "场景";
        case pb::Quad: return "面片";
        case pb::Group: return "组";
        case pb::Prefab: return "自制模板";
        default: return "对象";
    }
}

/// The scene's timeline, with the tracks of its ambient light bound to the ambient light that the load made. That one
/// takes a new index in every scene opened, and a track finds its object by index: the sky's clips would otherwise
/// drive nothing, or whatever takes the old index later.
pb::SceneTimelineAsset TimelineOf(const pb::KuvoScene& scene) {
    pb::SceneTimelineAsset timeline = scene.timelineasset();
    const auto stored = std::ranges::find(scene.nodes(), pb::Ambient, &pb::ArchiveNode::type);
    const Ref<ArchiveAmbient> sky = Ring::Get().GetGoEntityCom<ArchiveAmbient>();
    if (stored == scene.nodes().end() || stored->index() <= 0 || !sky || sky->index == stored->index()) return timeline;
    for (auto& entry : *timeline.mutable_scenetracks()) {
        if (entry.key() == stored->index()) entry.set_key(sky->index);
        for (auto& track : *entry.mutable_value()->mutable_tracks()) {
            // A sound track's number is its own, not an object's.
            pb::KuvoTimeLineTrack& record = *track.mutable_value();
            if (record.type() != pb::SoundTrack && record.bindingindex() == stored->index())
                record.set_bindingindex(sky->index);
        }
    }
    return timeline;
}

/// A scene file read onto an arena of its own, or nothing when it cannot be read. A scene of thousands of objects holds
/// some hundred thousand small messages: on the arena they lie together in a few large blocks, and the document is let
/// go of at the next load by freeing those, rather than message by message through memory long since cold.
std::shared_ptr<pb::KuvoScene> ReadDocument(const std::filesystem::path& path) {
    // Read into memory, a document takes a few times the room of its file.
    constexpr size_t kSmallestBlock = 4 << 10, kLargestBlock = 16 << 20;
    std::error_code unknown;
    const uintmax_t bytes = std::filesystem::file_size(path, unknown);
    google::protobuf::ArenaOptions options;
    options.start_block_size = std::clamp<size_t>(unknown ? 0 : bytes * 4, kSmallestBlock, kLargestBlock);
    options.max_block_size = kLargestBlock;
    const auto arena = std::make_shared<google::protobuf::Arena>(options);
    const std::shared_ptr<pb::KuvoScene> scene(google::protobuf::Arena::CreateMessage<pb::KuvoScene>(arena.get()),
                                               [arena](pb::KuvoScene*) {});
    if (!ReadMsgFromFile(path, *scene)) return nullptr;
    return scene;
}

void ReloadEngineScene(std::function<void()> finished) {
    World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene), std::move(finished));
}

/// The user's scene between the end of an edit scene and its rebuilding.
struct Returning {
    std::optional<pb::KuvoScene> scene;
};

// ---- Saving

bool IsTopLevel(const ArchiveBase& object) {
    if (object.nodeType == pb::Constraint) return true;
    // Its camera's node carries a background picture.
    const auto* quad = dynamic_cast<const ArchiveQuad*>(&object);
    return !(quad && quad->quadType == pb::BackGround) && !HolderOf(object);
}

void AddObjects(pb::KuvoScene& scene) {
    // Augmented reality only borrows the objects: they are written as they would be once it has let them go.
    const Ref<ArchiveArRoot> arRoot = Ring::Get().GetSingleton<ArchiveArRoot>();
    const bool isGathered = arRoot && !arRoot->AttachedObjects().empty();
    const ScopeExit putBack([arRoot, surface = arRoot ? arRoot->GetTransform().Local() : Placement{}] {
        if (arRoot) arRoot->GetTransform().SetLocal(surface);
    });
    if (arRoot) arRoot->GetTransform().SetLocal({});

    // Looking through an object borrows it too: it is written where the end would leave it, under its own parent at
    // the pose that the view has given it, and the temporary camera that carries it is not written at all.
    const CameraCom& cameras = *World::Com<CameraCom>();
    const Ref<ArchiveCamera> viewCamera = cameras.AlignViewCamera();
    const auto carryOn = LendLookedThroughObject(cameras);

    std::unordered_set<std::string> listedIds;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object.As<ArchiveArRoot>() || (viewCamera && object.Get() == viewCamera.Get())) continue;
        if (listedIds.insert(object->id).second) scene.add_ids(object->id);
        if (!IsTopLevel(*object)) continue;

        pb::ArchiveNode& node = *scene.add_nodes();
        node = object->Archive();
        node.set_index(object->index);
        node.set_assetmark(object->assetMark);
        ForEachNode(node, [](pb::ArchiveNode& each) { each.set_isfromkuvoscene(true); });
        if (isGathered && object->isHideInOverview) node.mutable_traninfo()->set_active(true);
        if (node.type() == pb::Prefab) MapSet(*scene.mutable_prefabidandpath(), node.id(), "");
    }
}

pb::AnimationPlayData SavePlayRange() {
    const AnimModel& model = AnimModel::Instance();
    pb::AnimationPlayData range;
    range.set_beginframe(model.animBeginFrame);
    range.set_endframe(model.animEndFrame);
    range.set_playframe(model.animPlayFrame);
    range.set_stopframe(model.animStopFrame);
    range.set_framerate(model.animPlayFrameRate);
    return range;
}

/// 0 while no camera is current.
int CurrentCameraNumber() {
    const CameraCom& cameras = *World::Com<CameraCom>();
    // The temporary camera of looking through an object is not written: the end returns to the one from before.
    const Ref<ArchiveCamera> temporary = cameras.AlignViewCamera();
    const std::string& name = temporary && temporary->GetName() == cameras.curVCameraId
                                  ? cameras.CameraBeforeAlignView()
                                  : cameras.curVCameraId;
    int number = 0;
    if (name.starts_with("c_")) std::from_chars(name.data() + 2, name.data() + name.size(), number);
    return number;
}

// ---- Loading

void LogDocument(const pb::KuvoScene& scene) {
    Log("Load Scene : {}", scene.archiveuuid());
    if (!IsLogEnabled()) return;
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.SetTruncateStringFieldLongerThan(64);  // Pictures and extensions are bytes, and many of them.
    std::string text;
    printer.PrintToString(scene, &text);
    Log("{}", text);
}

/// Templates are rebuilt first, and the cameras and lights inside them must not take the numbers of those to come.
void ReserveNumbers(pb::KuvoScene& scene) {
    if (std::ranges::count(scene.nodes(), pb::Prefab, &pb::ArchiveNode::type) == 0) return;
    for (const int number : {0, 1}) ArchiveCamera::indexDic().AddId(number, kCameraNumbers);
    for (pb::ArchiveNode& top : *scene.mutable_nodes()) {
        ForEachNode(top, [](const pb::ArchiveNode& node) {
            if (const auto camera = ExtensionOf<pb::VirtualCameraExt>(node)) {
                ArchiveCamera::indexDic().AddId(camera->node().cameraindex(), kCameraNumbers);
            } else if (const auto light = ExtensionOf<pb::LightExt>(node)) {
                ArchiveLight::indexDic().AddId(light->node().lightindex(), kLightNumbers);
            }
        });
    }
}

void NameInstances(pb::KuvoScene& scene) {
    for (pb::ArchiveNode& node : *scene.mutable_nodes()) {
        const auto* entry = node.type() == pb::Prefab ? MapFind(scene.prefabidandpath(), node.id()) : nullptr;
        if (entry) node.set_name(entry->value());
    }
}

/// The camera that the view shows once a scene has loaded: the free view, unless the view looks through a camera,
/// which the view mode outlasts a load. Then it is the camera that the scene was saved looking through, or else the
/// first: the free view would leave the camera view's picture to no camera, and a drag would move a picture that no
/// save keeps.
std::string CameraAfterLoad(const pb::KuvoScene& scene) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!layers || !layers->IsViewModeCamera()) return std::string(ArchiveCamera::kFreeViewName);
    const std::string saved = fmt::format("c_{}", scene.cameraindex());
    return scene.cameraindex() > 0 && CameraCom::FindCamera(saved) ? saved : "c_1";
}

void AddDefaultObjects(const pb::KuvoScene& scene) {
    World::Com<CameraCom>()->CreateDefaultCamera();
    if (scene.isempty()) World::Com<LightCom>()->CreateLightObj(pb::Directional);
    World::Com<CameraCom>()->SetVirtualCamera(CameraAfterLoad(scene));
    World::Com<LightCom>()->CheckInit();
}

void LoadPlayRange(const pb::KuvoScene& scene) {
    const bool isStored = scene.has_animationplaydata();
    const pb::AnimationPlayData& range = scene.animationplaydata();
    AnimModel& model = AnimModel::Instance();
    model.animBeginFrame = range.beginframe();
    model.animEndFrame = isStored ? range.endframe() : 200;
    model.animPlayFrame = range.playframe();
    model.animStopFrame = isStored ? range.stopframe() : 50;
    for (int* frame : {&model.animBeginFrame, &model.animEndFrame, &model.animPlayFrame, &model.animStopFrame}) {
        const int held = std::clamp(*frame, 0, AnimModel::kLastFrame);
        if (held == *frame) continue;
        LogWarning("The scene's timeline holds frame {}, outside 0 to {}; it holds {} instead", *frame,
                   AnimModel::kLastFrame, held);
        *frame = held;
    }
    model.animPlayFrameRate = isStored ? range.framerate() : 30;
    // A scene written elsewhere may hold no usable rate: nothing plays or records at 0 frames a second.
    if (model.animPlayFrameRate < 1) {
        LogWarning("The scene's play rate {} is no rate; it plays at 30 frames a second", model.animPlayFrameRate);
        model.animPlayFrameRate = 30;
    }
}

/// A file keeps the play range but not the frame that the timeline stood at, which stays where it is: 0 in a new run.
/// The objects come back in the pose of the frame they were saved at, so they are posed again at the current frame,
/// which the timeline's counter shows; the first look at the timeline would otherwise turn them there.
/// An effect comes back at the moment it was saved at, which its channel holds, as the timeline stands still; its
/// particle clip takes it over again once the timeline moves.
void ShowCurrentFrame() {
    std::vector<std::pair<Ref<KuvoEffect>, float>> moments;
    Ring::Get().Execute<ArchiveProp>([&moments](ArchiveProp& prop) {
        if (prop.IsEf()) moments.emplace_back(prop.kuvoEffect, prop.kuvoEffect->GetCurTimer());
    });
    const int frame = AnimModel::Instance().TimeLine_Frame;
    AnimCom::Seek(static_cast<float>(frame));
    for (const auto& [effect, moment] : moments) {
        if (effect) effect->PlayEfByPre(moment);
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, frame);
}

void LoadContents(const pb::KuvoScene& scene) {
    std::vector<pb::KuvoContent> contents;
    for (const auto& entry : scene.contents()) contents.push_back(entry.value());
    World::Com<Point3DCom>()->LoadContents(contents);
    World::Com<Point3DCom>()->ReBindPoints();
}

}  // namespace

void ArchiveCom::OnCreate() {
    Listen(pb::Command::LoadKuvoScene, &ArchiveCom::OnLoadKuvoScene);
    Listen(pb::Command::SaveKuvoScene, &ArchiveCom::OnSaveKuvoScene);
    Listen(pb::Command::SceneSnapshot, &ArchiveCom::SceneSnapshot);
    Listen(pb::Command::GetArchiveNodeList, &ArchiveCom::OnGetArchiveNodeList);
    Listen(pb::Command::GetCurSelectArchiveNodes, &ArchiveCom::OnGetCurSelectArchiveNodes);
    Listen(pb::Command::ChangeName, &ArchiveCom::OnChangeName);
    Listen(pb::Command::SaveKuvoPose, &ArchiveCom::OnSaveKuvoPose);
    Listen(pb::Command::LoadKuvoPose, &ArchiveCom::OnLoadKuvoPose);
}

int ArchiveCom::AddBaseIndex() {
    ++baseIndex;
    Log("baseIndex : {}", baseIndex);
    return baseIndex;
}

// ---- Saving

void ArchiveCom::OnSaveKuvoScene(const pb::SaveKuvoScene& request) { SaveScene(request.path()); }

void ArchiveCom::SaveScene(const std::filesystem::path& path, std::optional<std::string> uuid) {
    const std::optional<pb::KuvoScene>& returning = EngineLocal<Returning>().scene;
    pb::SaveKuvoSceneDone done;
    done.set_archiveuuid(uuid.value_or(returning ? returning->archiveuuid() : curArchiveUUID));
    done.set_path(path.string());
    Log("SaveScene : {}", done.archiveuuid());

    // The scene on screen is the one being replaced: saved now, it would overwrite the file with what is going.
    if (IsWaitingForPackages()) {
        LogWarning("The scene is not saved to {}: the scene being opened still waits for its packages", path.string());
        done.set_errcode(1);
        SendProtocal(pb::Command::SaveKuvoSceneDone, done);
        EventManager::Post(SceneFileEvent::SAVED, path.string(), false);
        return;
    }

    // When one object cannot be described, the earlier file is worth more than a scene without it.
    bool isWritten = false;
    Guarded([&] {
        pb::KuvoScene scene = returning ? *returning : GetCurrentSceneInfo();
        scene.set_archiveuuid(done.archiveuuid());
        isWritten = WriteMsgToFile(path, scene);
    });
    done.set_errcode(isWritten ? 0 : 1);
    SendProtocal(pb::Command::SaveKuvoSceneDone, done);
    EventManager::Post(SceneFileEvent::SAVED, path.string(), isWritten);
}

pb::KuvoScene ArchiveCom::GetCurrentSceneInfo() {
    describing.Raise();
    pb::KuvoScene scene;
    scene.set_archiveuuid(curArchiveUUID);
    scene.set_baseindex(baseIndex);
    AddObjects(scene);
    *scene.mutable_gisettings() = SaveGI();
    *scene.mutable_animationplaydata() = SavePlayRange();
    *scene.mutable_timelineasset() = World::Com<TimeLineCom>()->GetData();
    for (const pb::KuvoContent& content : World::Com<Point3DCom>()->GetContentDatas()) {
        MapSet(*scene.mutable_contents(), content.only_id(), content);
    }
    scene.set_cameraindex(CurrentCameraNumber());
    Log("$$$ VCID : {}", scene.cameraindex());
    Log("Write Nodes Count : {}", scene.nodes_size());
    return scene;
}

// ---- Loading

void ArchiveCom::OnLoadKuvoScene(const pb::LoadKuvoScene& request) {
    // The file is read first, so that one that is no scene costs the user nothing.
    std::shared_ptr<pb::KuvoScene> stored;
    if (!request.path().empty() && !(stored = ReadDocument(request.path()))) {
        pb::LoadAssetError error;
        error.set_assetpath(request.path());
        SendProtocal(pb::Command::LoadAssetError, error);
        if (hasScene_) return AnnounceLoaded();
    }

    isLoadCam = hasScene_ = true;
    if (!stored) {
        EndPackageWait();  // A scene still waiting for its packages would come over the new one.
        return ReloadEngineScene([this, uuid = request.archiveuuid()] {
            World::Com<PrefabCom>()->AbandonEditMode();
            CreateEmptyScene(uuid);
        });
    }
    // The scene on the screen stays until the new one can be built whole.
    // A host hears how each of its loads ended: one that gives way to a later load before its packages have come
    // is answered as a file that was not loaded.
    const auto superseded = [path = request.path()] {
        LogWarning("The scene {} gave way to a later load before its packages came", path);
        pb::LoadAssetError error;
        error.set_assetpath(path);
        SendProtocal(pb::Command::LoadAssetError, error);
    };
    ReadyPackages(
        *stored,
        [this, stored] {
            ReloadEngineScene([this, stored] {
                World::Com<PrefabCom>()->AbandonEditMode();
                LoadDocument(stored);
            });
        },
        superseded);
}

pb::KuvoScene ArchiveCom::CreateEmptyScene(const std::string& uuid) {
    pb::KuvoScene scene;
    scene.set_archiveuuid(uuid);
    scene.set_isempty(true);
    scene.set_cameraindex(1);
    LoadArchive(scene);
    return scene;
}

void ArchiveCom::LoadArchive(pb::KuvoScene scene) { LoadDocument(std::make_shared<pb::KuvoScene>(std::move(scene))); }

void ArchiveCom::LoadDocument(std::shared_ptr<pb::KuvoScene> scene) {
    {
        // The host hears of the new scene once, when it stands whole.
        const ScopedValue holding(holdsSnapshots_, true);
        RebuildDocument(*scene);
    }
    document_ = std::move(scene);
    ++documentsLoaded_;
    AnnounceLoaded();
}

void ArchiveCom::RebuildDocument(pb::KuvoScene& scene) {
    LogDocument(scene);
    hasScene_ = true;
    curArchiveUUID = scene.archiveuuid();
    baseIndex = scene.baseindex();
    ReserveNumbers(scene);
    NameInstances(scene);
    {
        const ScopedValue loading(isLoading_, true);
        const Rebuild rebuild(*this);
        for (const pb::ArchiveNode* node : InRebuildOrder(scene.nodes())) CreateArchiveNode(*node);
    }
    Log("Read Nodes Count : {}", scene.nodes_size());

    // The host waits for the end of the load, so no step may keep it from the next.
    Guarded([&] { AddDefaultObjects(scene); });
    // An empty scene is seen through camera 1, as one that this service makes itself is. A store's new entry names no
    // camera, and camera 0, the free view, is no camera of a page: a drag would move the page's view and leave the
    // scene's cameras where they were, so the view that the work was framed in would never be saved.
    if (scene.isempty() && scene.nodes().empty() && scene.cameraindex() == 0) scene.set_cameraindex(1);
    Guarded([&] { LoadGI(scene.gisettings()); });
    LoadPlayRange(scene);
    if (scene.has_timelineasset()) {
        Guarded([&] { World::Com<TimeLineCom>()->CreateTimeLineAssetByData(TimelineOf(scene)); });
    }
    Guarded([&] { LoadContents(scene); });
    Guarded(ShowCurrentFrame);
}

void ArchiveCom::AnnounceLoaded() {
    // A document just loaded is as its file: what the user does from here on is unsaved.
    if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->MarkSaved();
    SendProtocal(pb::Command::LoadKuvoSceneFinished);
    SceneSnapshot();
}

// ---- Edit scenes

void ArchiveCom::EnterDiyActorScene(std::function<void(pb::KuvoScene)> entered) {
    ReloadEngineScene([this, entered, kept = GetCurrentSceneInfo()]() mutable {
        CreateEmptyScene(kEditSceneId);
        entered(std::move(kept));
    });
}

void ArchiveCom::EnterEditScene(const std::filesystem::path& prefabPath,
                                std::function<void(int, pb::KuvoScene)> entered, std::function<void()> failed) {
    std::optional<pb::DIYNode> item = ReadMsgFromFile<pb::DIYNode>(prefabPath);
    if (!item || !item->has_node()) {
        RefuseTemplate(item ? "文件中没有对象" : "文件无法读取");
        return failed();
    }

    ReloadEngineScene([this, entered, failed, item = std::move(*item), name = prefabPath.stem().string(),
                       kept = GetCurrentSceneInfo()]() mutable {
        CreateEmptyScene(kEditSceneId);
        // A whole scene saved as an item is opened as it is placed: an empty scene that holds its members.
        const pb::ArchiveNode& root = item.node();
        Ref<GoEntity> entity;
        Guarded([&] {
            if (!ArchiveScene::IsSceneItem(root)) {
                entity = CreateArchiveNode(root);
            } else if ((entity = ArchiveScene::MakeItem({}, root))) {
                // Named as the item is listed, by its file; it stays an item that names no package.
                entity->GetComponent<ArchiveBase>()->GetObject().name = name;
            }
        });
        if (!entity) {
            RefuseTemplate(fmt::format("其中的{}无法生成", NodeTypeName(root.type())));
            QuitEditScene(std::move(kept));
            return failed();
        }
        RevertBindingInfoByIndex(entity->GetComponent<ArchiveBase>(), item.infos());
        // The load announced the empty stage; the host's outline is to show what is edited on it.
        SceneSnapshot();
        entered(entity->id, std::move(kept));
        World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
    });
}

void ArchiveCom::QuitEditScene(pb::KuvoScene templeScene, std::function<void()> left) {
    // A save in the same batch of commands must not write the stage over the user's file.
    EngineLocal<Returning>().scene = templeScene;
    ReloadEngineScene([this, left, kept = std::move(templeScene)]() mutable {
        EngineLocal<Returning>().scene.reset();
        LoadArchive(std::move(kept));
        if (left) left();
    });
}

}  // namespace Kuvo3
