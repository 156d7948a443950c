/*
 * Stages scene templates and colour presets, and reads and writes their files. A host request
 * passes through OnSceneOperation to GetPre, which loads, sorts and caches the template, and then
 * its first frame goes to one of the two Play methods. Both create a group, put the nodes in
 * staging order and add them one by one through StageInGroup; a colour preset's cameras only lend
 * their look to the current camera.
 */
#include <algorithm>

#include "common/tools/comparers.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "messages/ordered_map.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Nodes = std::vector<pb::ArchiveNode>;

/// The frame's nodes, with each group replaced by its members.
Nodes UngroupedNodes(const pb::DIYFrame& frame) {
    Nodes nodes;
    for (const pb::ArchiveNode& node : frame.nodes()) {
        if (node.type() == pb::Group) {
            // Opens one level only: A, Group(B, C), D becomes A, B, C, D, but a group inside that
            // group would stay whole.
            nodes.insert(nodes.end(), node.nodes().begin(), node.nodes().end());
        } else {
            nodes.push_back(node);
        }
    }
    return nodes;
}

/// Without the free view's camera, which every scene has already.
Nodes InStagingOrder(Nodes nodes) {
    std::erase_if(nodes, [](const pb::ArchiveNode& node) { return node.name() == "c_0"; });
    // Stable, so nodes that the comparer ranks alike keep the template's order.
    std::ranges::stable_sort(nodes, ArchiveNodeComparer());
    return nodes;
}

Ref<ArchiveGroup> AddGroupFor(const pb::DIYFrame& frame) {
    const Ref<ArchiveGroup> group = World::Com<AssetsCom>()->AddGroup(-1)->GetComponent<ArchiveGroup>();
    group->GetObject().name = frame.fname();
    return group;
}

// Lights and cameras are known by their numbered names, so those of a template take the next free ones.

Ref<GoEntity> StageLight(pb::ArchiveNode node) {
    const Ref<GoEntity> light = World::Com<AssetsCom>()->AddLight(Unpack<pb::LightExt>(node.ext()).ltype(), -1, -1);
    // Set before Unpack, so that the light is filled from a node that carries its new name. The
    // node is a copy, and the cached template keeps the old one.
    node.set_name(light->GetName());
    light->GetComponent<ArchiveLight>()->Unpack(node);
    return light;
}

Ref<GoEntity> StageCamera(pb::ArchiveNode node) {
    const int cameraIndex = ArchiveCamera::indexDic().GetId(0);
    node.set_name(fmt::format("c_{}", cameraIndex));
    const Ref<GoEntity> camera = World::Com<AssetsCom>()->AddCamera(cameraIndex, -1);
    camera->GetComponent<ArchiveCamera>()->Unpack(node);
    return camera;
}

Ref<GoEntity> StageNode(const pb::ArchiveNode& node) {
    if (node.type() == pb::Light) return StageLight(node);
    if (node.type() == pb::Camera) return StageCamera(node);
    // CreateArchiveNode may give nothing, which StageInGroup checks before it adds to the group.
    return World::Com<ArchiveCom>()->CreateArchiveNode(node);
}

/// A node that cannot be made is logged and passed over.
void StageInGroup(ArchiveGroup& group, const pb::ArchiveNode& node) {
    Guarded([&] {
        if (const Ref<GoEntity> entity = StageNode(node)) group.AddToGroup(entity->GetComponent<ArchiveBase>());
    });
}

void GiveLookToCurrentCamera(pb::VirtualCameraExt look) {
    const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive;
    // The whole node is replaced below, so the current camera's name, index and mode are first
    // written into the look. Without that the camera would take on the identity of the template's.
    look.mutable_node()->set_name(camera->cameraNode().name());
    look.mutable_node()->set_cameraindex(camera->cameraNode().cameraindex());
    // The mode says which transform carries the pose, and is no part of a look.
    look.mutable_node()->set_istargetcamera(camera->isTargetCamera());
    camera->cameraNode() = look.node();
    camera->UpdateCameraNode();
    camera->SetVolumeMap(look.volumelist());
}

void SwitchToBuiltInCamera() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    // The free view stays current if it was; from any other camera, such as "c_5", the view goes
    // to "c_1".
    cameras->SetVirtualCamera(cameras->curVCameraId == "c_0" ? "c_0" : "c_1");
}

void ListBaseIds(pb::DIYPreposing& preposing) {
    std::vector<std::string> ids;
    for (const pb::DIYFrame& frame : preposing.frames()) {
        for (const pb::ArchiveNode& node : frame.nodes()) KuvoUtils::FindIds(ids, node);
    }
    // Emptied first, so that saving a template again leaves no ids from the previous list. The
    // keys then count up from 0 in the order in which the ids were found.
    preposing.clear_baseids();
    for (int key = 0; const std::string& id : ids) MapSet(*preposing.mutable_baseids(), key++, id);
}

}  // namespace

