#include "common/models/game_model.h"

#include "platform/base/type_name.h"

namespace KuvoLab {

Ref<SceneObject> GameModel::GetClient() { return Instance().client; }

void GameModel::SetController(Ref<BaseManager> control, std::type_index type) {
    if (!_controllerDict.emplace(type, control).second) {
        throw Error("A manager of type {} is registered already", type.name());
    }
}

}  // namespace KuvoLab
