#include "core/scenes/scene_com.h"

#include "core/world/ring.h"
#include "platform/post/volume.h"
#include "platform/scene/scenes.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

void AddSceneDefaults() {
    const Ref<SceneObject> volume = SceneObject::Create("Global Volume");
    volume->AddComponent<Volume>()->profile = MakeShared<VolumeProfile>();
    Guarded([] { World::Com<AssetsCom>()->AddDefaultSkybox("sunset_in_the_chalk_quarry_2k"); });
    Ring::Get().AddGoEntity(volume);
}

}  // namespace

void SceneCom::LoadSceneSync(std::string name, std::function<void()> finished) {
    loads_.push_back({std::move(name), std::move(finished)});
    if (loads_.size() == 1) StartRoutine(RunLoads());
}

// Every step is guarded: the services have let go of the old scene, and only the end of the load gives them a new one.
Routine SceneCom::RunLoads() {
    for (; !loads_.empty(); loads_.pop_front()) {
        const LoadRequest& request = loads_.front();
        preLoadScene.Raise(request.name);

        Shared<SceneLoad> load;
        Guarded([&] { load = Scenes::Load(request.name); });
        do {
            co_await NextFrame();
        } while (load && !load->isDone);

        Guarded(AddSceneDefaults);
        finLoadScene.Raise(request.name);
        if (request.finished) Guarded(request.finished);
    }
}

}  // namespace Kuvo3
