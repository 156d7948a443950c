#pragma once

#include "import/models/importer_manager.h"

namespace Kuvo3::test {

/// The import manager on an editor client object of its own, bound and initialised as the editor starts its managers.
inline Ref<ImporterManager> AddImporterManager() {
    const Ref<SceneObject> client = SceneObject::Create("client");
    client->KeepAcrossSceneLoads();
    const Ref<ImporterManager> manager = client->AddComponent<ImporterManager>();
    manager->BindEvent();
    manager->Init();
    manager->isInit = true;
    return manager;
}

}  // namespace Kuvo3::test
