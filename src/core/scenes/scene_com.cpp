/*
 * Runs scene loads one after another and carries out the host's operations on the parts of scene
 * models. LoadSceneSync queues a request, and the routine RunLoads works through the queue,
 * raising preLoadScene before each load and finLoadScene after it. The remaining methods look
 * scene models up in the ring and pass the work to them.
 */
#include "core/scenes/scene_com.h"

#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/post/volume.h"
#include "platform/scene/scenes.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/scene_models/archive_scene.h"

namespace Kuvo3 {
namespace {

void AddSceneDefaults() {
    const Ref<SceneObject> volume = SceneObject::Create("Global Volume");
    volume->AddComponent<Volume>()->profile = MakeShared<VolumeProfile>();
    // Guarded on its own, so that a sky that fails to load does not keep the volume from being
    // registered below.
    Guarded([] { World::Com<AssetsCom>()->AddDefaultSkybox("sunset_in_the_chalk_quarry_2k"); });
    Ring::Get().AddGoEntity(volume);
}

}  // namespace

void SceneCom::OnCreate() {
    Listen(pb::Command::SceneOperation, &SceneCom::OnSceneOperation);
    Listen(pb::Command::SceneNodeOperation, &SceneCom::OnSceneNodeOperation);
}

void SceneCom::LoadSceneSync(std::string name, std::function<void()> finished) {
    loads_.push_back({std::move(name), std::move(finished)});
    // A request stays in the queue until its load is over, so a size of 1 means that no routine is
    // running. With 2 or more, the running one gets to it.
    if (loads_.size() == 1) StartRoutine(RunLoads());
}

// Every step is guarded: the services have let go of the old scene, and only the end of the load gives them a new one.
Routine SceneCom::RunLoads() {
    for (; !loads_.empty(); loads_.pop_front()) {
        // Requests may be added while the routine waits; push_back on a deque leaves this
        // reference valid.
        const LoadRequest& request = loads_.front();
        preLoadScene.Raise(request.name);

        Shared<SceneLoad> load;
        Guarded([&] { load = Scenes::Load(request.name); });
        // Waits one frame even if the load could not start, so finLoadScene never comes in the
        // frame of preLoadScene.
        do {
            co_await NextFrame();
        } while (load && !load->isDone);

        Guarded(AddSceneDefaults);
        finLoadScene.Raise(request.name);
        if (request.finished) Guarded(request.finished);
    }
}

void SceneCom::OnSceneNodeOperation(const pb::SceneNodeOperation& request) {
    const Ref<ArchiveScene> scene = Ring::Get().Find<ArchiveScene>(request.sceneindex());
    if (!scene) return;
    const int child = request.childindex();
    switch (request.opertype()) {
        case pb::SceneNodeOperation::Select: return scene->SelectChild(child, request.opervalue());
        case pb::SceneNodeOperation::SetActive: return scene->SetChildActive(child, request.opervalue());
        case pb::SceneNodeOperation::SetIsLock: return scene->SetChildLock(child, request.opervalue());
        case pb::SceneNodeOperation::Delete: return scene->DeleteChild(child);
        default: return;
    }
}

void SceneCom::DeletePoseScence(int actorIndex) {
    if (actorIndex == 0) return;  // The value of every scene model that no pose has placed.
    Ring& ring = Ring::Get();
    for (const Ref<ArchiveScene>& scene : ring.Collect<ArchiveScene>()) {
        if (scene->bingActorIndexByPose != actorIndex) continue;
        if (const auto constraint = scene->GetComponentInChildren<ArchiveConstraint>(Inactive::Include)) {
            ring.RemoveGoEntity(constraint->GetComponent<GoEntity>(), true);
        }
        scene->RemoveScene();
    }
}

std::optional<pb::SceneNode> SceneCom::GetSceneNodeBySceneIndex(int index) const {
    const Ref<ArchiveScene> scene = Ring::Get().Find<ArchiveScene>(index);
    return scene ? scene->GetSceneNode() : std::nullopt;
}

}  // namespace Kuvo3
