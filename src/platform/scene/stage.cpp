#include "platform/scene/stage.h"

#include <algorithm>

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
    const auto isDoomedRoot = [&isDoomed](const Transform* root) {
        const SceneObject& object = root->GetObject();
        return !object.dying_ && isDoomed(object.scene_);
    };
    // A destruction hook may create an object in the dying scene, which then has to go as well.
    constexpr int kMaxRounds = 100;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Ref<SceneObject>> victims;
        for (const Transform* root : roots) {
            if (isDoomedRoot(root)) victims.emplace_back(root->GetObject());
        }
        if (victims.empty()) return;
        // The roots go in the order in which they were made, and each leaves this list as it goes: gathered at its
        // end, last made first, each is found and taken out there, rather than closing up the whole list behind it.
        const auto doomed = std::stable_partition(roots.begin(), roots.end(), std::not_fn(isDoomedRoot));
        std::reverse(doomed, roots.end());
        for (const Ref<SceneObject>& root : victims) {
            if (root && !root->dying_ && !root->transform_.Parent()) root->DestroyNow();
        }
    }
}

}  // namespace platform