void SceneCom::OnSceneOperation(const pb::SceneOperation& request) {
    // Stored for every request, whatever its type; PlayScensFrame later stamps it on the group.
    sceneAssetMark = request.assetmark();
    const bool isColor = request.opertype() == pb::SceneOperation::LoadGlobalColor;
    if (!isColor && request.opertype() != pb::SceneOperation::LoadScene) return;

    // What the preset takes away and brings reaches the host's outliner once it stands, in one tree.
    const ScopeExit tellHost([] { World::Com<ArchiveCom>()->SceneSnapshot(); });
    if (isColor) ClearSceneGlobalColorEntitys();
    const Shared<pb::DIYPreposing> preposing = GetPre(request.sid(), request.spath());
    if (!preposing) return;
    World::Com<InputCom>()->UnSelectTargetObject(true);
    if (preposing->frames().empty()) return;
    // GetPre has sorted the frames, so this is the first in their order, not necessarily the first
    // in the file.
    isColor ? PlayGlobalColorFrame(preposing->frames(0)) : PlayScensFrame(preposing->frames(0));
}

// ---- Files

Shared<pb::DIYPreposing> SceneCom::GetPre(const std::string& id, const std::string& path) {
    // The id alone decides: a second call with the same id and another path gets the template that
    // was read first.
    if (const auto cached = preDic.find(id); cached != preDic.end()) return cached->second;

    std::optional<pb::DIYPreposing> loaded = Contains(path, ".kvm")
                                                 ? ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(path)
                                                 : World::Com<AssetsCom>()->AddPreposing(id, path);
    // A failure is not cached, so the next call for this id tries again.
    if (!loaded) {
        LogError("未加载到模板资源：{}", path);
        return nullptr;
    }
    auto& frames = *loaded->mutable_frames();
    std::stable_sort(frames.begin(), frames.end(), DIYFrameComparer());
    return preDic[id] = MakeShared<pb::DIYPreposing>(std::move(*loaded));
}

bool SceneCom::SaveSceneToLocalKvm(pb::DIYPreposing& preposing) {
    // Changes the caller's template, and does so even if the write fails afterwards.
    ListBaseIds(preposing);
    std::filesystem::path file;
    const bool hasPlace = Guarded([&] {
        // Confined twice: the folder to rootPath, then the file to that folder. A pid of "p1"
        // gives "p1/p1.kvm". If this step fails, nothing is written.
        const std::filesystem::path folder = ConfinePath(rootPath(), preposing.pid());
        file = WithFolderCreated(ConfinePath(folder, preposing.pid() + ".kvm"));
    });
    return hasPlace && ProtocalTools::WriteMsgToFile(file, preposing);
}

std::filesystem::path SceneCom::rootPath() {
    const std::filesystem::path folder = DataFolder() / "kuvolab_file_cache/assets/scene/pre";
    std::filesystem::create_directories(folder);
    return folder;
}

// ---- Staging

void SceneCom::PlayScensFrame(const pb::DIYFrame& frame) {
    const Ref<ArchiveGroup> group = AddGroupFor(frame);
    group->isScene = true;
    group->assetMark = sceneAssetMark;
    // Groups are opened here, so that their members become direct members of the one new group.
    for (const pb::ArchiveNode& node : InStagingOrder(UngroupedNodes(frame))) StageInGroup(*group, node);
    SwitchToBuiltInCamera();
}

void SceneCom::PlayGlobalColorFrame(const pb::DIYFrame& frame) {
    const Ref<ArchiveGroup> group = AddGroupFor(frame);
    group->isByGlobalColor = true;
    // Unlike in PlayScensFrame, groups are staged whole.
    for (const pb::ArchiveNode& node : InStagingOrder({frame.nodes().begin(), frame.nodes().end()})) {
        if (node.type() == pb::Camera) {
            // Creates no camera. If the preset holds several, each overwrites the look of the one
            // before, and a look that fails is passed over.
            Guarded([&] { GiveLookToCurrentCamera(Unpack<pb::VirtualCameraExt>(node.ext())); });
        } else {
            StageInGroup(*group, node);
        }
    }
    SwitchToBuiltInCamera();
    // A frame without ambient data leaves the scene's ambient settings as they are.
    if (frame.has_ambinfo()) World::Com<LightCom>()->SetAmbNode(frame.ambinfo());
}

void SceneCom::ClearSceneGlobalColorEntitys() {
    // Generic, because the lists of lights and of groups hold different types; both have the mark
    // and RemoveFromScene.
    const auto removeMarked = [](const auto& objects) {
        for (const auto& object : objects) {
            if (object->isByGlobalColor) object->RemoveFromScene();
        }
    };
    removeMarked(Ring::Get().Collect<ArchiveLight>());
    removeMarked(Ring::Get().Collect<ArchiveGroup>());
}

}  // namespace Kuvo3
