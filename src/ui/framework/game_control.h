#pragma once

#include <set>
#include <string_view>

#include "common/models/base_manager.h"
#include "core/prelude.h"

namespace KuvoLab {

/// The steps of the editor's start, the argument of "START_LOADING".
enum class LOADING_STEP { CONFIG = 0, UI = 1, CONTROLLER = 2, INIT_PLAYER = 3, READ_SAVE = 4, RESTORE = 5, END = 6 };

/// Makes a manager of the editor that lives above the framework on the client object, and returns it.
using ManagerMaker = Ref<BaseManager> (*)(SceneObject& client);

/// Starts the editor on its client object: registers its managers, binds and initialises them, runs the loading steps
/// and sets the display. One per engine; a second one destroys its own object when it starts.
class BaseGameControl : public Component {
public:
    /// Set once a controller has completed its start, per engine.
    static bool& isInit();

    virtual void PreInit();
    virtual void Init();
    virtual void BindEvent() {}
    virtual void PreLoadController() {}
};

class GameControl final : public BaseGameControl {
public:
    /// The running controller.
    static Ref<GameControl> GetInstance();

    /// Gives the maker of a manager of the table that the framework cannot make itself, named by its type name
    /// ("KuvoLabManager"). Called before the editor starts; a manager without a maker is logged when it is due.
    static void Provide(std::string_view typeName, ManagerMaker make);

    /// Runs a routine on the controller, found through the client object when need be.
    static RoutineHandle StartCorotine(Routine routine);
    /// Stops a routine that `StartCorotine` started; nothing happens for none or with no controller.
    static void StopCorotine(const RoutineHandle& handle);
    /// Posts the event of that name without arguments.
    static void SendEvent(std::string_view message);

    void PreInit() override;
    void Init() override;
    void BindEvent() override;
    void PreLoadController() override;

    void InitManagers();
    /// Runs that loading step and the ones after it; a step that has run already is passed over.
    void OnStartLoad(LOADING_STEP step);

private:
    void OnStart() override;
    /// The last step: runs once, whatever fails.
    void EndLoading();

    /// The loading steps that have started.
    std::set<LOADING_STEP> stepsRun_;
};

}  // namespace KuvoLab
