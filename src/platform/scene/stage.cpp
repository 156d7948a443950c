#include "platform/scene/stage.h"

#include "platform/base/engine_local.h"
#include "platform/runtime/clock.h"

namespace platform {

Stage& Stage::Get() { return EngineLocal<Stage>(); }

void Stage::FinishLoads() {
    const auto isDue = [](const PendingLoad& load) {
        return load.askedInFrame < Clock::Frame() && load.state->allowActivation;
    };
    while (!pendingLoads.empty() && isDue(pendingLoads.front())) {
        const PendingLoad load = std::move(pendingLoads.front());
        pendingLoads.pop_front();
        if (load.mode == LoadMode::Single) {
            DestroyScenes([](int scene) { return scene != kKeptScene; });
            loaded.clear();
        }
        loaded.push_back({++lastSceneId_, load.scene.name});
        receivingScene = lastSceneId_;
        if (load.scene.build) Guarded(load.scene.build);
        receivingScene = loaded.front().id;
        load.state->isDone = true;
    }
}

void Stage::DestroyPending() {
    // Destruction hooks and destructors may doom further objects.
    while (!doomed.empty() || !graveyard.empty()) {
        for (const Ref<Object>& victim : std::exchange(doomed, {})) {
            if (const auto object = victim.As<SceneObject>()) object->DestroyNow();
            if (const auto component = victim.As<Component>()) component->DestroyNow();
        }
        std::exchange(graveyard, {}).clear();
    }
}

void Stage::DestroyScenes(const std::function<bool(int scene)>& isDoomed) {
    // A destruction hook may create an object in the dying scene, which then has to go as well.
    constexpr int kMaxRounds = 100;
    bool found = true;
    for (int round = 0; found && round < kMaxRounds; ++round) {
        found = false;
        for (const Ref<SceneObject>& root : Scenes::Roots()) {
            if (!root || root->dying_ || root->transform_.Parent() || !isDoomed(root->scene_)) continue;
            found = true;
            root->DestroyNow();
        }
    }
}

}  // namespace platform
