#pragma once

#include "core/world/com_singleton.h"

namespace KuvoLab {

/// Starts the editor on the world: keeps the persistent "client" object on which the editor's start-up controller and
/// managers live, and adds that controller once the empty scene has loaded.
class KuvoLabTestCom final : public ComSingleton<KuvoLabTestCom> {
public:
    /// Made at creation; it survives scene loads.
    Ref<SceneObject> client;

    /// Adds the start-up controller to `client`, unless it has one already or there is no client.
    void Refresh();

private:
    void OnCreate() override;
};

}  // namespace KuvoLab
