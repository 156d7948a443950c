#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/scenes.h"

namespace platform {

/// Owns every scene object and knows the scenes. Internal to the object model and the frame loop.
class Stage {
public:
    static constexpr int kKeptScene = -1;

    struct Definition {
        std::string name;
        std::function<void()> build;
    };
    struct LoadedScene {
        int id;
        std::string name;
    };
    struct PendingLoad {
        Definition scene;
        LoadMode mode;
        Shared<SceneLoad> state;
        int64_t askedInFrame;
    };

    static Stage& Get();

    /// Puts in place the scenes whose load is due.
    void FinishLoads();
    /// Carries out the deferred destructions and frees the memory of all that was destroyed.
    void DestroyPending();
    void DestroyScenes(const std::function<bool(int scene)>& isDoomed);

    /// Top-level objects. An object is owned through this list or its parent's until it moves to the graveyard.
    std::vector<Transform*> roots;
    std::vector<Ref<Object>> doomed;
    std::vector<std::unique_ptr<Object>> graveyard;
    uint64_t structureChanges = 1;
    std::vector<Ref<Transform>> changedBranches;  ///< The watched ones, for their cache.

    std::vector<Definition> definitions;
    std::vector<LoadedScene> loaded{{0, ""}};  ///< The active scene comes first.
    std::deque<PendingLoad> pendingLoads;
    int receivingScene = 0;  ///< Where new top-level objects go.

private:
    int lastSceneId_ = 0;
};

}  // namespace platform
