#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
    bool IsLoading() const { return !loads_.empty(); }

    // ---- Templates

    /// The template with its frames in order, read on the first call for that id: from a ".kvm" file, or else from the
    /// package at `path`. Empty, with an error in the log, when it cannot be loaded.
    Shared<pb::DIYPreposing> GetPre(const std::string& id, const std::string& path);

    /// Lists the assets that the template uses in its `baseIds`, and writes it to "<pId>/<pId>.kvm" in `rootPath`.
    /// False, with an error in the log, when that fails or would be outside.
    [[nodiscard]] bool SaveSceneToLocalKvm(pb::DIYPreposing& preposing);

    /// The folder of template files. It exists.
    static std::filesystem::path rootPath();

    /// Adds the frame's objects to the scene, as one group.
    void PlayScensFrame(const pb::DIYFrame& frame);
    /// The same for a colour preset, whose camera gives its look to the current one and whose sky replaces the scene's.
    void PlayGlobalColorFrame(const pb::DIYFrame& frame);
    /// Removes what colour presets have added.
    void ClearSceneGlobalColorEntitys();

    // ---- Placed scene models

    /// Removes those that came with a pose of that actor.
    void DeletePoseScence(int actorIndex);
    std::optional<pb::SceneNode> GetSceneNodeBySceneIndex(int index) const;

private:
    struct LoadRequest {
        std::string name;
        std::function<void()> finished;
    };

    void OnCreate() override;
    Routine RunLoads();

    void OnSceneOperation(const pb::SceneOperation& request);
    void OnSceneNodeOperation(const pb::SceneNodeOperation& request);

    std::string sceneAssetMark = "123";
    std::map<std::string, Shared<pb::DIYPreposing>> preDic;
    std::deque<LoadRequest> loads_;  // The first is under way.
};

}  // namespace Kuvo3
