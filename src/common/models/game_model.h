#pragma once

#include <string>
#include <typeindex>

#include "common/models/base_manager.h"
#include "common/models/base_model.h"
#include "platform/base/ordered_map.h"

namespace KuvoLab {

/// The editor's registry: its client object, its managers by type, and whether it has finished starting.
class GameModel final : public BaseModel<GameModel> {
public:
    Ref<SceneObject> client;   ///< Where the start-up controller and every manager live.
    bool isGameReady = false;  ///< Set once, when start-up has run its last step.
    /// The managers in the order in which they were registered.
    OrderedMap<std::type_index, Ref<BaseManager>> _controllerDict;

    void SetClient(Ref<SceneObject> cli) { client = cli; }
    /// None before the start-up controller has set it.
    static Ref<SceneObject> GetClient();

    /// Throws when a manager of that type is registered already; the first one stays.
    void SetController(Ref<BaseManager> control, std::type_index type);
    template <class T>
    void SetController(Ref<BaseManager> control) {
        SetController(control, typeid(T));
    }

    /// The registered manager of that type, or none.
    template <class T>
    static Ref<T> GetController() {
        const auto& managers = Instance()._controllerDict;
        const auto found = managers.find(typeid(T));
        return found == managers.end() ? Ref<T>() : found->second.template As<T>();
    }

    /// The first registered manager that is a `T`, or none: how the engine reaches a manager through an interface of
    /// its own, without naming the manager's type.
    template <class T>
    static Ref<T> FindController() {
        for (const auto& [type, manager] : Instance()._controllerDict) {
            if (const Ref<T> found = manager.template As<T>()) return found;
        }
        return {};
    }
};

}  // namespace KuvoLab
