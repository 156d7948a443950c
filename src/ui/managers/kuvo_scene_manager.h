#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

struct ResObject;

/// Changes the engine scene by its index on request of the editor, and can run a carousel of scenes: each scene that
/// has loaded asks for the next, which becomes visible ten counted seconds later, over and over. Scene 1 shows in
/// portrait, scenes 3 to 11 in landscape.
///
/// A scene is replaced through the scene service, so that every service hears the change. What survives is what
/// survives any scene load: the world, and objects kept across loads such as the editor's client object.
class KuvoSceneManager final : public BaseManager {
public:
    /// How long a preloaded scene waits before it shows, in counted seconds.
    static constexpr float kShowAfter = 10;

    /// A scene change that has been asked for; it shows once `allowActivation` is set.
    struct PendingScene {
        int index = 0;
        bool allowActivation = true;
        bool isDone = false;
    };

    void Init() override;
    void BindEvent() override;

    /// The index of the scene that the carousel last finished loading; 3 at first. Per engine, and it outlasts the
    /// manager.
    static int& currScene();

    /// Shows the loading view and turns the screen upright.
    void OnChangeSceneMain(bool isCallback);
    /// Loads the scene by name beside the current one, and calls `finish` once it stands.
    Routine OnSceneLoad(std::string scenePath, std::function<void()> finish);
    /// Serves authoring only: in the application it ends at once and never calls `finish`.
    Routine StartLoadEditorScene(std::string sceneName, std::function<void()> finish);
    void OnChangeSceneWorld(const std::string& /*name*/) {}

    Shared<PendingScene> asyncLoad;  ///< The change last asked for; none before the first.
    float time = 0;                  ///< The carousel's count, in seconds.
    bool isCount = true;             ///< Whether the count runs.
    RoutineHandle sceneCoro;         ///< The counting routine.

private:
    void OnInitMainWorld() {}
    void OnChangeScene(int index);
    void OnChangeRunScene(bool run);
    void OnAddScene(const ResObject& /*scene*/) {}

    Routine StartLoadScene(int index, std::function<void()> finish);
    Routine ChangingScene();
    void RestartCount();
};

}  // namespace KuvoLab
