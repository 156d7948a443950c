/*
 * Registers each manager under the type that the caller names; `emplace` leaves the table
 * untouched on a duplicate, so throwing loses nothing.
 */
#include "common/models/game_model.h"

#include <boost/core/demangle.hpp>

namespace KuvoLab {

Ref<SceneObject> GameModel::GetClient() { return Instance().client; }

void GameModel::SetController(Ref<BaseManager> control, std::type_index type) {
    if (!_controllerDict.emplace(type, control).second) {
        throw Error("A manager of type {} is registered already", boost::core::demangle(type.name()));
    }
}

}  // namespace KuvoLab
