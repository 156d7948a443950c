#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Replaces the scene and tells the other services when it does, and stages scene templates and colour presets.
class SceneCom final : public ComSingleton<SceneCom> {
public:
    /// The old scene is still there. Drop whatever points into it: ring 0 and all its entities are about to go.
    Event<const std::string&> preLoadScene;
    /// The new scene stands, with its global volume and its sky.
    Event<const std::string&> finLoadScene;

    /// Raises `preLoadScene` and returns; `finLoadScene` and then `finished` follow in a later frame. A load that is
    /// asked for during another begins once that has finished.
    void LoadSceneSync(std::string name, std::function<void()> finished = {});

private:
    struct LoadRequest {
        std::string name;
        std::function<void()> finished;
    };

    Routine RunLoads();

    std::deque<LoadRequest> loads_;  // The first is under way.
};

}  // namespace Kuvo3
